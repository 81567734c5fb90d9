// Modeller blocks spelt out by hand from the block's record layout: every
// kind of curve, surface, point, cell and domain the block holds, read with
// every field checked, then written back byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "KELBody.h"
#include "KELCircle.h"
#include "KELCone.h"
#include "KELCylinder.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELGoldenBytes.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathPoint2D.h"
#include "KELMathVector2D.h"
#include "KELPCircle.h"
#include "KELPCurve.h"
#include "KELPLine.h"
#include "KELPYLStream.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELPointOnEdgeCurve.h"
#include "KELPointOnSurface.h"
#include "KELSphere.h"
#include "KELSplineCurve.h"
#include "KELSplineSurface.h"
#include "KELSurLimits.h"
#include "KELTorus.h"
#include "KELVertex.h"
#include "KELVolume.h"

using namespace KELGoldenBytes;
namespace Code = KELPYLTypeCode;

namespace {
constexpr const char* kLabel = "PYLObjectInInput";
constexpr int32_t kBlockVersion = 1668;
constexpr int32_t kScaleCategory = 6;

// One object of a block: type, tag, use count, explicit mode, state; its
// own records follow.
struct BlockHand {
  Hand bytes;
  int32_t uses = 0;
  Hand& Object(uint32_t iType, int32_t iTag, int32_t iExplicit = 0, int32_t iState = 0) {
    return bytes.ULong(iType, "PYLType").Long(iTag).Long(uses).Long(iExplicit).Long(iState);
  }
  // No attributes.
  void End() { bytes.LongArray({}); }
};

// The standard frame at an origin: first, second, third direction x, y, z.
std::vector<double> Frame(double iX, double iY, double iZ) { return {iX, iY, iZ, 1, 0, 0, 0, 1, 0, 0, 0, 1}; }

// A block read without a target factory: every root, in block order, and
// the factory made for them.
struct ReadBlock {
  explicit ReadBlock(const std::vector<unsigned char>& iBytes, unsigned int iRoots)
      : in(iBytes.data(), iBytes.size()), roots(iRoots, nullptr) {
    KELPYLnullCounter asserts;
    status = in.ReadGeometryWz2(roots.data(), iRoots, kLabel);
    EXPECT_EQ(asserts.Count(), 0);
    EXPECT_EQ(in.GetImpl()->GetRemaining(), 0u);
    factory = in.GetFactory();
  }
  template <class T>
  const T* At(int iPlace) const {
    return dynamic_cast<const T*>(roots[static_cast<size_t>(iPlace) - 1]);
  }
  // The block written back.
  std::vector<unsigned char> Write() {
    KELPYLStream out(nullptr, KELPYLStreamWrite);
    EXPECT_EQ(out.WriteGeometryWz2(roots.data(), static_cast<unsigned int>(roots.size()), kLabel, kBlockVersion),
              S_OK);
    return Written(out);
  }

