// The magnet's stream record and its text dump with display geometry.
#include <cmath>

#include "KELCastByCode.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELGeometry.h"
#include "KELMathAxis.h"
#include "KELMathConstants.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELSurParam.h"
#include "KELSurface.h"
#include "KELZEBGeoCopilot2MagnetImp.h"
#include "KELZEBGeoCopilot2SnapImp.h"
#include "KELZEBGeometry.h"

namespace {
// Digits of the reals of circles, planes and UV points in a dump.
constexpr int KELMagnetDumpPrecision = 12;

// Writes the three numbers without brackets; callers put these around it. The point and vector
// forms below end up here, so all three share one layout.
void KELDumpXYZ(KELPYLOutput& ioOutput, double iX, double iY, double iZ) {
  ioOutput << iX << ", " << iY << ", " << iZ;
}
void KELDumpXYZ(KELPYLOutput& ioOutput, const KELMathPoint& iPoint) {
  KELDumpXYZ(ioOutput, iPoint.GetX(), iPoint.GetY(), iPoint.GetZ());
}
void KELDumpXYZ(KELPYLOutput& ioOutput, const KELMathVector& iVector) {
  KELDumpXYZ(ioOutput, iVector.GetX(), iVector.GetY(), iVector.GetZ());
}

// The class name and tag of the modeller object behind a model geometry;
// nothing when it has none.
bool KELDumpModellerObject(KELPYLOutput& ioOutput, KELZEBGeometry* iGeometry) {
  // A null geometry and one without a modeller object are treated alike: nothing is written and
  // the answer is false.
  KELGeometry* pyl = iGeometry ? iGeometry->GetPYLGeometry() : nullptr;
  if (!pyl) return false;
  // Name and tag are joined by an underscore, so a plane type KELPlane with tag 57 would read
  // KELPlane_57.
  ioOutput << pyl->GetTypeName() << "_" << pyl->GetPersistentTag();
  return true;
}
}  // namespace

// ---- stream record ----

void KELZEBGeoCopilot2MagnetImp::WriteMagnet(KELPYLStream& ioStream) {
  // The kind goes first because it decides which fields follow, then come the snap count and the
  // two flags. The stream carries no names, so a reader has to take the values in exactly this
  // order.
  ioStream.WriteLong(static_cast<int32_t>(_Kind), "");
  ioStream.WriteLong(_Snaps.Size(), "");
  ioStream.WriteBoolean(_Infinite, "");
  ioStream.WriteBoolean(_Intersection, "");
  switch (_Kind) {
    case KELZEBMagnetType_Point:
      ioStream.WritePoint(_Point, "");
      break;
    case KELZEBMagnetType_Segment:
      ioStream.WritePoint(_P1, "");
      ioStream.WritePoint(_P2, "");
      break;
    case KELZEBMagnetType_Edge:
      // Records just whether there is an edge, not which one; the edge itself is not in the
      // record.
      ioStream.WriteBoolean(_Edge != nullptr, "");
      break;
    case KELZEBMagnetType_Face:
      // Here true means a bare plane, the reverse of the flag written for edges and UV segments.
      // It tells a reader whether the planar flag or a whole plane comes next.
      ioStream.WriteBoolean(_Face == nullptr, "");
      if (_Face) ioStream.WriteBoolean(_PlanarFace, "");
      else ioStream.WritePlane(_Plane, "");
      break;
    case KELZEBMagnetType_SegmentUV:
      ioStream.WriteBoolean(_Face != nullptr, "");
      if (_Face) {
        // The UV ends are written as 3D points with a zero z: (0.25, 0.5) becomes (0.25, 0.5, 0).
        // Without a face they are left out, and the flag before them says so.
        ioStream.WritePoint(KELMathPoint(_UV1.GetX(), _UV1.GetY(), 0.0), "");
        ioStream.WritePoint(KELMathPoint(_UV2.GetX(), _UV2.GetY(), 0.0), "");
      }
      break;
    case KELZEBMagnetType_Circle: {
      // The circle is stored as radius, centre and two directions. Its parameter range is not
      // written.
      KELMathVector first, second;
      _Circle.GetDirections(first, second);
      ioStream.WriteDouble(_Circle.GetRadius(), "");
      ioStream.WritePoint(_Circle.GetCenter(), "");
      ioStream.WriteVector(first, "");
      ioStream.WriteVector(second, "");
      break;
    }
    case KELZEBMagnetType_PointList:
      // The count comes before the points so that a reader knows where the list ends.
      ioStream.WriteLong(_PointList.Size(), "");
      for (int i = 1; i <= _PointList.Size(); ++i) ioStream.WritePoint(_PointList[i], "");
      break;
  }
  for (int i = 1; i <= _Snaps.Size(); ++i)
    if (_Snaps[i]) _Snaps[i]->WriteSnap(ioStream);
}

