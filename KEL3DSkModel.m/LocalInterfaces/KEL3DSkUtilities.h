// Static curve recognition of the sketch: whether the modeller curve behind
// an edge is a line or a circle, with the circle's data. No instances; it
// owns nothing and never edits the curves it reads.
#pragma once

class KEL3DSkEdge;
class KEL3DSkFace;
class KEL3DSkVertex;
class KELCurve;
class KELEdgeCurve;
class KELMathDirection;
class KELMathTransformation;
class KELPCurve;
class KELSurface;
template <class T>
class KELRawColl;

// Iso-parameter kind of a p-curve: U constant (1), V constant (2), or none.
enum KELIsoParameter { KELIsoNone = 0, KELIsoU = 1, KELIsoV = 2 };

class KEL3DSkUtilities {
 public:
  KEL3DSkUtilities() = delete;

  // True when the edge curve is a circle; radius, centre and normal are
  // written in that order from the last leaf that supplied circle data.
  // oCircle, when given, receives that leaf; iReference is the surface of the
  // face the edge is seen in (null for none).
  static unsigned char IsCircle(KELEdgeCurve* iCurve, double& oRadius, double& oCx, double& oCy, double& oCz,
                                double& oNx, double& oNy, double& oNz, KELCurve** oCircle, KELSurface* iReference);
  // The same on a sketch edge: the curve of its current modeller edge, or
  // with iRetry of its previous one when it has no current one. iFace, when
  // given, lends its modeller surface as the reference.
  static unsigned char IsCircle(KEL3DSkEdge* iEdge, double& oRadius, double& oCx, double& oCy, double& oCz,
                                double& oNx, double& oNy, double& oNz, KELCurve** oCircle, KEL3DSkFace* iFace,
                                unsigned char iRetry);
  // True at the first leaf that is a line, a p-line on a plane, or a U-iso
  // p-line on a cylinder or a cone. *oOnClosure is set to FALSE on entry.
  static unsigned char IsCanonicalLine(KELEdgeCurve* iCurve, unsigned char* oOnClosure);
  // The line, circle, curve or planar-marker type code of the edge curve;
  // iCurve is not read.
  static unsigned int GetEdgeCurveCanonicity(KELEdgeCurve* iEdgeCurve, KELCurve* iCurve, KELSurface* iReference);
  // True for a p-curve of iso kind 1 or 2, with the kind and its constant
  // parameter (both set to 0 first). A null p-curve: soft assertion.
  static bool IsIsoParam(KELPCurve* iPCurve, KELIsoParameter& oKind, double& oParam);
  // Tangent of a circular sketch edge at a vertex. Lands with the sketch
  // cells.
  static bool GetTangentForACircle(KEL3DSkEdge* iEdge, KEL3DSkVertex* iVertex, KELMathDirection& oTangent);

  // The solver hands rigid motions over as a row-ordered matrix and a
  // vector; a null vector is no translation.
  static void BuildTransformation(KELMathTransformation& oTransformation, const double iMatrix[3][3],
                                  const double* iVector);
  static void ReadTransformation(const KELMathTransformation& iTransformation, double oMatrix[3][3],
                                 double* oVector);

  // The stand-in modeller lets an edge lie on a plain curve: such a curve is
  // the only leaf of itself, read by the same rules as an edge curve.
  static unsigned char IsCircle(KELCurve* iCurve, double& oRadius, double& oCx, double& oCy, double& oCz,
                                double& oNx, double& oNy, double& oNz, KELCurve** oCircle, KELSurface* iReference);
  static unsigned char IsCanonicalLine(KELCurve* iCurve, unsigned char* oOnClosure);
  static unsigned int GetEdgeCurveCanonicity(KELCurve* iEdgeCurve, KELCurve* iCurve, KELSurface* iReference);
};

// The number of distinct values of the collection, which is left as it is.
int GetNbDifferentValues(KELRawColl<int>& iValues);