  KELPYLStream in;
  std::vector<KELIPYLObject*> roots;
  HRESULT status = E_FAIL;
  KELGeoFactory* factory = nullptr;
};

std::vector<int32_t> Places(int iCount) {
  std::vector<int32_t> places;
  for (int i = 1; i <= iCount; ++i) places.push_back(i);
  return places;
}

void ExpectAxis(const KELMathAxis& iAxis, const std::vector<double>& iExpected) {
  const KELMathPoint& o = iAxis.GetOrigin();
  const KELMathVector &a = iAxis.GetFirstDirection(), &b = iAxis.GetSecondDirection(), &c = iAxis.GetThirdDirection();
  const std::vector<double> read = {o.GetX(), o.GetY(), o.GetZ(), a.GetX(), a.GetY(), a.GetZ(),
                                    b.GetX(), b.GetY(), b.GetZ(), c.GetX(), c.GetY(), c.GetZ()};
  EXPECT_EQ(read, iExpected);
}

void ExpectLimits(const KELCurve* iCurve, double iLow, double iHigh) {
  ASSERT_NE(iCurve, nullptr);
  EXPECT_EQ(iCurve->GetLimits().GetLowValue(), iLow);
  EXPECT_EQ(iCurve->GetLimits().GetHighValue(), iHigh);
}

void ExpectBox(const KELSurface* iSurface, double iULow, double iVLow, double iUHigh, double iVHigh) {
  ASSERT_NE(iSurface, nullptr);
  const KELSurLimits& l = iSurface->GetLimits();
  EXPECT_EQ((std::vector<double>{l.GetULow(), l.GetVLow(), l.GetUHigh(), l.GetVHigh()}),
            (std::vector<double>{iULow, iVLow, iUHigh, iVHigh}));
}

void ExpectPoint(const KELMathPoint& iPoint, double iX, double iY, double iZ) {
  EXPECT_EQ((std::vector<double>{iPoint.GetX(), iPoint.GetY(), iPoint.GetZ()}), (std::vector<double>{iX, iY, iZ}));
}

std::vector<double> Coordinates(const std::vector<KELMathPoint>& iPoints) {
  std::vector<double> values;
  for (const KELMathPoint& p : iPoints) values.insert(values.end(), {p.GetX(), p.GetY(), p.GetZ()});
  return values;
}

// Every curve, surface and point kind but the plain point and line's
// neighbours of the other block: a line and a p-line on a plane merged into
// one edge curve, points on that edge curve and on the plane with the point
// they represent, a circle, a rational spline, the canonical surfaces, a
// spline surface, a p-circle on the cylinder and a general p-curve of the
// projection kind on the cone. Each object is a root, parts before wholes.
constexpr int kGeometryCount = 16;
constexpr double kConeHalfAngle = 0.3;

std::vector<unsigned char> GeometryBlock(int32_t iUses) {
  BlockHand b;
  b.uses = iUses;
  Hand& bytes = b.bytes;
  bytes.Head('G', kLabel).Raw32(kBlockVersion).Raw32(kScaleCategory).Raw32(kGeometryCount).Raw32(kGeometryCount);
  // 1 line: origin, direction, low, high.
  b.Object(Code::Line, 41, 1, 0).Point(0, 0, 0).Vector(1, 0, 0).Double(0.0).Double(1.0);
  b.End();
  // 2 plane: origin and directions; u low, v low, u high, v high.
  b.Object(Code::Plane, 42).Doubles('L', {0, 0, 0, 1, 0, 0, 0, 1, 0}).DoubleArray({-5, -4, 5, 4});
  b.End();
  // 3 p-line on the plane: surface, 2D origin, 2D direction, low, high.
  b.Object(Code::PLine, 43, 0, 2).Long(2).Doubles('p', {0, 0}).Doubles('v', {1, 0}).Double(0.0).Double(1.0);
  b.End();
  // 4 the edge curve of both: members, their limits (low high each), their
  // orientations, the tolerance (twice the gap between the members' ends,
  // none here), low, high.
  b.Object(Code::MergedEdgeCurve, 44).LongArray({1, 3}).DoubleArray({0, 1, 0, 1}).LongArray({1, 1});
  bytes.Double(0.0).Double(0.0).Double(1.0);
  b.End();
  // 5 point on the edge curve: edge curve, the curve of the parameter,
  // parameter.
  b.Object(Code::PointOnEdgeCurve, 45).Long(4).Long(1).Double(0.5);
  b.End();
  // 6 point on the plane: surface, u, v.
  b.Object(Code::PointOnSurface, 46).Long(2).Double(0.5).Double(0.0);
  b.End();
  // 7 the point of both, without coordinates of its own: has coordinates,
  // the point (zero), representations.
  b.Object(Code::Point, 47).Boolean(false).Point(0, 0, 0).LongArray({5, 6});
  b.End();
  // 8 circle: axis, radius, low, high.
  b.Object(Code::Circle, 48).Doubles('A', Frame(0, 0, 1)).Double(2.0).Double(0.0).Double(1.5);
  b.End();
  // 9 spline: degree, poles (x y z), weights, knots, multiplicities, low,
  // high.
  b.Object(Code::SplineCurve, 49).Long(2).DoubleArray({1, 0, 0, 1, 1, 0, 0, 1, 0}).DoubleArray({1, 2, 1});
  bytes.DoubleArray({0, 1}).LongArray({3, 3}).Double(0.25).Double(0.75);
  b.End();
  // 10 cylinder: axis, radius, axial start, axial end, angle start, angle
  // end.
  b.Object(Code::Cylinder, 50).Doubles('A', Frame(0, 0, 0)).Double(0.5).DoubleArray({-1, 1, 0, 3});
  b.End();
  // 11 sphere: axis, radius, u start, u end, v start, v end.
  b.Object(Code::Sphere, 51).Doubles('A', Frame(5, 0, 0)).Double(4.0).DoubleArray({0, 2, -1, 1});
  b.End();
  // 12 cone: axis, radius at height 0, half-angle, axial start, axial end,
  // angle start, angle end.
  b.Object(Code::Cone, 52).Doubles('A', Frame(0, 0, 2)).Double(1.0).Double(kConeHalfAngle).DoubleArray({0, 1, 0, 6});
  b.End();
  // 13 torus: axis, major radius, minor radius, u start, u end, v start,
  // v end.
  b.Object(Code::Torus, 53).Doubles('A', Frame(0, 0, -3)).Double(3.0).Double(0.5).DoubleArray({0, 6, 0.5, 6});
  b.End();
  // 14 spline surface: nb u poles, nb v poles, u degree, v degree, poles
  // (u outer), weights, u knots, u multiplicities, v knots, v
  // multiplicities, limits.
  b.Object(Code::SplineSurface, 54).Long(3).Long(2).Long(2).Long(1);
  bytes.DoubleArray({0, 0, 0, 0, 2, 0, 1, 0, 1, 1, 2, 1, 2, 0, 0, 2, 2, 0}).DoubleArray({});
  bytes.DoubleArray({0, 1}).LongArray({3, 3}).DoubleArray({0, 2}).LongArray({2, 2}).DoubleArray({0, 0, 1, 2});
  b.End();
  // 15 p-circle on the cylinder: surface, 2D centre, radius, low, high.
  b.Object(Code::PCircle, 55).Long(10).Doubles('p', {1, 0.5}).Double(0.25).Double(0.0).Double(6.0);
  b.End();
  // 16 p-curve on the cone: surface, degree, poles (u v), weights, knots,
  // multiplicities, low, high.
  b.Object(Code::ProjectionPCurve, 56).Long(12).Long(1).DoubleArray({0, 0.25, 1, 0.5}).DoubleArray({});
  bytes.DoubleArray({0, 1}).LongArray({2, 2}).Double(0.0).Double(1.0);
  b.End();
  bytes.LongArray(Places(kGeometryCount), "PYLRoots");
  return bytes.Bytes();
}

// Two vertices, the edge between them on a line with a p-line on the face's
// plane (the face comes after the edge), the face with the edge lying on
// it, its shell, the volume of that shell with a lying vertex, the lump of
// the volume, a wire of the edge, a free-vertex domain, and the body.
constexpr int kTopologyCount = 15;

std::vector<unsigned char> TopologyBlock(int32_t iUses) {
  BlockHand b;
  b.uses = iUses;
  Hand& bytes = b.bytes;
  bytes.Head('G', kLabel).Raw32(kBlockVersion).Raw32(kScaleCategory).Raw32(kTopologyCount).Raw32(kTopologyCount);
  b.Object(Code::Point, 61).Boolean(true).Point(0, 0, 0).LongArray({});
  b.End();
  b.Object(Code::Vertex, 62).Long(1);
  b.End();
  b.Object(Code::Point, 63).Boolean(true).Point(1, 0, 0).LongArray({});
  b.End();
  b.Object(Code::Vertex, 64).Long(3);
  b.End();
  b.Object(Code::Line, 65).Point(0, 0, 0).Vector(1, 0, 0).Double(0.0).Double(1.0);
  b.End();
  b.Object(Code::Plane, 66).Doubles('L', {0, 0, 0, 1, 0, 0, 0, 1, 0}).DoubleArray({-2, -2, 2, 2});
  b.End();
  b.Object(Code::PLine, 67).Long(6).Doubles('p', {0, 0}).Doubles('v', {1, 0}).Double(0.0).Double(1.0);
  b.End();
  // 8 edge: curve, orientation, start and end parameter, start and end
  // vertex, p-curves as (face, side, p-curve).
  b.Object(Code::Edge, 68).Long(5).Short(1).Double(0.0).Double(1.0).Long(2).Long(4).LongArray({9, -1, 7});
  b.End();
  // 9 face: surface, orientation, loops, lying cells.
  b.Object(Code::Face, 69).Long(6).Short(1).LongArray({}).LongArray({8});
  b.End();
  // 10 shell: dimension, second and third descriptor, cells, orientations.
  b.Object(Code::Shell, 70).Short(2).Short(1).Short(3).LongArray({9}).LongArray({-1});
  b.End();
  // 11 volume: shells, lying cells.
  b.Object(Code::Volume, 71).LongArray({10}).LongArray({2});
  b.End();
  b.Object(Code::Lump, 72).Short(3).Short(2).Short(4).LongArray({11}).LongArray({1});
  b.End();
  b.Object(Code::Wire, 73).Short(1).Short(3).Short(5).LongArray({8}).LongArray({-1});
  b.End();
  b.Object(Code::FreeVertexDomain, 74).Short(0).Short(4).Short(3).LongArray({2, 4}).LongArray({1, -1});
  b.End();
  // 15 body: cells of dimensions 0 to 3, domains, completed, in a model.
  b.Object(Code::Body, 75, 1, 0).LongArray({2, 4}).LongArray({8}).LongArray({9}).LongArray({11});
  bytes.LongArray({12, 13, 14}).Boolean(true).Boolean(true);
  b.End();
  bytes.LongArray(Places(kTopologyCount), "PYLRoots");
  return bytes.Bytes();
}
}  // namespace

