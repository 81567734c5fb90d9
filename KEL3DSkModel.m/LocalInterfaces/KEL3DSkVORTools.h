// The questions the solver adapters ask of the cells they present, and the
// size rule they share. Free functions; they own nothing and change no cell.
#pragma once

class KEL3DSkEdge;
class KEL3DSkFace;
class KEL3DSkVertex;
class KELCurve;
class KELEdge;
class KELFace;
class KELMathPlane;
class KELMathPoint;
class KELMathVector;
class KELSurface;
class KELVertex;
class KELZEBGeometry;

namespace KEL3DSkVORTools {

// The model geometry's modeller cell of that kind; a soft assertion when a
// model geometry has none. Null, quietly, without model geometry.
KELVertex* PYLVertexOf(KELZEBGeometry* iGeometry);
KELEdge* PYLEdgeOf(KELZEBGeometry* iGeometry);
KELFace* PYLFaceOf(KELZEBGeometry* iGeometry);

// The modeller edge an edge adapter reads: the sketch edge's current one
// (even when it has none), else the model geometry's.
KELEdge* AdaptedEdge(KEL3DSkEdge* iEdge, KELZEBGeometry* iGeometry);
// The curve of a modeller edge; null for a null edge.
KELCurve* CurveOf(KELEdge* iEdge);
// The modeller face a plane adapter reads: the sketch face's current one
// (even when it has none), else the model geometry's.
KELFace* CurrentFace(KEL3DSkFace* iFace, KELZEBGeometry* iGeometry);
// The basic surface of the type code under the face a surface adapter
// presents (a sketch face's current face, else its old one), else null.
KELSurface* AdaptedSurface(KEL3DSkFace* iFace, KELZEBGeometry* iGeometry, unsigned int iTypeCode);
// The circle of a sketch edge, or of a model edge's curve.
bool EdgeCircle(KEL3DSkEdge* iEdge, KELZEBGeometry* iGeometry, double& oRadius, KELMathPoint& oCenter,
                KELMathVector& oNormal);
// Below this a size asked by the solver is no change: the length epsilon
// of the cell's geometric container, or its angle tolerance for an angle;
// 0 without cell.
double SizeEpsilon(KEL3DSkEdge* iEdge, KELZEBGeometry* iGeometry);
double SizeEpsilon(KEL3DSkFace* iFace, KELZEBGeometry* iGeometry, bool iAngle);

// What the adapters ask of the sketch cells themselves.
// The modeller edge or face the cell mirrors now, or null.
KELEdge* CurrentPYLEdge(KEL3DSkEdge* iEdge);
KELFace* CurrentPYLFace(KEL3DSkFace* iFace);
// The modeller face the sketch face mirrored before, when it was a face.
KELFace* OldPYLFace(KEL3DSkFace* iFace);
// The sketch vertex's point; false (soft assertion) without one.
bool VertexPoint(KEL3DSkVertex* iVertex, KELMathPoint& oPoint);
// The point of the sketch edge's boundary vertex of a sign (+1 or -1);
// false with a soft assertion when there is none.
bool BoundaryPoint(KEL3DSkEdge* iEdge, int iSign, KELMathPoint& oPoint);
// The math plane of the sketch face's sketch plane, or null.
const KELMathPlane* SketchPlane(KEL3DSkFace* iFace);
// The length epsilon, or the angle tolerance, of the cell's tolerances.
double CellEpsilon(KEL3DSkEdge* iEdge);
double CellEpsilon(KEL3DSkFace* iFace, bool iAngle);

// A size getter's answer: the recorded size once there is one, else the
// geometry's (iCurrent).
inline double SizeOf(double iRecorded, double iCurrent) { return iRecorded >= 0.0 ? iRecorded : iCurrent; }
// A size setter: records iValue when it is farther than iEpsilon from
// iCurrent; true when it did.
bool RecordSize(double iCurrent, double iValue, double iEpsilon, double& ioRecorded);

void Write(const KELMathPoint& iPoint, double& oX, double& oY, double& oZ);
// Writes the unit vector; false (nothing written, soft assertion) for a
// null vector.
bool WriteUnit(const KELMathVector& iVector, double& oX, double& oY, double& oZ);

}  // namespace KEL3DSkVORTools