// ---- dump ----

void KELZEBGeoCopilot2MagnetImp::Dump(KELPYLOutput& ioOutput, KELGeoFactory* iFactory) {
  // PrintMagnetType fills this buffer, so its size must stay the one the class gives for printed
  // names.
  char name[PrintedTypeSize];
  PrintMagnetType(_Kind, name);
  // The head holds the kind and the snap count, then the flags if set: an infinite segment with
  // two snaps that came from an intersection shows (2/inf./inters.) after its name.
  ioOutput << name << "(" << _Snaps.Size();
  if (_Infinite) ioOutput << "/inf.";
  if (_Intersection) ioOutput << "/inters.";
  ioOutput << ") : ";
  DumpGeometry(ioOutput);
  DumpSnaps(ioOutput);
  // Display geometry is optional: without a factory the dump is text only.
  if (iFactory) CreateDisplayGeometry(iFactory);
}

// Adds the part of the text that depends on the kind. Points, point lists and segments are written
// with the precision the output already has; circles, bare planes and UV segments set their own.
void KELZEBGeoCopilot2MagnetImp::DumpGeometry(KELPYLOutput& ioOutput) const {
  switch (_Kind) {
    case KELZEBMagnetType_Point:
      ioOutput << "(";
      KELDumpXYZ(ioOutput, _Point);
      ioOutput << ")";
      break;
    case KELZEBMagnetType_PointList:
      ioOutput << _PointList.Size() << " points :" << "\n";
      for (int i = 1; i <= _PointList.Size(); ++i) {
        // The line break goes before each point but the first, so the list does not end in an
        // empty line.
        if (i > 1) ioOutput << "\n";
        ioOutput << " Pt[" << i << "] = (";
        KELDumpXYZ(ioOutput, _PointList[i]);
        ioOutput << ")";
      }
      break;
    case KELZEBMagnetType_Segment:
      ioOutput << " P1(";
      KELDumpXYZ(ioOutput, _P1);
      ioOutput << ") " << "  P2(";
      KELDumpXYZ(ioOutput, _P2);
      ioOutput << ")";
      break;
    case KELZEBMagnetType_SegmentUV:
      // The given output's precision, not the process-wide trace's.
      ioOutput.precision(KELMagnetDumpPrecision);
      ioOutput << " = UV1(" << _UV1.GetX() << ", " << _UV1.GetY() << ") UV2(" << _UV2.GetX() << ", "
               << _UV2.GetY() << ")";
      // Checked here although KELDumpModellerObject checks too: otherwise " on " would be written
      // with nothing after it.
      if (_Face && _Face->GetPYLGeometry()) {
        ioOutput << " on ";
        KELDumpModellerObject(ioOutput, _Face);
      }
      break;
    case KELZEBMagnetType_Circle: {
      KELMathVector first, second;
      _Circle.GetDirections(first, second);
      ioOutput.precision(KELMagnetDumpPrecision);
      ioOutput << "\n" << " - R=" << _Circle.GetRadius() << "\n" << " - C=(";
      KELDumpXYZ(ioOutput, _Circle.GetCenter());
      ioOutput << ")" << "\n" << " - Basis : e1=(";
      KELDumpXYZ(ioOutput, first);
      ioOutput << ")" << "and e2=(";
      KELDumpXYZ(ioOutput, second);
      ioOutput << ")";
      break;
    }
    case KELZEBMagnetType_Edge:
      KELDumpModellerObject(ioOutput, _Edge);
      break;
    case KELZEBMagnetType_Face:
      // A model face is named by its modeller object; a bare plane has none, so its origin and
      // normal are printed instead.
      if (_Face) {
        KELDumpModellerObject(ioOutput, _Face);
        if (_PlanarFace) ioOutput << " (Planar Face )";
      } else {
        ioOutput.precision(KELMagnetDumpPrecision);
        ioOutput << " from Mathplane" << "\n" << " - O=(";
        KELDumpXYZ(ioOutput, _Plane.GetOrigin());
        ioOutput << ")" << "\n" << " - Normal=(";
        KELDumpXYZ(ioOutput, _Plane.GetNormal());
        ioOutput << ")" << "\n";
      }
      break;
  }
}