TEST(GoldenBytes, ModellerBlockOfEveryCurveSurfaceAndPoint) {
  ReadBlock block(GeometryBlock(2), kGeometryCount);
  ASSERT_EQ(block.status, S_OK);
  ASSERT_NE(block.factory, nullptr);
  EXPECT_EQ(block.factory->GetScaleCategory(), kScaleCategory);
  struct Head {
    unsigned int type;
    int tag, explicitMode, state;
  };
  const Head heads[kGeometryCount] = {
      {Code::Line, 41, 1, 0},          {Code::Plane, 42, 0, 0},         {Code::PLine, 43, 0, 2},
      {Code::MergedEdgeCurve, 44, 0, 0}, {Code::PointOnEdgeCurve, 45, 0, 0}, {Code::PointOnSurface, 46, 0, 0},
      {Code::Point, 47, 0, 0},         {Code::Circle, 48, 0, 0},        {Code::SplineCurve, 49, 0, 0},
      {Code::Cylinder, 50, 0, 0},      {Code::Sphere, 51, 0, 0},        {Code::Cone, 52, 0, 0},
      {Code::Torus, 53, 0, 0},         {Code::SplineSurface, 54, 0, 0}, {Code::PCircle, 55, 0, 0},
      {Code::ProjectionPCurve, 56, 0, 0}};
  for (int i = 0; i < kGeometryCount; ++i) {
    SCOPED_TRACE(i + 1);
    const KELIPYLObject* o = block.roots[static_cast<size_t>(i)];
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetTypeCode(), heads[i].type);
    EXPECT_EQ(o->GetPersistentTag(), heads[i].tag);
    EXPECT_EQ(o->GetExplicitMode(), heads[i].explicitMode);
    EXPECT_EQ(o->GetState(), heads[i].state);
    EXPECT_EQ(block.factory->FindObject(heads[i].tag), o);
  }

  const auto* line = block.At<KELLine>(1);
  ASSERT_NE(line, nullptr);
  ExpectPoint(line->GetOrigin(), 0, 0, 0);
  EXPECT_EQ(line->GetDirection().GetX(), 1.0);
  ExpectLimits(line, 0.0, 1.0);
  const auto* plane = block.At<KELPlane>(2);
  ExpectBox(plane, -5, -4, 5, 4);

  const auto* pline = block.At<KELPLine>(3);
  ASSERT_NE(pline, nullptr);
  EXPECT_EQ(pline->GetSurface(), plane);
  EXPECT_EQ(pline->GetOrigin().GetX(), 0.0);
  EXPECT_EQ(pline->GetOrigin().GetY(), 0.0);
  EXPECT_EQ(pline->GetDirection().GetX(), 1.0);
  EXPECT_EQ(pline->GetDirection().GetY(), 0.0);
  ExpectLimits(pline, 0.0, 1.0);

  const auto* merged = block.At<KELEdgeCurve>(4);
  ASSERT_NE(merged, nullptr);
  ASSERT_EQ(merged->GetNbCurves(), 2);
  short orientation = 0;
  EXPECT_EQ(merged->GetCurve(1, &orientation), line);
  EXPECT_EQ(orientation, 1);
  EXPECT_EQ(merged->GetCurve(2, &orientation), pline);
  EXPECT_EQ(orientation, 1);
  for (const KELEdgeCurve::Member& m : merged->GetMembers()) {
    EXPECT_EQ(m.Low, 0.0);
    EXPECT_EQ(m.High, 1.0);
  }
  ExpectLimits(merged, 0.0, 1.0);

  const auto* onCurve = block.At<KELPointOnEdgeCurve>(5);
  ASSERT_NE(onCurve, nullptr);
  EXPECT_EQ(onCurve->GetEdgeCurve(), merged);
  EXPECT_EQ(onCurve->GetParam().GetCurve(), line);
  EXPECT_EQ(onCurve->GetParam().GetParam(), 0.5);
  const auto* onSurface = block.At<KELPointOnSurface>(6);
  ASSERT_NE(onSurface, nullptr);
  EXPECT_EQ(onSurface->GetSurface(), plane);
  EXPECT_EQ(onSurface->GetParam().GetU(), 0.5);
  EXPECT_EQ(onSurface->GetParam().GetV(), 0.0);
  const auto* point = block.At<KELPoint>(7);
  ASSERT_NE(point, nullptr);
  EXPECT_FALSE(point->HasCoordinates());
  EXPECT_EQ(point->GetRepresentations(),
            (std::vector<KELGeometry*>{dynamic_cast<KELGeometry*>(block.roots[4]),
                                       dynamic_cast<KELGeometry*>(block.roots[5])}));
  KELMathPoint at;
  ASSERT_TRUE(point->GetMathPoint(at));
  ExpectPoint(at, 0.5, 0, 0);

  const auto* circle = block.At<KELCircle>(8);
  ASSERT_NE(circle, nullptr);
  ExpectAxis(circle->GetAxis(), Frame(0, 0, 1));
  EXPECT_EQ(circle->GetRadius(), 2.0);
  ExpectLimits(circle, 0.0, 1.5);

  const auto* spline = block.At<KELSplineCurve>(9);
  ASSERT_NE(spline, nullptr);
  EXPECT_EQ(spline->GetDegree(), 2);
  EXPECT_EQ(Coordinates(spline->GetPoles()), (std::vector<double>{1, 0, 0, 1, 1, 0, 0, 1, 0}));
  EXPECT_EQ(spline->GetWeights(), (std::vector<double>{1, 2, 1}));
  EXPECT_EQ(spline->GetKnots(), (std::vector<double>{0, 1}));
  EXPECT_EQ(spline->GetMultiplicities(), (std::vector<int>{3, 3}));
  ExpectLimits(spline, 0.25, 0.75);

  // The canonical surfaces keep their creation limits; a cylinder's u runs
  // along its arc (radius times angle).
  const auto* cylinder = block.At<KELCylinder>(10);
  ASSERT_NE(cylinder, nullptr);
  ExpectAxis(cylinder->GetAxis(), Frame(0, 0, 0));
  EXPECT_EQ(cylinder->GetRadius(), 0.5);
  ExpectBox(cylinder, 0.0, -1.0, 1.5, 1.0);
  const auto* sphere = block.At<KELSphere>(11);
  ASSERT_NE(sphere, nullptr);
  ExpectAxis(sphere->GetAxis(), Frame(5, 0, 0));
  EXPECT_EQ(sphere->GetRadius(), 4.0);
  ExpectBox(sphere, 0.0, -1.0, 2.0, 1.0);
  const auto* cone = block.At<KELCone>(12);
  ASSERT_NE(cone, nullptr);
  ExpectAxis(cone->GetAxis(), Frame(0, 0, 2));
  EXPECT_EQ(cone->GetRadius(), 1.0);
  EXPECT_EQ(cone->GetHalfAngle(), kConeHalfAngle);
  ExpectBox(cone, 0.0, 0.0, 6.0, 1.0);
  const auto* torus = block.At<KELTorus>(13);
  ASSERT_NE(torus, nullptr);
  ExpectAxis(torus->GetAxis(), Frame(0, 0, -3));
  EXPECT_EQ(torus->GetMajorRadius(), 3.0);
  EXPECT_EQ(torus->GetMinorRadius(), 0.5);
  ExpectBox(torus, 0.0, 0.5, 6.0, 6.0);

  const auto* patch = block.At<KELSplineSurface>(14);
  ASSERT_NE(patch, nullptr);
  EXPECT_EQ(patch->GetNbUPoles(), 3);
  EXPECT_EQ(patch->GetNbVPoles(), 2);
  EXPECT_EQ(patch->GetUDegree(), 2);
  EXPECT_EQ(patch->GetVDegree(), 1);
  EXPECT_EQ(Coordinates(patch->GetPoles()), (std::vector<double>{0, 0, 0, 0, 2, 0, 1, 0, 1, 1, 2, 1, 2, 0, 0, 2, 2, 0}));
  EXPECT_TRUE(patch->GetWeights().empty());
  EXPECT_EQ(patch->GetUKnots(), (std::vector<double>{0, 1}));
  EXPECT_EQ(patch->GetUMultiplicities(), (std::vector<int>{3, 3}));
  EXPECT_EQ(patch->GetVKnots(), (std::vector<double>{0, 2}));
  EXPECT_EQ(patch->GetVMultiplicities(), (std::vector<int>{2, 2}));
  ExpectBox(patch, 0, 0, 1, 2);

  const auto* pcircle = block.At<KELPCircle>(15);
  ASSERT_NE(pcircle, nullptr);
  EXPECT_EQ(pcircle->GetSurface(), cylinder);
  KELSurParam centre;
  pcircle->GetCenterParams(centre);
  EXPECT_EQ(centre.GetU(), 1.0);
  EXPECT_EQ(centre.GetV(), 0.5);
  EXPECT_EQ(pcircle->GetRadius(), 0.25);
  ExpectLimits(pcircle, 0.0, 6.0);

  const auto* pcurve = block.At<KELPCurve>(16);
  ASSERT_NE(pcurve, nullptr);
  EXPECT_EQ(pcurve->GetSurface(), cone);
  std::vector<KELMathPoint2D> poles;
  std::vector<double> weights, knots;
  std::vector<int> mults;
  int degree = 0;
  ASSERT_TRUE(pcurve->GetSplineData(poles, weights, knots, mults, degree));
  EXPECT_EQ(degree, 1);
  ASSERT_EQ(poles.size(), 2u);
  EXPECT_EQ((std::vector<double>{poles[0].GetX(), poles[0].GetY(), poles[1].GetX(), poles[1].GetY()}),
            (std::vector<double>{0, 0.25, 1, 0.5}));
  EXPECT_TRUE(weights.empty());
  EXPECT_EQ(knots, (std::vector<double>{0, 1}));
  EXPECT_EQ(mults, (std::vector<int>{2, 2}));
  ExpectLimits(pcurve, 0.0, 1.0);

  ExpectSameBytes(block.Write(), GeometryBlock(0));
}

