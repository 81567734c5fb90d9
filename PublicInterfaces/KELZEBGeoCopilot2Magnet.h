// A magnet: a snapping target of the snapping assistant (a point, a segment
// or line, a model edge or face, a plane, a segment of a face's parameter
// space, a circle or a list of points) with its snaps. Reference counted:
// born with its creator's reference; the host takes its own on the magnets
// it keeps. It owns its snaps.
#pragma once

#include "KELBaseUnknown.h"
#include "KELRawCollint.h"
#include "KELZEBMagnetType.h"
#include "KELZEBSnapType.h"
#include "ListPOfKELGeometry.h"
#include "ListPOfKELZEBGeoCopilot2Snap.h"

class KELGeoFactory;
class KELListValKELMathPoint;
class KELListValKELMathPoint2D;
class KELMathCircle;
class KELMathPoint;
class KELPYLOutput;
class KELPYLStream;
class KELZEBGeometry;

class KELZEBGeoCopilot2Magnet : public KELBaseUnknown {
 public:
  virtual KELZEBMagnetType GetType() = 0;
  // Each geometry getter answers false, its output left as it was (or
  // emptied, for the lists), for a magnet of another kind.
  virtual unsigned char GetPoint(KELMathPoint& oPoint, unsigned char& oIsIntersection) = 0;
  virtual unsigned char GetPoint(KELMathPoint& oPoint) = 0;
  virtual unsigned char GetSegment(KELListValKELMathPoint& oPoints) = 0;
  virtual unsigned char GetSegmentUV(KELListValKELMathPoint2D& oPoints, KELZEBGeometry*& oFace) = 0;
  virtual unsigned char GetEdge(KELZEBGeometry*& oEdge) = 0;
  virtual unsigned char GetFace(KELZEBGeometry*& oFace) = 0;
  virtual unsigned char GetCircle(KELMathCircle& oCircle) = 0;
  // Replaced by the snaps; the magnet keeps them.
  virtual void GetSnapList(KELListPtrKELZEBGeoCopilot2Snap& oSnaps) = 0;
  virtual unsigned char FindSnap(KELZEBSnapType iType) = 0;
  virtual unsigned char GetPointList(KELListValKELMathPoint& oPoints) = 0;
  virtual void WriteMagnet(KELPYLStream& ioStream) = 0;
  // Appends the modeller geometries behind the magnet and its snaps;
  // oCounts receives how many came from the magnet, the snap count, then
  // how many came from each snap. Answers the total appended.
  virtual int StoreGeo(KELListPtrKELGeometry& ioGeometries, KELRawCollint& oCounts) = 0;
  // Text into the output; with a factory, display geometry made in it too.
  virtual void Dump(KELPYLOutput& ioOutput, KELGeoFactory* iFactory) = 0;

 protected:
  KELZEBGeoCopilot2Magnet() = default;
  ~KELZEBGeoCopilot2Magnet() override = default;
};
