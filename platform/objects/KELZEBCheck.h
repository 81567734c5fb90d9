// The object layer's consistency check of a container: every listed system
// belongs to the container and owns the atoms of its loop, and every
// relation's handles lead to atoms of the container's systems. Owned (and
// deleted) by its creator; holds one reference on the container.
#pragma once

#include <string>
#include <vector>

#include "KELTypes.h"

class KELZEBContainer;

class KELZEBCheck {
 public:
  // Null (after a soft assertion) for a null container.
  static KELZEBCheck* Create(KELZEBContainer* iContainer);
  ~KELZEBCheck();
  KELZEBCheck(const KELZEBCheck&) = delete;
  KELZEBCheck& operator=(const KELZEBCheck&) = delete;

  // Whole-container mode also follows the systems of components.
  void SetWholeContainerMode(bool iOn = true) { _Whole = iOn; }
  // Counts the faults; 0 when the check ran.
  HRESULT Run();
  int GetNbErrors() const { return static_cast<int>(_Faults.size()); }
  const std::vector<std::string>& GetFaults() const { return _Faults; }

 private:
  explicit KELZEBCheck(KELZEBContainer* iContainer);
  void Fault(std::string iText) { _Faults.push_back(std::move(iText)); }

  KELZEBContainer* _Container;       // one reference held
  bool _Whole;
  std::vector<std::string> _Faults;  // of the last run
};
