/*
 * Computes the 2D map that takes points of a texture's plane to the parameters of the face it
 * covers, and stores it on the texture. UpdateTransfoUV drives the work: it unsets the map for
 * planes and cylinders, otherwise fits one at the centre of the face's parameter box, and turns to
 * the texture's own axis when the fit fails. The remaining queries tell whether a face calls for
 * such a map and whether a body already has one. A process-wide switch, read from the environment
 * and overridable through a guard object, governs the update and the body query.
 */
#include "KELZEBTransfoUV.h"

#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELEnv.h"
#include "KELFace.h"
#include "KELMathDebug.h"
#include "KELMathNxNMatrix.h"
#include "KELMathTransformation.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELSurLimits.h"
#include "KELSurface.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBTexture.h"

namespace {
const char* const KELDeactivationVariable = "NOKELZEBTransfoUV";
const char* const KELDumpVariable = "ZEBTransfoUVDump";
// No override: the environment decides.
constexpr int KELNoOverride = -1;
// Holds KELNoOverride, 0 for off or 1 for on; shared by all callers and changed by the activation
// guard alone.
int KELActivationOverride = KELNoOverride;

int KELReadDumpLevel() { return KELPYLDebugAvailable() ? KELMathDebug::integerGetEnv(KELDumpVariable) : 0; }
// Read when the library loads.
const int KELDumpLevel = KELReadDumpLevel();

// The size of the fit's system: a, b, c, d, e, f.
constexpr int KELFitSize = 6;

bool KELIsPlaneOrCylinder(KELGeometry* iFace) {
  const KELZEBCanonicity canonicity = KELZEBGeoCellTools::GetCanonicity(iFace);
  return canonicity == KELZEBCanonicityPlane || canonicity == KELZEBCanonicityCylinder;
}

// The texture's placement: its axis (computed form) under its absolute
// transformation.
KELMathTransformation KELPlacement(const KELZEBTexture* iTexture) {
  double axis[KELMathTransformationCoefCount];
  iTexture->GetTextureAxis(axis, 0);
  // The product applies the axis first, then the absolute transformation.
  return iTexture->GetAbsTransfo() * KELMathTransformation(axis);
}

// The affine map of the texture plane that sends the images of the face
// centre and of its two parameter steps to (uc, vc), (uc + 1, vc) and
// (uc, vc + 1). False when the surface or the system gives none.
bool KELFitUV(const KELSurface* iSurface, double iU, double iV, const KELMathTransformation& iPlacement,
              KELMathTransformation2D& oMap) {
  KELMathPoint p0;
  KELMathVector du, dv;
  if (!iSurface->Eval(KELSurParam(iU, iV), &p0, &du, &dv)) return false;
  KELMathTransformation w;
  if (FAILED(iPlacement.ComputeInverse(w))) return false;
  // The inverse placement brings the centre and the ends of the two first-derivative steps into
  // the texture's frame. Only their X and Y enter the system, so the offset from the texture plane
  // is ignored.
  const KELMathPoint q[3] = {w * p0, w * (p0 + du), w * (p0 + dv)};
  KELMathNxNMatrix system(KELFitSize);
  // Two targets per point, u then v. With iU = 2 and iV = 3 the values are 2, 3, then 3, 3, then
  // 2, 4.
  const double rhs[KELFitSize] = {iU, iV, iU + 1.0, iV, iU, iV + 1.0};
  for (int k = 0; k < 3; ++k) {
    // Point k fills rows 2k and 2k + 1: the point reached by du, k = 1, gives rows 2 and 3.
    const int row = 2 * k;
    // a x + b y + e = u
    system.SetCoef(row, 0, q[k].GetX());
    system.SetCoef(row, 1, q[k].GetY());
    system.SetCoef(row, 4, 1.0);
    // c x + d y + f = v
    system.SetCoef(row + 1, 2, q[k].GetX());
    system.SetCoef(row + 1, 3, q[k].GetY());
    system.SetCoef(row + 1, 5, 1.0);
  }
  double solution[KELFitSize];
  if (FAILED(system.Solve(rhs, solution, 1))) return false;
  // The unknowns were numbered a to f, so the solution goes in without reordering.
  oMap.SetCoef(solution);
  return true;
}
}  // namespace

bool KELZEBTransfoUV::IsActivated() {
  // The variable is looked up once, at the first call, and a later change to it has no effect.
  // Being set is what deactivates, whatever its text. The override is tested at each call and wins
  // over it.
  static const bool activated = KELGetEnv(KELDeactivationVariable) == nullptr;
  return KELActivationOverride == KELNoOverride ? activated : KELActivationOverride != 0;
}

int KELZEBTransfoUV::GetDumpLevel() { return KELDumpLevel; }

