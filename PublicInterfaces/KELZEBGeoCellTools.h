// Static cell tools of the geometric model: the canonicity of a cell and the
// characteristic elements (axes, centres, radii, normals) of canonical ones.
// No instances; owns nothing and keeps no state.
#pragma once

class KELBody;
class KELFace;
class KELGeometry;
class KELMathPlane;
class KELMathPoint;
class KELMathVector;
class KELZEBGeometry;
class KELZEBInstancePath;

// Geometric kind of a cell; 7 is never produced.
enum KELZEBCanonicity {
  KELZEBCanonicityNone = 0,
  KELZEBCanonicityVertex = 1,
  KELZEBCanonicityLine = 2,
  KELZEBCanonicityCircle = 3,
  KELZEBCanonicityCurve = 4,
  KELZEBCanonicityPlane = 5,
  KELZEBCanonicityCylinder = 6,
  KELZEBCanonicitySurface = 8,
  KELZEBCanonicityAxialSurface = 9,
  KELZEBCanonicitySplineSurface = 10,
  KELZEBCanonicityCone = 11,
  KELZEBCanonicitySphere = 12,
  KELZEBCanonicityTorus = 13
};

class KELZEBGeoCellTools {
 public:
  KELZEBGeoCellTools() = delete;

  static KELZEBCanonicity GetCanonicity(KELZEBGeometry* iCell);
  // As above, without the extruded surface kind (such faces give 8).
  static KELZEBCanonicity GetCanonicity(KELGeometry* iCell);

  // Circle: centre and normal; cylinder and torus: axis origin and axis;
  // cone: apex and axis.
  static bool GetAxis(KELZEBGeometry* iCell, KELMathPoint& oOrigin, KELMathVector& oDirection);
  static bool GetAxis(KELZEBGeometry* iCell, KELMathVector& oFirst, KELMathVector& oSecond, KELMathVector& oThird,
                      KELMathPoint& oOrigin);
  static bool GetCenter(KELZEBGeometry* iCell, KELMathPoint& oCenter);
  static bool GetOrigin(KELZEBGeometry* iCell, KELMathPoint& oOrigin);
  // The points of an edge's two vertices (lines, circles, other curves); an
  // edge closed on one vertex answers false.
  static bool GetEdgeExtremities(KELZEBGeometry* iCell, KELMathPoint* const oPoints);
  static bool GetRadius(KELZEBGeometry* iCell, double& oRadius);
  static bool GetMinorAndMajorTorusRadii(KELZEBGeometry* iCell, double& oMinor, double& oMajor);
  // Normal of a planar or cylindrical face at a point, turned by the face's
  // orientation, and with iShellOriented by its side in its shell.
  static bool GetNormal(KELZEBGeometry* iCell, KELMathPoint& iPoint, KELMathVector& oNormal, bool iShellOriented);
  // Unit vector from a circular edge's axis to the point.
  static bool GetNormalToCircle(KELZEBGeometry* iCell, KELMathPoint& iPoint, KELMathVector& oNormal);
  static bool GetFaceCenterAndNormal(KELBody* iBody, KELFace* iFace, KELMathPoint& oCenter, KELMathVector& oNormal);
  static bool GetFaceCenterAndNormal(KELZEBGeometry* iCell, KELMathPoint& oCenter, KELMathVector& oNormal,
                                     bool iShellOriented);
  static bool GetTangentPlaneAtCenter(KELZEBGeometry* iCell, KELMathPlane& oPlane);

  // The same in the frame of an instance path: outputs are transformed out
  // of the reference; a transformation error answers false.
  static bool GetAxis(KELZEBInstancePath* iPath, KELZEBGeometry* iCell, KELMathPoint& oOrigin,
                      KELMathVector& oDirection);
  static bool GetAxis(KELZEBInstancePath* iPath, KELZEBGeometry* iCell, KELMathVector& oFirst,
                      KELMathVector& oSecond, KELMathVector& oThird, KELMathPoint& oOrigin);
  static bool GetCenter(KELZEBInstancePath* iPath, KELZEBGeometry* iCell, KELMathPoint& oCenter);
  static bool GetEdgeExtremities(KELZEBInstancePath* iPath, KELZEBGeometry* iCell, KELMathPoint* const oPoints);
  static bool GetNormal(KELZEBInstancePath* iPath, KELZEBGeometry* iCell, KELMathPoint& iPoint,
                        KELMathVector& oNormal, bool iShellOriented);
  static bool GetNormalToCircle(KELZEBInstancePath* iPath, KELZEBGeometry* iCell, KELMathPoint& iPoint,
                                KELMathVector& oNormal);
};
