// Abstract geometric constraint of the model (kind 10): a constraint whose
// handles are model geometries and, when dimensional, one double. Owned by
// the component or container that lists it.
#pragma once

#include <initializer_list>

#include "KELZEBConstraint.h"
#include "ListPOfKELZEBGeometry.h"

class KELGeometry;
class KELZEBDouble;
class KELZEBGeometry;

class KELZEBGeoConstraint : public KELZEBConstraint {
 public:
  // Roles of the handles.
  static constexpr int GeometryRole = 0;
  // The value of a dimensional constraint; the second kind of geometry of a
  // symmetry.
  static constexpr int ValueRole = 1;

  int IsA(KELZEBObjectType iType) const override;

  // The i-th handle that is a geometry; null when there is none.
  KELZEBGeometry* GetGeometry(int i) const;
  // Its modeller geometry; null after a soft assertion without geometry i.
  KELGeometry* GetPYLGeometry(int i) const;
  // Appends the geometries in handle order; the list is not emptied.
  void GetGeometries(KELListPtrKELZEBGeometry& ioList) const;
  // The first double among the handles; null when none.
  KELZEBDouble* GetValue() const;
  // Its value; -1.0 after a soft assertion when there is none.
  double GetRealValue() const;

  // Whether the handle leads to an atom of that kind.
  static bool IsGeometry(KELZEBHandle* iHandle) { return IsOfKind(iHandle, ZEBGeometryType); }
  static bool IsDouble(KELZEBHandle* iHandle) { return IsOfKind(iHandle, ZEBDoubleType); }

 protected:
  explicit KELZEBGeoConstraint(KELZEBContainer* iContainer);
  ~KELZEBGeoConstraint() override;

  // Sets the double's value; without one, a new double of our container is
  // added to our component and held in the value role. Both are needed: a
  // missing one is a soft assertion and nothing changes.
  void SetRealValue(double iValue);
  // Whether the handles are exactly these roles, in order.
  bool HasRoles(std::initializer_list<int> iRoles) const;

 private:
  static bool IsOfKind(KELZEBHandle* iHandle, KELZEBObjectType iType);
};
