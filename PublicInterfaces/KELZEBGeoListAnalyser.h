// Sorts a selection of model objects into the bodies it touches and, per
// body, the geometries picked in it (none: the whole body). An object-layer
// operator made, run once and deleted by its caller; it owns only its
// per-body lists, not the objects.
#pragma once

#include "KELZEBSysOperator.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeometry.h"
#include "ListPOfKELZEBObject.h"

class KELZEBGeoContainer;

class KELZEBGeoListAnalyser : public KELZEBSysOperator {
 public:
  // Null (soft assertion) for a null container.
  static KELZEBGeoListAnalyser* Create(KELZEBGeoContainer* iContainer);
  ~KELZEBGeoListAnalyser() override;

  // Geometries and bodies of the list; other objects are ignored.
  void SetObjects(KELListPtrKELZEBObject& iObjects);
  HRESULT Run() override;

  int GetNumberOfBodies() const { return _Bodies.Size(); }
  // 1-based; null (soft assertion) out of range.
  KELZEBBody* GetBody(int iPos) const;
  void GetBodies(KELListPtrKELZEBBody& oBodies) const { oBodies = _Bodies; }
  // Appends the picked geometries of the body, or all its geometries when it
  // was picked whole. Out of range is fatal.
  void GetGeometriesOfBody(int iPos, KELListPtrKELZEBGeometry& ioGeometries) const;
  unsigned char AreAllGeometriesOfBodyInList(int iPos) const;

 protected:
  explicit KELZEBGeoListAnalyser(KELZEBGeoContainer* iContainer);

 private:
  KELListPtrKELZEBBody _SelectedBodies;
  KELListPtrKELZEBGeometry _SelectedGeometries;
  KELListPtrKELZEBBody _Bodies;  // bodies of the geometries first, then the bodies picked alone
  // One list per result body (sized for every body the run may find); an
  // empty list is the whole body. Owned.
  KELListPtrKELZEBGeometry* _GeometriesPerBody;
  int _Capacity;
};
