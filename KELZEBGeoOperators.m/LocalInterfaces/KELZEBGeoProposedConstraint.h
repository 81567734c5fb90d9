// One proposal of the constraint provider: the relation it would become,
// its value, the handle index of each selected geometry (then the value's)
// and the flag handed out with it. Owned by the provider's implementation;
// it holds the relation without owning it.
#pragma once

#include "KELRawCollint.h"

class KELZEBRelation;

class KELZEBGeoProposedConstraint {
 public:
  KELZEBGeoProposedConstraint();
  // Forgets the relation and the value; whoever holds the relation
  // releases it.
  virtual ~KELZEBGeoProposedConstraint();
  KELZEBGeoProposedConstraint(const KELZEBGeoProposedConstraint&) = delete;
  KELZEBGeoProposedConstraint& operator=(const KELZEBGeoProposedConstraint&) = delete;

  KELZEBRelation* GetRelation() const { return _Relation; }
  void SetRelation(KELZEBRelation* iRelation) { _Relation = iRelation; }
  double GetValue() const { return _Value; }
  void SetValue(double iValue) {
    _Value = iValue;
    _HasValue = true;
  }
  bool HasValue() const { return _HasValue; }
  // Copies the handle indices out (the list is emptied first).
  void GetHandles(KELRawCollint& oHandles) const;
  void SetHandles(const KELRawCollint& iHandles);
  bool GetFlag() const { return _Flag; }
  void SetFlag(bool iFlag) { _Flag = iFlag; }

 private:
  KELZEBRelation* _Relation;  // made in the container with the proposal
  double _Value;
  bool _HasValue;
  KELRawCollint _Handles;  // per selected geometry, then the value's
  bool _Flag;
};
