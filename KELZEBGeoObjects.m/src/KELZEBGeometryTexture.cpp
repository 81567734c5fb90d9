// Texture following of model faces: a texture carried onto a face from
// another one is re-placed in a frame of the new face.
#include "KELBody.h"
#include "KELFace.h"
#include "KELMathDirection.h"
#include "KELMathTransformation.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSurface.h"
#include "KELZEBBody.h"
#include "KELZEBCopy.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeometry.h"
#include "KELZEBTexture.h"
#include "KELZEBTransfoUV.h"

namespace TC = KELPYLTypeCode;

namespace {
// The frame a texture is placed in on a face.
struct KELTextureFrame {
  KELMathPoint O;
  KELMathVector D1, D2, D3;
};

// The frame of the face for a texture coming from iOther; false when the
// texture keeps its placement.
bool KELFaceFrame(KELZEBGeometry* iAtom, const KELSurface* iSurface, KELFace* iOther, const KELSurface* iOtherSurface,
                  KELTextureFrame& oFrame) {
  if (iSurface->IsATypeOf(TC::Cylinder)) {
    iSurface->GetAxis(oFrame.O, oFrame.D1, oFrame.D2, oFrame.D3);
    return true;
  }
  // Faces about an axis seen from a plane turn the texture about that axis.
  const bool fromPlane = iOtherSurface->IsATypeOf(TC::Plane);
  const bool axial = fromPlane && (iSurface->IsATypeOf(TC::Revolution) || iSurface->IsATypeOf(TC::AxialSurface));
  KELMathPoint axisOrigin;
  KELMathVector first, second, axis;
  if (axial) iSurface->GetAxis(axisOrigin, first, second, axis);

  if (!KELZEBGeoCellTools::GetFaceCenterAndNormal(iAtom, oFrame.O, oFrame.D3, true)) return false;
  KELZEBBody* body = iAtom->GetBody();
  KELMathPoint otherCentre;
  KELMathVector otherNormal;
  if (!body || !KELZEBGeoCellTools::GetFaceCenterAndNormal(body->GetPYLBody(), iOther, otherCentre, otherNormal))
    return false;
  // With parallel normals the texture already faces the right way and keeps its placement. Past
  // this point the cross product of the two normals is not zero, which the fallback below relies
  // on.
  if (otherNormal.IsParallel(oFrame.D3)) return false;

  KELMathVector z(KELMathK.GetX(), KELMathK.GetY(), KELMathK.GetZ());
  KELMathVector r(0.0, 0.0, 0.0);
  if (axial) {
    // The axis is turned to the side of KELMathK, so the result does not depend on which way the
    // surface stores it: (0, 0, -1) becomes (0, 0, 1) when K is (0, 0, 1).
    z = axis * z < 0.0 ? -axis : axis;
    const KELMathVector offset = oFrame.O - axisOrigin;
    // Removes the part of the offset along the axis and leaves the radial part. The division
    // allows an axis of any length: offset (3, 4, 5) with z = (0, 0, 2) gives 10 / 4 = 2.5 and r =
    // (3, 4, 0).
    r = offset - ((offset * z) / (z * z)) * z;
  }
  oFrame.D1 = z ^ oFrame.D3;
  const KELZEBGeoContainer* container = iAtom->GetZEBGeoContainer();
  const double eps = container ? container->GetEpsgForLengthTest() : 0.0;
  // D1 vanishes when the normal lies along z, so another direction is needed. For normals (0, 0,
  // 1) here and (1, 0, 0) on the other face, r is (0, 1, 0), D2 is (-1, 0, 0) and D1 is (0, 1, 0),
  // a right-handed frame.
  if (oFrame.D1.GetNorm() <= eps) {
    if (!axial) r = oFrame.D3 ^ otherNormal;
    oFrame.D2 = oFrame.D3 ^ r;
    if (oFrame.D2.GetSquareNorm() < eps * eps) oFrame.D2 = r ^ oFrame.D3;
    oFrame.D1 = oFrame.D2 ^ oFrame.D3;
  } else {
    oFrame.D2 = oFrame.D3 ^ oFrame.D1;
  }
  return true;
}
}  // namespace

void KELZEBGeometry::UpdateTexturePosition(KELZEBObject* iOther, KELZEBAttribute* iAttribute, KELZEBCopy* iCopy) {
  if (!iOther || !iOther->IsA(ZEBGeometryType)) return;
  KELGeometry* other = static_cast<KELZEBGeometry*>(iOther)->GetPYLGeometry();
  if (other) UpdateTexturePosition(other, iAttribute, iCopy);
}

// Acts only on a texture attribute carried from one face to another. If the copy supplies its own
// transformation, that move alone is applied and no frame is computed.
void KELZEBGeometry::UpdateTexturePosition(KELGeometry* iOther, KELZEBAttribute* iAttribute, KELZEBCopy* iCopy) {
  KELFace* face = GetPYLFace();
  if (!iOther || !iAttribute || !face || !iOther->IsATypeOf(TC::Face)) return;
  if (iAttribute->GetAttributeType() != ZEBTextureAttributeType) return;
  auto* texture = static_cast<KELZEBTexture*>(iAttribute);
  double axis[KELMathTransformationCoefCount];
  // The values read are not used; the call tells whether the texture has an axis at all, and one
  // without is left alone.
  if (FAILED(texture->GetTextureAxis(axis, 0))) return;

  KELMathTransformation copyMove;
  if (iCopy && iCopy->GetTextureTransformation(copyMove)) {
    texture->UpdateTransfo(copyMove);
    return;
  }
  if (iOther == face) return;
  auto* otherFace = static_cast<KELFace*>(iOther);
  const auto* surface = static_cast<const KELSurface*>(face->GetSurface());
  const auto* otherSurface = static_cast<const KELSurface*>(otherFace->GetSurface());
  if (!surface || !otherSurface) {
    KELPYLNULL();
    return;
  }
  KELTextureFrame frame;
  if (!KELFaceFrame(this, surface, otherFace, otherSurface, frame)) return;

  const KELMathTransformation absolute = texture->GetAbsTransfo();
  KELMathTransformation inverse;
  // The present placement is undone first, so that the new frame replaces it instead of being
  // added to it.
  if (!absolute.IsIdentity() && SUCCEEDED(absolute.ComputeInverse(inverse))) texture->UpdateTransfo(inverse);
  // D1 is as long as the sine of the angle between z and D3, about 0.87 at 60 degrees, and would
  // otherwise scale the texture.
  frame.D1.Normalize();
  frame.D2.Normalize();
  frame.D3.Normalize();
  // The coefficients are the three directions followed by the origin, twelve values in all.
  const double placement[KELMathTransformationCoefCount] = {
      frame.D1.GetX(), frame.D1.GetY(), frame.D1.GetZ(), frame.D2.GetX(), frame.D2.GetY(), frame.D2.GetZ(),
      frame.D3.GetX(), frame.D3.GetY(), frame.D3.GetZ(), frame.O.GetX(),  frame.O.GetY(),  frame.O.GetZ()};
  texture->UpdateTransfo(KELMathTransformation(placement));
  KELMathTransformation2D map;
  // Comes last because the map has to be fitted to the placement just given.
  if (KELZEBTransfoUV::IsActivated() && SUCCEEDED(texture->GetTransfoUV(map)))
    KELZEBTransfoUV().UpdateTransfoUV(this, texture, face);
}
