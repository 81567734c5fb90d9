// Default answers of the solver's base objects: a getter that is not overridden writes
// nothing, which leaves its geometry out of the problem.
#include <algorithm>

#include "KELCSEquation.h"
#include "KELCSGeomConstraint.h"
#include "KELCSGeometry.h"
#include "KELCSStreamTool.h"

// An adapter that does not override this lets the solved motion drop, so its own object stays
// where it was.
void KELCSGeometry::ApplyTransformation(const double[3][3], const double[3]) {}

// The arguments keep whatever the caller put in them, so they need a value before the call.
void KELCSPoint::GetCoord(double&, double&, double&) {}
void KELCSLine::GetOrigin(double&, double&, double&) {}
void KELCSLine::GetDirection(double&, double&, double&) {}
void KELCSCircle::GetCenter(double&, double&, double&) {}
void KELCSCircle::GetNormal(double&, double&, double&) {}
void KELCSCircle::SetRadius(double) {}
// Negative, hence outside the range of real radii; the other size getters below answer the same
// way.
double KELCSCircle::GetRadius() { return -1.0; }
KELVORParamType KELCSCurve::GetLimits(double&, double&) { return KELVORParamUndefined; }
void KELCSCurve::Evaluate(double, double*, double*, double*, double*) {}
// Forwards through the virtual call, so overriding the longer form serves both, provided that
// override accepts a null oD3. A derived class that declares just one form hides the other for
// calls made through its own type.
void KELCSCurve::Evaluate(double iT, double* oPoint, double* oD1, double* oD2) {
  Evaluate(iT, oPoint, oD1, oD2, nullptr);
}
// An adapter that reports a count above zero must also override the parameter and one-sided
// evaluation calls, whose defaults write nothing.
int KELCSCurve::GetNbOfDiscontinuities() { return 0; }
void KELCSCurve::GetDiscontinuitiesParams(double*) {}
void KELCSCurve::EvaluateAtDiscontinuity(int, int, double*, double*, double*, double*) {}
void KELCSCurve::EvaluateAtDiscontinuity(int iIndex, int iSide, double* oPoint, double* oD1, double* oD2) {
  EvaluateAtDiscontinuity(iIndex, iSide, oPoint, oD1, oD2, nullptr);
}
void KELCSPlane::GetOrigin(double&, double&, double&) {}
void KELCSPlane::GetNormal(double&, double&, double&) {}
void KELCSCylinder::GetAxisOrigin(double&, double&, double&) {}
void KELCSCylinder::GetAxisDirection(double&, double&, double&) {}
void KELCSCylinder::SetRadius(double) {}
double KELCSCylinder::GetRadius() { return -1.0; }
void KELCSCone::GetAxisOrigin(double&, double&, double&) {}
void KELCSCone::GetAxisDirection(double&, double&, double&) {}
void KELCSCone::SetAngle(double) {}
double KELCSCone::GetAngle() { return -1.0; }
void KELCSSphere::GetCenter(double&, double&, double&) {}
void KELCSSphere::SetRadius(double) {}
double KELCSSphere::GetRadius() { return -1.0; }
void KELCSTorus::GetCenter(double&, double&, double&) {}
void KELCSTorus::GetNormal(double&, double&, double&) {}
void KELCSTorus::SetMajorRadius(double) {}
void KELCSTorus::SetMinorRadius(double) {}
double KELCSTorus::GetMajorRadius() { return -1.0; }
double KELCSTorus::GetMinorRadius() { return -1.0; }

KELCSGeomConstraint::Help* KELCSGeomConstraint::FindHelp(const KELCSGeometry* iGeometry, bool iCreate) {
  // A free slot is marked by a null geometry, so a null search would otherwise match the first
  // free one.
  if (!iGeometry) return nullptr;
  for (Help& h : _Help)
    if (h.geometry == iGeometry) return &h;
  if (!iCreate) return nullptr;
  // Slots are claimed in order and not released. With all three taken, a further geometry gets
  // null and the update calls ignore its help.
  for (Help& h : _Help)
    if (!h.geometry) {
      h.geometry = iGeometry;
      return &h;
    }
  return nullptr;
}
void KELCSGeomConstraint::UpdateHelpParameter(KELCSGeometry* iGeometry, double iParameter) {
  // Parameter and point share the geometry's slot but have separate flags, so setting one keeps
  // the other.
  if (Help* h = FindHelp(iGeometry, true)) {
    h->hasParameter = true;
    h->parameter = iParameter;
  }
}
void KELCSGeomConstraint::UpdateHelpPoint(KELCSGeometry* iGeometry, const double iPoint[3]) {
  // The point is tested before the lookup so that a null one does not use up a slot.
  Help* h = iPoint ? FindHelp(iGeometry, true) : nullptr;
  if (!h) return;
  h->hasPoint = true;
  std::copy(iPoint, iPoint + 3, h->point);
}
bool KELCSGeomConstraint::GetHelpParameter(const KELCSGeometry* iGeometry, double& oParameter) const {
  // The cast is needed because FindHelp is not const; with iCreate false it changes nothing.
  Help* h = const_cast<KELCSGeomConstraint*>(this)->FindHelp(iGeometry, false);
  if (!h || !h->hasParameter) return false;
  oParameter = h->parameter;
  return true;
}
bool KELCSGeomConstraint::GetHelpPoint(const KELCSGeometry* iGeometry, double oPoint[3]) const {
  Help* h = const_cast<KELCSGeomConstraint*>(this)->FindHelp(iGeometry, false);
  if (!h || !h->hasPoint || !oPoint) return false;
  std::copy(h->point, h->point + 3, oPoint);
  return true;
}

// Non-zero tells the caller that no target was written; the angle and radius defaults do the same.
int KELCSDistance::GetDistance(double&) { return 1; }
int KELCSAngle::GetAngle(double&) { return 1; }
int KELCSRadius::GetRadius(double&) { return 1; }

KELCSEquation::KELCSEquation(int iCount, KELCSVariable** iVariables) {
  // A count of zero or less, or a null array, gives an equation without variables. Only the
  // pointers are copied.
  if (iCount > 0 && iVariables) _Variables.assign(iVariables, iVariables + iCount);
}
KELCSVariable* KELCSEquation::GetVariable(int iIndex) const {
  return iIndex >= 0 && iIndex < GetNbVariables() ? _Variables[iIndex] : nullptr;
}
void KELCSEquation::Scale(double*) {}

int KELCSStreamTool::BeginStream(const char*) { return 0; }
int KELCSStreamTool::EndStream() { return 0; }
int KELCSStreamTool::BeginUnStream(const char*) { return 1; }
int KELCSStreamTool::EndUnStream() { return 1; }
// The id is both written and returned, so a caller may read either. The default unstream calls
// answer null whatever id they get.
unsigned KELCSStreamTool::Stream2DCurve(KELCSGeometry*, unsigned& oId) { return oId = 0xFFFFFFFFu; }
unsigned KELCSStreamTool::Stream3DCurve(KELCSCurve*, unsigned& oId) { return oId = 0xFFFFFFFFu; }
KELCSCurve* KELCSStreamTool::Unstream3DCurve(unsigned) { return nullptr; }
KELCSGeometry* KELCSStreamTool::Unstream2DCurve(unsigned) { return nullptr; }