TEST(GoldenBytes, ModellerBlockOfVolumeAndEveryDomain) {
  ReadBlock block(TopologyBlock(4), kTopologyCount);
  ASSERT_EQ(block.status, S_OK);
  ASSERT_NE(block.factory, nullptr);
  const unsigned int types[kTopologyCount] = {Code::Point, Code::Vertex, Code::Point,  Code::Vertex, Code::Line,
                                              Code::Plane, Code::PLine,  Code::Edge,   Code::Face,   Code::Shell,
                                              Code::Volume, Code::Lump,  Code::Wire,   Code::FreeVertexDomain,
                                              Code::Body};
  for (int i = 0; i < kTopologyCount; ++i) {
    SCOPED_TRACE(i + 1);
    const KELIPYLObject* o = block.roots[static_cast<size_t>(i)];
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetTypeCode(), types[i]);
    EXPECT_EQ(o->GetPersistentTag(), 61 + i);
    EXPECT_EQ(o->GetExplicitMode(), i + 1 == kTopologyCount ? 1 : 0);
  }
  auto cell = [&](int iPlace) { return static_cast<KELCell*>(block.roots[static_cast<size_t>(iPlace) - 1]); };
  auto domain = [&](int iPlace) { return static_cast<KELDomain*>(block.roots[static_cast<size_t>(iPlace) - 1]); };

  const auto* edge = block.At<KELEdge>(8);
  ASSERT_NE(edge, nullptr);
  short orientation = 0;
  EXPECT_EQ(edge->GetCurve(&orientation), block.roots[4]);
  EXPECT_EQ(orientation, 1);
  EXPECT_EQ(edge->GetStartVertex(), cell(2));
  EXPECT_EQ(edge->GetEndVertex(), cell(4));
  ASSERT_EQ(edge->GetPCurves().size(), 1u);
  EXPECT_EQ(edge->GetPCurves()[0].Face, cell(9));
  EXPECT_EQ(edge->GetPCurves()[0].Side, -1);
  EXPECT_EQ(edge->GetPCurves()[0].PCurve, block.roots[6]);

  const auto* face = block.At<KELFace>(9);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->GetSurface(&orientation), block.roots[5]);
  EXPECT_EQ(orientation, 1);
  EXPECT_EQ(face->GetNbLoops(), 0);
  EXPECT_EQ(face->GetLyingCells(), (std::vector<KELCell*>{cell(8)}));

  const auto* volume = block.At<KELVolume>(11);
  ASSERT_NE(volume, nullptr);
  ASSERT_EQ(volume->GetNbShells(), 1);
  EXPECT_EQ(volume->GetShell(1), domain(10));
  EXPECT_EQ(volume->GetLyingCells(), (std::vector<KELCell*>{cell(2)}));

  struct DomainCase {
    int place;
    short dimension, second, third;
    std::vector<int> cells;
    std::vector<short> orientations;
  };
  for (const DomainCase& d : {DomainCase{10, 2, 1, 3, {9}, {-1}}, DomainCase{12, 3, 2, 4, {11}, {1}},
                              DomainCase{13, 1, 3, 5, {8}, {-1}}, DomainCase{14, 0, 4, 3, {2, 4}, {1, -1}}}) {
    SCOPED_TRACE(d.place);
    const KELDomain* read = domain(d.place);
    EXPECT_EQ(read->GetDimension(), d.dimension);
    EXPECT_EQ(read->GetSecondDescriptor(), d.second);
    EXPECT_EQ(read->GetThirdDescriptor(), d.third);
    ASSERT_EQ(read->GetNbCells(), static_cast<int>(d.cells.size()));
    for (size_t i = 0; i < d.cells.size(); ++i) {
      EXPECT_EQ(read->GetCell(static_cast<int>(i) + 1, &orientation), cell(d.cells[i]));
      EXPECT_EQ(orientation, d.orientations[i]);
    }
  }

  const auto* body = block.At<KELBody>(15);
  ASSERT_NE(body, nullptr);
  const std::vector<std::vector<int>> cells = {{2, 4}, {8}, {9}, {11}};
  for (int d = 0; d <= 3; ++d) {
    std::vector<KELCell*> read, expected;
    body->GetAllCells(d, read);
    for (int place : cells[static_cast<size_t>(d)]) expected.push_back(cell(place));
    EXPECT_EQ(read, expected) << d;
  }
  ASSERT_EQ(body->GetNbDomains(), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(body->GetDomain(i), domain(11 + i));
  EXPECT_TRUE(body->IsCompleted());
  EXPECT_TRUE(body->IsInModel());

  ExpectSameBytes(block.Write(), TopologyBlock(0));
}