void KELZEBGeoCopilot2MagnetImp::DumpSnaps(KELPYLOutput& ioOutput) {
  // The layout depends on the count: several snaps are numbered, one goes on a line without a
  // number, and none gives just a line end. A null entry keeps its number and leaves the rest of
  // its line empty.
  const int count = _Snaps.Size();
  if (count > 1) {
    ioOutput << "\n" << "    - Associated Snaps (" << count << ") : " << "\n";
    for (int i = 1; i <= count; ++i) {
      ioOutput << "     - Snap[" << i << "] : ";
      if (_Snaps[i]) _Snaps[i]->Dump(ioOutput);
      ioOutput << "\n";
    }
  } else if (count == 1) {
    ioOutput << "\n" << "    - Associated Snap : ";
    if (_Snaps[1]) _Snaps[1]->Dump(ioOutput);
    ioOutput << "\n";
  } else {
    ioOutput << "\n";
  }
}

// Creates objects in the given factory so that the magnet can be seen. The factory must not be
// null, which Dump checks before the call.
void KELZEBGeoCopilot2MagnetImp::CreateDisplayGeometry(KELGeoFactory* iFactory) const {
  // Display only: degenerate pieces are left out rather than refused.
  const double resolution = iFactory->GetResolution();
  switch (_Kind) {
    case KELZEBMagnetType_Point:
      iFactory->CreatePoint(_Point.GetX(), _Point.GetY(), _Point.GetZ());
      break;
    case KELZEBMagnetType_PointList:
      for (int i = 1; i <= _PointList.Size(); ++i)
        iFactory->CreatePoint(_PointList[i].GetX(), _PointList[i].GetY(), _PointList[i].GetZ());
      break;
    case KELZEBMagnetType_Segment:
      iFactory->CreatePoint(_P1.GetX(), _P1.GetY(), _P1.GetZ());
      iFactory->CreatePoint(_P2.GetX(), _P2.GetY(), _P2.GetZ());
      // The two end points are created in any case; the line needs ends farther apart than the
      // factory's resolution.
      if (_P1.DistanceTo(_P2) > resolution) iFactory->CreateLine(_P1, _P2);
      break;
    case KELZEBMagnetType_SegmentUV: {
      KELFace* face = _Face ? _Face->GetPYLFace() : nullptr;
      KELSurface* surface = face ? KELCastByCode::As<KELSurface>(face->GetSurface()) : nullptr;
      // Points and lines on a surface are built from the surface itself, so it has to belong to
      // the same factory. If it does not, nothing is drawn.
      if (!surface || surface->GetFactory() != iFactory) break;
      const KELSurParam start(_UV1.GetX(), _UV1.GetY(), surface), end(_UV2.GetX(), _UV2.GetY(), surface);
      iFactory->CreatePointOnSurface(surface, start);
      iFactory->CreatePointOnSurface(surface, end);
      if (_UV1.DistanceTo(_UV2) > resolution) iFactory->CreatePLine(surface, start, end);
      break;
    }
    case KELZEBMagnetType_Circle: {
      KELMathVector first, second;
      _Circle.GetDirections(first, second);
      // This plane is built from a point and two directions, unlike the one for a bare plane
      // below.
      iFactory->CreatePlane(KELMathPlane(_Circle.GetCenter(), first, second));
      // The full turn from 0 to 2 pi is drawn, even for a magnet whose circle is limited to an
      // arc.
      iFactory->CreateCircle(KELMathAxis(_Circle.GetCenter(), first, second, first ^ second), _Circle.GetRadius(),
                             0.0, 2.0 * KELMathPI);
      break;
    }
    case KELZEBMagnetType_Face:
      if (!_Face) {
        const KELMathPoint& origin = _Plane.GetOrigin();
        // Three points define the plane here: the origin, and the origin moved along each of the
        // two directions.
        iFactory->CreatePlane(KELMathPlane(origin, origin + _Plane.GetFirstDirection(),
                                           origin + _Plane.GetSecondDirection()));
      }
      break;
    // Nothing is created for an edge, nor for a face magnet with a model face.
    case KELZEBMagnetType_Edge:
      break;
  }
}
