/*
 * Keeps a relation, an optional value and a list of handles. The list is emptied before each copy
 * in or out, so earlier handles never mix with new ones.
 */
#include "KELZEBGeoProposedConstraint.h"

KELZEBGeoProposedConstraint::KELZEBGeoProposedConstraint()
    : _Relation(nullptr), _Value(0.0), _HasValue(false), _Flag(true) {}

KELZEBGeoProposedConstraint::~KELZEBGeoProposedConstraint() {
  _Relation = nullptr;
  _Value = 0.0;
  _HasValue = false;
}

void KELZEBGeoProposedConstraint::GetHandles(KELRawCollint& oHandles) const {
  oHandles.RemoveAll();
  oHandles.Append(_Handles);
}

void KELZEBGeoProposedConstraint::SetHandles(const KELRawCollint& iHandles) {
  _Handles.RemoveAll();
  _Handles.Append(iHandles);
}
