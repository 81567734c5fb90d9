/*
 * Gives a constraint typed access to the atoms behind its handles: the geometries it bears on and
 * an optional numeric value. Each access looks a handle up by type and position, checks the atom's
 * kind and only then casts. The value is created when first set.
 */
#include "KELZEBGeoConstraint.h"

#include "KELPYLnull.h"
#include "KELZEBComponent.h"
#include "KELZEBContainer.h"
#include "KELZEBDouble.h"
#include "KELZEBGeometry.h"

KELZEBGeoConstraint::KELZEBGeoConstraint(KELZEBContainer* iContainer) : KELZEBConstraint(iContainer) {}

KELZEBGeoConstraint::~KELZEBGeoConstraint() = default;

int KELZEBGeoConstraint::IsA(KELZEBObjectType iType) const {
  return iType == ZEBGeoConstraintType || KELZEBConstraint::IsA(iType);
}

bool KELZEBGeoConstraint::IsOfKind(KELZEBHandle* iHandle, KELZEBObjectType iType) {
  KELZEBAtom* atom = iHandle ? iHandle->GetAtom() : nullptr;
  return atom && atom->IsA(iType);
}

KELZEBGeometry* KELZEBGeoConstraint::GetGeometry(int i) const {
  KELZEBHandle* handle = GetHandle(ZEBGeometryType, i);
  return IsGeometry(handle) ? static_cast<KELZEBGeometry*>(handle->GetAtom()) : nullptr;
}

KELGeometry* KELZEBGeoConstraint::GetPYLGeometry(int i) const {
  KELZEBGeometry* geometry = GetGeometry(i);
  if (!geometry) {
    KELPYLNULL();
    return nullptr;
  }
  return geometry->GetPYLGeometry();
}

void KELZEBGeoConstraint::GetGeometries(KELListPtrKELZEBGeometry& ioList) const {
  // The bound counts handles of all types, so it can exceed the number of geometries; positions
  // without one are skipped.
  for (int i = 1; i <= GetNbHandles(); ++i)
    if (KELZEBGeometry* geometry = GetGeometry(i)) ioList.Append(geometry);
}

KELZEBDouble* KELZEBGeoConstraint::GetValue() const {
  KELZEBHandle* handle = GetHandle(ZEBDoubleType, 1);
  return IsDouble(handle) ? static_cast<KELZEBDouble*>(handle->GetAtom()) : nullptr;
}

double KELZEBGeoConstraint::GetRealValue() const {
  const KELZEBDouble* value = GetValue();
  if (!value) {
    KELPYLNULL();
    // Also a possible stored value, so only GetValue tells a missing one apart.
    return -1.0;
  }
  return value->GetValue();
}

void KELZEBGeoConstraint::SetRealValue(double iValue) {
  if (KELZEBDouble* value = GetValue()) {
    value->SetValue(iValue);
    return;
  }
  KELZEBContainer* container = GetContainer();
  KELZEBComponent* component = GetComponent();
  if (!container) KELPYLNULL();
  if (!component) KELPYLNULL();
  if (!container || !component) return;
  KELZEBDouble* value = KELZEBDouble::Create(container);
  value->SetValue(iValue);
  component->AddAtomW(value, nullptr);
  AddHandle(value, ValueRole);
  // Drops the creation reference once the component and the handle have received the value.
  value->Release();
}

// Number and order must both match: handles with roles 1, 2 do not satisfy {2, 1}.
bool KELZEBGeoConstraint::HasRoles(std::initializer_list<int> iRoles) const {
  if (GetNbHandles() != static_cast<int>(iRoles.size())) return false;
  int position = 0;
  for (int role : iRoles)
    if (GetRole(++position) != role) return false;
  return true;
}
