// Base of every object handed to the constraint solver: carries an optional name.
// Owned by whoever made it; the solver only points at it.
#pragma once

#include "KELVORString.h"

class KELCSEntity {
 public:
  KELCSEntity() = default;
  KELCSEntity(const KELCSEntity&) = default;
  KELCSEntity& operator=(const KELCSEntity&) = default;
  virtual ~KELCSEntity() = default;

  // Empty while the host has not named the object.
  KELVORString GetName() const { return _Name; }
  void SetName(const KELVORString& iName) { _Name = iName; }

 private:
  KELVORString _Name;
};