// Saves the override in force, so guards can nest as long as they are destroyed in reverse order
// of creation.
KELZEBTransfoUVActivationGuard::KELZEBTransfoUVActivationGuard(bool iActivated) : _Previous(KELActivationOverride) {
  KELActivationOverride = iActivated ? 1 : 0;
}

KELZEBTransfoUVActivationGuard::~KELZEBTransfoUVActivationGuard() { KELActivationOverride = _Previous; }

HRESULT KELZEBTransfoUV::IsTextureManagedByTransfoUV(KELZEBGeometry* iGeometry, unsigned char& oManaged) {
  oManaged = 0;
  KELFace* face = iGeometry ? iGeometry->GetPYLFace() : nullptr;
  if (!face) return E_FAIL;
  // The face's shape alone decides; the activation switch and the texture are not consulted.
  oManaged = KELIsPlaneOrCylinder(face) ? 0 : 1;
  return S_OK;
}

HRESULT KELZEBTransfoUV::IsBodyContainsUVMappingTexture(KELZEBBody* iBody, unsigned char& oContains) {
  oContains = 0;
  KELBody* body = iBody ? iBody->GetPYLBody() : nullptr;
  if (!body) return E_FAIL;
  std::vector<KELCell*> faces;
  body->GetAllCells(2, faces);
  for (KELCell* face : faces) {
    KELZEBGeometry* atom = iBody->FindGeometry(face);
    auto* texture = atom ? static_cast<KELZEBTexture*>(atom->GetAttribute(ZEBTextureAttributeType)) : nullptr;
    KELMathTransformation2D map;
    // The map's content is not used: obtaining one is the test. While the feature is deactivated
    // the answer stays 0, with S_OK.
    if (texture && IsActivated() && SUCCEEDED(texture->GetTransfoUV(map))) {
      oContains = 1;
      break;
    }
  }
  return S_OK;
}

HRESULT KELZEBTransfoUV::UpdateTransfoUV(KELZEBGeometry* iGeometry, KELZEBTexture* iTexture, KELFace* iFace) {
  // An explicit face or texture takes precedence; the geometry only supplies what the caller left
  // null.
  KELFace* face = iFace ? iFace : (iGeometry ? iGeometry->GetPYLFace() : nullptr);
  KELZEBTexture* texture =
      iTexture ? iTexture
               : (iGeometry ? static_cast<KELZEBTexture*>(iGeometry->GetAttribute(ZEBTextureAttributeType)) : nullptr);
  if (!face || !texture) return E_FAIL;
  if (!IsActivated() || KELIsPlaneOrCylinder(face)) return texture->UnsetManagedByTransfoUV();

  // Once the fallback flag is set, later updates skip the fit and the resetting below, and go
  // straight to the axis.
  if (!texture->IsTransfoUVFallback()) {
    const KELSurface* surface = static_cast<const KELSurface*>(face->GetSurface());
    if (!surface) {
      KELPYLNULL();
      return E_FAIL;
    }
    KELSurLimits box;
    KELMathTransformation2D map;
    if (KELZEBGeoIntUtilities::GetFaceParamBox(face, box) &&
        KELFitUV(surface, 0.5 * (box.GetULow() + box.GetUHigh()), 0.5 * (box.GetVLow() + box.GetVHigh()),
                 KELPlacement(texture), map))
      return texture->InitializeTransfoUV(map);
    KELPYLOutput::GetOut() << "<** !! Diagnostic FAILED  KELZEBTransfoUV::UpdateTransfoUV  " << "\n";
    // Back to an unplaced texture, whose axis then gives the map.
    double axis[KELMathTransformationCoefCount];
    texture->GetTextureAxis(axis, 1);
    const KELMathTransformation stored(axis);
    KELMathTransformation inverse;
    if (!stored.IsIdentity() && SUCCEEDED(stored.ComputeInverse(inverse))) {
      inverse.GetCoef(axis);
      texture->SetTextureAxis(axis);
    }
    const KELMathTransformation absolute = texture->GetAbsTransfo();
    if (!absolute.IsIdentity() && SUCCEEDED(absolute.ComputeInverse(inverse))) texture->UpdateTransfo(inverse);
    // Without this flag the next update could invert the axis and the transformation again.
    texture->SetTransfoUVFallback();
  }
  double axis[KELMathTransformationCoefCount];
  texture->GetTextureAxis(axis, 0);
  // Keeps the first two values of the first, second and fourth triples. An axis of 1,0,0, 0,1,0,
  // 0,0,1, 0,0,0 gives 1, 0, 0, 1, 0, 0.
  const double planar[KELMathTransformation2DCoefCount] = {axis[0], axis[1], axis[3], axis[4], axis[9], axis[10]};
  return texture->InitializeTransfoUV(KELMathTransformation2D(planar));
}
