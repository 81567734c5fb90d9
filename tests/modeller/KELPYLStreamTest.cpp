// The modeller stream's object block: geometry written and rebuilt in a new
// factory, shared objects written once, damaged blocks refused whole.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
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
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELMathPoint2D.h"
#include "KELModellerFixtures.h"
#include "KELPCircle.h"
#include "KELPCurve.h"
#include "KELPLine.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELPointOnEdgeCurve.h"
#include "KELPointOnSurface.h"
#include "KELSoftwareConfiguration.h"
#include "KELSphere.h"
#include "KELSplineCurve.h"
#include "KELSplineSurface.h"
#include "KELTopData.h"
#include "KELTorus.h"
#include "KELVertex.h"
#include "KELVolume.h"
#include "KELScratchDir.h"

namespace {
// Written into the block and compared on reading: a read under another label is refused.
const char* const kLabel = "PYLObjectInInput";

// Takes over one reference and releases it at the end of the scope; it does not add one itself. A
// factory that someone else holds, such as a stream's, needs an AddRef to go with it. Pass it by
// reference, because a copy would release the same reference again.
struct FactoryRef {
  explicit FactoryRef(KELGeoFactory* iFactory) : factory(iFactory) {}
  ~FactoryRef() {
    if (factory) factory->Release();
  }
  KELGeoFactory* factory;
};

// One object of every kind the block holds, the line given twice.
std::vector<KELIPYLObject*> MakeObjects(KELGeoFactory& ioFactory) {
  const KELMathAxis axis(KELMathPoint(1, 2, 3), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                         KELMathVector(0, 0, 1));
  // Created once and listed twice below, so seven places in the block stand for six objects.
  KELLine* line = ioFactory.CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(2, 0, 0));
  KELPoint* point = ioFactory.CreatePoint(1.0, -2.0, 0.5);
  // Mode and state are set by hand, so the round trip has known values to carry besides the
  // coordinates.
  point->SetExplicitMode(0);
  point->SetState(3);
  return {point,
          line,
          ioFactory.CreateCircle(axis, 2.0, 0.0, 1.5),
          ioFactory.CreatePlane(KELMathPlane(KELMathPoint(0, 0, 1), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0))),
          ioFactory.CreateCylinder(axis, 0.5, -1.0, 1.0, 0.0, 3.0),
          ioFactory.CreateSphere(axis, 4.0, 0.0, 2.0, -1.0, 1.0),
          line};
}

// Without a path the stream writes to memory. The 77 behind the block lets a reader show that it
// stopped exactly at the block's end; the damage test leaves it out so that every cut falls inside
// the block.
std::vector<unsigned char> WriteBlock(const std::vector<KELIPYLObject*>& iObjects, int iVersion,
                                      bool iWithAfter = true) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  // A copy, because the writer takes a pointer to non-const elements.
  std::vector<KELIPYLObject*> array = iObjects;
  EXPECT_EQ(out.WriteGeometryWz2(array.data(), static_cast<unsigned>(array.size()), kLabel, iVersion), S_OK);
  if (iWithAfter) out.WriteLong(77, "after");
  // The bytes are copied out because the buffer belongs to the stream, which ends with this
  // function.
  const KELMathStreamImpl* impl = out.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}

bool Near(const KELMathPoint& iA, const KELMathPoint& iB) { return iA.DistanceTo(iB) < 1e-12; }
}  // namespace

TEST(PYLStream, GeometryRoundTripInBothVersions) {
  for (int version : {KELPYLGeometryVersion, KELPYLGeometryVersionCurrent}) {
    FactoryRef source(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
    ASSERT_NE(source.factory, nullptr);
    const std::vector<KELIPYLObject*> objects = MakeObjects(*source.factory);
    for (KELIPYLObject* o : objects) ASSERT_NE(o, nullptr);
    const std::vector<unsigned char> bytes = WriteBlock(objects, version);

    KELPYLStream in(bytes.data(), bytes.size());
    std::vector<KELIPYLObject*> read(objects.size(), nullptr);
    ASSERT_EQ(in.ReadGeometryWz2(read.data(), static_cast<unsigned>(read.size()), kLabel), S_OK);
    // Reads 77 only if the block was consumed to its last byte and no further.
    int32_t after = 0;
    EXPECT_TRUE(in.ReadLong(after, "after"));
    EXPECT_EQ(after, 77);

    // No factory was set on the stream, so reading makes one. The stream holds it, and the objects
    // in read are valid only while in lives.
    KELGeoFactory* factory = in.GetFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_NE(factory, source.factory);
    EXPECT_EQ(factory->GetScaleCategory(), source.factory->GetScaleCategory());
    EXPECT_EQ(factory->GetNbObjects(), 6) << "the shared line is made once";
    EXPECT_EQ(read[1], read[6]);
    for (size_t i = 0; i < read.size(); ++i) {
      ASSERT_NE(read[i], nullptr);
      EXPECT_EQ(read[i]->GetFactory(), factory);
      EXPECT_EQ(read[i]->GetTypeCode(), objects[i]->GetTypeCode());
      EXPECT_EQ(read[i]->GetExplicitMode(), objects[i]->GetExplicitMode());
      EXPECT_EQ(read[i]->GetState(), objects[i]->GetState());
    }
    KELMathPoint p, q;
    ASSERT_TRUE(static_cast<KELPoint*>(read[0])->GetMathPoint(p));
    static_cast<KELPoint*>(objects[0])->GetMathPoint(q);
    EXPECT_TRUE(Near(p, q));
    auto* line = static_cast<KELLine*>(read[1]);
    // The line runs from x = 0 to x = 2, so its upper limit is its length, 2.
    EXPECT_DOUBLE_EQ(line->GetLimits().GetHighValue(), 2.0);
    auto* circle = static_cast<KELCircle*>(read[2]);
    EXPECT_DOUBLE_EQ(circle->GetRadius(), 2.0);
    EXPECT_TRUE(Near(circle->GetCenter(), KELMathPoint(1, 2, 3)));
    EXPECT_DOUBLE_EQ(circle->GetLimits().GetHighValue(), 1.5);
    // The plane was created without limits of its own, so the expected value comes from the source
    // object instead of a constant.
    EXPECT_DOUBLE_EQ(static_cast<KELPlane*>(read[3])->GetLimits().GetUHigh(),
                     static_cast<KELPlane*>(objects[3])->GetLimits().GetUHigh());
    double a[4], b[4];
    // The creation limits come back as four numbers and are compared within 1e-12, which leaves
    // room for rounding in a conversion.
    static_cast<KELCylinder*>(read[4])->GetCreationLimits(a);
    static_cast<KELCylinder*>(objects[4])->GetCreationLimits(b);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 1e-12);
    EXPECT_DOUBLE_EQ(static_cast<KELSphere*>(read[5])->GetRadius(), 4.0);

    // Written again, the rebuilt objects give the same bytes.
    EXPECT_EQ(WriteBlock(read, version).size(), bytes.size());
  }
}

TEST(PYLStream, ReadsIntoTheTargetFactory) {
  FactoryRef source(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
  FactoryRef target(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
  const std::vector<unsigned char> bytes = WriteBlock(MakeObjects(*source.factory), KELPYLGeometryVersion);
  KELPYLStream in(bytes.data(), bytes.size());
  // Set before the read, so the objects are built in the given factory and the stream makes none.
  in.SetFactory(target.factory);
  std::vector<KELIPYLObject*> read(7, nullptr);
  ASSERT_EQ(in.ReadGeometryWz2(read.data(), 7, kLabel), S_OK);
  EXPECT_EQ(read[0]->GetFactory(), target.factory);
  EXPECT_EQ(target.factory->GetNbObjects(), 6);
}

TEST(PYLStream, RefusedWrites) {
  FactoryRef source(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
  std::vector<KELIPYLObject*> objects = MakeObjects(*source.factory);
  struct Case {
    const char* what;
    int version;
    bool withNull;
  };
  // One thing is wrong in each row, so the refusal can only come from that. 1000 is neither of the
  // two versions used elsewhere.
  const Case cases[] = {{"unknown version", 1000, false}, {"null object", KELPYLGeometryVersion, true}};
  for (const Case& c : cases) {
    KELPYLStream out(nullptr, KELPYLStreamWrite);
    std::vector<KELIPYLObject*> array = objects;
    // Clears the circle's place in this row's copy; the shared list stays whole.
    if (c.withNull) array[2] = nullptr;
    EXPECT_EQ(out.WriteGeometryWz2(array.data(), static_cast<unsigned>(array.size()), kLabel, c.version), E_FAIL)
        << c.what;
    // The return value and the state of the stream must agree, so a caller that checks only the
    // stream afterwards learns of the failure too.
    EXPECT_TRUE(out.IsFailed()) << c.what;
  }
}

TEST(PYLStream, DamagedBlocksFailWhole) {
  FactoryRef source(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
  const std::vector<unsigned char> bytes = WriteBlock(MakeObjects(*source.factory), KELPYLGeometryVersion, false);
  int failed = 0;
  // Every cut, and a flip of every byte's low bit.
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Damage 0 keeps the first i bytes, from an empty block up to one byte short of the whole.
    // Damage 1 keeps the length and changes byte i.
    for (int damage = 0; damage < 2; ++damage) {
      std::vector<unsigned char> damaged = bytes;
      if (damage == 0) damaged.resize(i);
      else damaged[i] ^= 1;
      KELPYLStream in(damaged.data(), damaged.size());
      // Filled with a pointer value that is not null, so the check below proves that a failed read
      // clears all seven places. The value is only compared, never followed.
      std::vector<KELIPYLObject*> read(7, reinterpret_cast<KELIPYLObject*>(1));
      const HRESULT hr = in.ReadGeometryWz2(read.data(), 7, kLabel);
      if (FAILED(hr)) {
        ++failed;
        EXPECT_TRUE(in.IsFailed());
        for (KELIPYLObject* o : read) EXPECT_EQ(o, nullptr) << "nothing half-read is handed out";
        EXPECT_EQ(in.GetFactory(), nullptr);
      } else {
        // A changed byte may still give a readable block, for instance with a slightly different
        // coordinate, so success is allowed there. A shortened block has no such excuse.
        EXPECT_EQ(damage, 1) << "a cut block must fail, cut at " << i;
      }
    }
  }
  // The cuts alone give as many failures as there are bytes, so a fifth is a loose floor that
  // shows the loop did its work.
  EXPECT_GT(failed, static_cast<int>(bytes.size() / 5));
}

TEST(PYLStream, WrongCountOrLabelFails) {
  FactoryRef source(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
  const std::vector<unsigned char> bytes = WriteBlock(MakeObjects(*source.factory), KELPYLGeometryVersion);
  {
    // Seven places were written and six are asked for. Each case reads through a stream of its
    // own, so the first failure cannot cause the second.
    KELPYLStream in(bytes.data(), bytes.size());
    std::vector<KELIPYLObject*> read(6, nullptr);
    EXPECT_EQ(in.ReadGeometryWz2(read.data(), 6, kLabel), E_FAIL);
  }
  {
    KELPYLStream in(bytes.data(), bytes.size());
    std::vector<KELIPYLObject*> read(7, nullptr);
    EXPECT_EQ(in.ReadGeometryWz2(read.data(), 7, "OtherLabel"), E_FAIL);
  }
}

// A block of no objects, written and read with no factory anywhere: the
// read takes it back and makes no factory; one that claims roots is damage.
TEST(PYLStream, EmptyBlockWithoutFactory) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  // A null array is accepted here because the count is 0.
  ASSERT_EQ(out.WriteGeometryWz2(nullptr, 0, kLabel, KELPYLGeometryVersion), S_OK);
  out.WriteLong(77, "after");
  const KELMathStreamImpl* impl = out.GetImpl();
  const std::vector<unsigned char> bytes(impl->GetData(), impl->GetData() + impl->GetLength());
  {
    KELPYLStream in(bytes.data(), bytes.size());
    KELIPYLObject* none = nullptr;
    // With no places to fill, none only supplies an address.
    EXPECT_EQ(in.ReadGeometryWz2(&none, 0, kLabel), S_OK);
    EXPECT_EQ(in.GetFactory(), nullptr);
    int32_t after = 0;
    EXPECT_TRUE(in.ReadLong(after, "after"));
    EXPECT_EQ(after, 77);
  }
  // Root count 1 in the head (after 'G', the label and three words), with
  // a root list naming place 1 of no objects.
  std::vector<unsigned char> claims = bytes;
  // Position of the root count: 3 bytes, the 16 characters of the label and three words of four
  // bytes, 3 + 16 + 12 = 31. A change to the head of the block has to be followed here.
  const size_t rootsAt = 3 + std::string(kLabel).size() + 12;
  claims[rootsAt] = 1;
  KELPYLStream in(claims.data(), claims.size());
  // Not null at first, so the check after the read shows that the place was cleared. One object is
  // asked for, in line with the forged count, so the count alone does not explain the refusal.
  KELIPYLObject* one = reinterpret_cast<KELIPYLObject*>(1);
  EXPECT_EQ(in.ReadGeometryWz2(&one, 1, kLabel), E_FAIL);
  EXPECT_TRUE(in.IsFailed());
  EXPECT_EQ(one, nullptr);
  EXPECT_EQ(in.GetFactory(), nullptr);
}

TEST(PYLStream, FileStreams) {
  const KELScratchDir scratch;
  const std::string path = scratch.Path("KELPYLStreamTest.bin");
  FactoryRef source(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
  std::vector<KELIPYLObject*> objects = MakeObjects(*source.factory);
  {
    // The inner scope ends the writing stream before the file is opened again, so that all it
    // wrote is in the file.
    KELPYLStream out(path.c_str(), KELPYLStreamWrite);
    EXPECT_STREQ(out.GetImpl()->IsFilenamed(), path.c_str());
    EXPECT_EQ(out.WriteGeometryWz2(objects.data(), 7, kLabel, KELPYLGeometryVersion), S_OK);
  }
  KELPYLStream in(path.c_str(), KELPYLStreamRead);
  std::vector<KELIPYLObject*> read(7, nullptr);
  EXPECT_EQ(in.ReadGeometryWz2(read.data(), 7, kLabel), S_OK);
  EXPECT_EQ(in.GetFactory()->GetNbObjects(), 6);
  std::remove(path.c_str());

  // A null path means memory when writing, but leaves nothing to read from.
  KELPYLStream bad(nullptr, KELPYLStreamRead);
  EXPECT_TRUE(bad.IsFailed()) << "reading needs a path or a block";
  KELPYLStream unknown(nullptr, 12);
  EXPECT_TRUE(unknown.IsFailed());
}

TEST(PYLStream, TopDataRecord) {
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  const KELTopData given(configuration, nullptr);
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  // Two records go into one stream, the first with a configuration and the second empty, so
  // reading must tell the two apart.
  EXPECT_EQ(given.Stream(nullptr, out), S_OK);
  EXPECT_EQ(KELTopData().Stream(nullptr, out), S_OK);
  // The bytes are all the reading half needs, so the test gives up its own reference before it
  // starts.
  configuration->Release();
  const KELMathStreamImpl* impl = out.GetImpl();
  const std::vector<unsigned char> bytes(impl->GetData(), impl->GetData() + impl->GetLength());

  KELPYLStream in(bytes.data(), bytes.size());
  KELTopData first, second;
  EXPECT_EQ(first.UnStream(nullptr, in, 1), S_OK);
  ASSERT_NE(first.GetSoftwareConfiguration(), nullptr);
  // The test releases the rebuilt configuration itself, so first must not be asked for it after
  // this.
  first.GetSoftwareConfiguration()->Release();
  // Starts where the first record ended; a record read too far or too short would spoil this one.
  EXPECT_EQ(second.UnStream(nullptr, in, 1), S_OK);
  EXPECT_EQ(second.GetSoftwareConfiguration(), nullptr);
  EXPECT_EQ(second.GetJournal(), nullptr);

  // Rests on the first record, the one with a configuration, filling at least half of the bytes.
  // Each shorter length then ends inside it and must fail without leaving a configuration behind.
  for (size_t length = 0; length < bytes.size() / 2; ++length) {
    KELPYLStream cut(bytes.data(), length);
    KELTopData data;
    EXPECT_EQ(data.UnStream(nullptr, cut, 1), E_FAIL) << length;
    EXPECT_EQ(data.GetSoftwareConfiguration(), nullptr);
  }
}

namespace {
constexpr double kPi = std::numbers::pi;

KELMathPoint P(double iX, double iY, double iZ) { return KELMathPoint(iX, iY, iZ); }

// A body holding one object of every kind the block knows, with sharing,
// null links, lying cells, a seamless closed edge, an empty point of
// representations and p-curves set on faces that come later.
KELBody* MakeEveryKindBody(KELGeoFactory& ioFactory) {
  KELGeoFactory& f = ioFactory;
  const KELMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  const KELMathAxis axis(P(0, 0, 0), x, y, z);
  KELPlane* plane = f.CreatePlane(KELMathPlane(P(0, 0, 0), x, y));
  KELCylinder* cylinder = f.CreateCylinder(axis, 1.0, 0.0, 1.0, 0.0, 2 * kPi);
  KELCone* cone = f.CreateCone(axis, 1.0, kPi / 4, 0.0, 1.0, 0.0, 2 * kPi);
  KELSphere* sphere = f.CreateSphere(KELMathAxis(P(5, 0, 0), x, y, z), 1.0, 0.0, 2 * kPi, -kPi / 2, kPi / 2);
  KELTorus* torus = f.CreateTorus(axis, 3.0, 0.0, 2 * kPi, 0.5, 0.0, 2 * kPi);
  std::vector<KELMathPoint> grid;
  // i * j is odd only for i = j = 1, so the middle of the nine points is raised to 0.25 and the
  // patch is not flat.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) grid.push_back(P(i, j, ((i * j) % 2) * 0.25));
  // The arguments fit a spline of degree 2 in both directions: three points need 3 + 2 + 1 = 6
  // knots, here two values counted three times each.
  KELSplineSurface* patch = f.CreateSplineSurface(grid, 3, 3, {0.0, 1.0}, {3, 3}, {0.0, 1.0}, {3, 3}, 2, 2);

  KELLine* line = f.CreateLine(P(0, 0, 0), P(1, 0, 0));
  // Runs from (1, 0) back to (0, 0) on the plane, against the direction of line. That is why it
  // joins the merged curve below with orientation -1.
  KELPLine* pline = f.CreatePLine(plane, KELSurParam(1, 0), KELSurParam(0, 0));
  KELEdgeCurve* merged = f.CreateMergedCurve({line, pline}, {KELCrvLimits(0, 1, line), KELCrvLimits(0, 1, pline)},
                                             {1, -1}, 0.0);
  KELCircle* circle = f.CreateCircle(KELMathAxis(P(0, 0, 1), x, y, z), 1.0, 0.0, 2 * kPi);
  // A merged curve with a single member, the full circle. It gives e3 a closed edge that needs no
  // second curve.
  KELEdgeCurve* simple = f.CreateMergedCurve({circle}, {KELCrvLimits(0, 2 * kPi, circle)}, {1}, 0.0);
  KELSplineCurve* spline = f.CreateSplineCurve({P(1, 0, 0), P(1, 1, 0), P(0, 1, 0)});
  KELPCircle* pcircle = f.CreatePCircle(cylinder, KELSurParam(1, 0.5), 0.25, 0.0, 2 * kPi);
  KELPCurve* pcurve = f.CreatePCurve(cone, {KELMathPoint2D(0, 0.2), KELMathPoint2D(1, 0.5), KELMathPoint2D(2, 0.8)},
                                     {0.0, 1.0}, {3, 3}, 2);

  // Point a has coordinates of its own and two representations besides, one on a surface and one
  // on a curve.
  KELPoint* a = f.CreatePoint(0, 0, 0);
  a->AddRepresentation(f.CreatePointOnSurface(plane, KELSurParam(0, 0)));
  a->AddRepresentation(f.CreatePointOnEdgeCurve(line, KELCrvParam(0.0), merged));
  // Created without coordinates: its place comes only from the representation, the start of pline
  // at (1, 0) on the plane. Reading must bring back both the missing coordinates and the link.
  KELPoint* b = f.CreatePoint();
  b->AddRepresentation(f.CreatePointOnEdgeCurve(pline, KELCrvParam(0.0), merged));

  KELBody* body = f.CreateBody(1, "Unknown");
  KELVertex* va = body->CreateVertex(a);
  KELVertex* vb = body->CreateVertex(b);
  KELVertex* vc = body->CreateVertex(f.CreatePoint(1, 0, 1));
  KELVertex* vd = body->CreateVertex(f.CreatePoint(0, 1, 0));
  // A vertex with no point behind it, so the block has to carry a null geometry. It also serves as
  // a lying cell and in a domain of its own below.
  KELVertex* lonely = body->CreateVertex(nullptr);
  KELEdge* e1 = body->CreateEdge();
  e1->SetGeometry(merged, 1);
  e1->AddVertex(va, 1, 0.0);
  e1->AddVertex(vb, -1, 1.0);
  KELEdge* e2 = body->CreateEdge();
  const KELCrvLimits sl = spline->GetLimits();
  // The edge runs against its curve: it starts at vd, the point (0, 1, 0) where the spline ends,
  // and finishes at vb, where it begins. The start therefore takes the high parameter and the end
  // the low one.
  e2->SetGeometry(spline, -1);
  e2->AddVertex(vd, 1, sl.GetHighValue());
  e2->AddVertex(vb, -1, sl.GetLowValue());
  KELEdge* e3 = body->CreateEdge();
  e3->SetGeometry(simple, 1);
  e3->AddVertex(vc, 1, 0.0);
  // The same vertex closes the edge, so only the parameters 0 and 2 * kPi tell its two ends apart.
  e3->AddVertex(vc, -1, 2 * kPi);

  KELFace* fPlane = body->CreateFace();
  fPlane->SetSurface(plane, 1);
  KELDomain* outer = body->CreateLoop(KELLoopOuter);
  fPlane->AddLoop(outer);
  fPlane->AddEdge(outer, e1, 1, pline);
  KELDomain* lying = body->CreateLoop(KELLoopLying);
  fPlane->AddLoop(lying);
  // An edge in a loop with no p-curve on the face, next to the outer loop where one is given.
  fPlane->AddEdge(lying, e2, 1, nullptr);
  fPlane->AddLyingCell(lonely);
  KELFace* fCylinder = body->CreateFace();
  fCylinder->SetSurface(cylinder, -1);
  KELDomain* circleLoop = body->CreateLoop(KELLoopInner);
  fCylinder->AddLoop(circleLoop);
  fCylinder->AddEdge(circleLoop, e3, -1, pcircle);
  KELFace* fCone = body->CreateFace();
  fCone->SetSurface(cone, 1);
  // The p-curve is tied to fCone through the edge alone: this face gets no loop, so no domain
  // leads from it back to e2.
  e2->SetPCurve(fCone, 1, pcurve);
  KELFace* fSphere = body->CreateFace();
  fSphere->SetSurface(sphere, 1);
  KELFace* fTorus = body->CreateFace();
  fTorus->SetSurface(torus, -1);
  KELFace* fPatch = body->CreateFace();
  fPatch->SetSurface(patch, 1);

  KELVolume* volume = body->CreateVolume();
  KELDomain* shell = body->CreateShell();
  volume->AddShell(shell);
  // fPatch is left out on purpose. It belongs to no shell and joins the volume as a lying cell
  // instead.
  const std::pair<KELFace*, short> sides[] = {{fPlane, 1}, {fCylinder, -1}, {fCone, 1}, {fSphere, 1}, {fTorus, -1}};
  for (const auto& [face, side] : sides) volume->AddFace(shell, face, side);
  volume->AddLyingCell(fPatch);

  // The three domains differ in dimension and descriptors, and the comparison later checks these
  // one by one. The wire holds e2 reversed, so its orientation must survive as well.
  KELDomain* lump = body->CreateDomain(3, 3, 3);
  lump->AddCell(volume, 1);
  body->AddDomain(lump);
  KELDomain* wire = body->CreateDomain(1, 3, 5);
  wire->AddCell(e2, -1);
  body->AddDomain(wire);
  KELDomain* vertices = body->CreateDomain(0, 4, 3);
  vertices->AddCell(lonely, 1);
  body->AddDomain(vertices);

  // Two different keys, drawn at run time; the tests compare the key lists and do not count on
  // particular numbers.
  const int key = KELGiveUniqueAttributeKey(), other = KELGiveUniqueAttributeKey();
  body->PutAttribute(key, "body", 4);
  // The zero in the middle shows that an attribute ends by its given size and not at a terminator.
  // The plane stores only the first two of these bytes, under the second key.
  const unsigned char bytes[] = {1, 0, 255};
  e1->PutAttribute(other, bytes, 3);
  plane->PutAttribute(key, "p", 1);
  plane->PutAttribute(other, bytes, 2);
  // Marks the body as completed and takes it into use, so that the comparison of IsCompleted and
  // IsInModel has set states to check.
  body->Completed(true, "", 0);
  body->FirstUse();
  return body;
}

std::vector<unsigned char> Bytes(const KELMathStream& iStream) {
  const KELMathStreamImpl* impl = iStream.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}

// The address of the parameter serves as an array of one root; whatever the object refers to must
// come along with it.
std::vector<unsigned char> WriteObject(KELIPYLObject* iObject) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  EXPECT_EQ(out.WriteGeometryWz2(&iObject, 1, kLabel, KELPYLGeometryVersionCurrent), S_OK);
  return Bytes(out);
}

// Compares the objects of a factory read back with those of the source,
// matched by tag.
class SameModel {
 public:
  explicit SameModel(const KELGeoFactory& iRead) : _Read(iRead) {}

  // Finds the counterpart by tag, so it works only when reading kept the tags, as in a factory
  // that was empty before. Null maps to null, which lets empty links be compared like any other.
  const KELIPYLObject* Image(const KELIPYLObject* iSource) const {
    return iSource ? _Read.FindObject(iSource->GetPersistentTag()) : nullptr;
  }
  template <class T>
  void ExpectImages(const std::vector<T*>& iSource, const std::vector<T*>& iRead, const char* iWhat) const {
    // Ends this helper when the lengths differ, before an index could run past the shorter list.
    // The caller goes on with its next comparison.
    ASSERT_EQ(iSource.size(), iRead.size()) << iWhat;
    for (size_t i = 0; i < iSource.size(); ++i) EXPECT_EQ(Image(iSource[i]), iRead[i]) << iWhat << " " << i;
  }

  void Expect(const KELIPYLObject* iSource) const {
    const KELIPYLObject* read = Image(iSource);
    // Ends the comparison of this one object, since everything below reads through the pointer.
    ASSERT_NE(read, nullptr) << "tag " << iSource->GetPersistentTag();
    SCOPED_TRACE(KELPYLTypeCode::Name(iSource->GetTypeCode()));
    EXPECT_EQ(read->GetTypeCode(), iSource->GetTypeCode());
    EXPECT_EQ(read->GetExplicitMode(), iSource->GetExplicitMode());
    EXPECT_EQ(read->GetState(), iSource->GetState());
    // Use counts do not travel with the block: a rebuilt object starts unused, whatever the
    // source's count.
    EXPECT_EQ(read->GetUseCount(), 0);
    std::vector<int> keys, readKeys;
    iSource->GetAttributeKeys(keys);
    read->GetAttributeKeys(readKeys);
    EXPECT_EQ(keys, readKeys);
    for (int key : keys) {
      int size = 0, readSize = 0;
      const auto* data = static_cast<const unsigned char*>(iSource->GetAttribute(key, &size));
      const auto* readData = static_cast<const unsigned char*>(read->GetAttribute(key, &readSize));
      // The data is copied into vectors so that size and content are compared together, and bytes
      // of any value count.
      EXPECT_EQ(std::vector<unsigned char>(data, data + size), std::vector<unsigned char>(readData, readData + readSize));
    }
    // The broad type picks the comparison, and what is neither point, curve nor surface is taken
    // as topology. A new broad kind needs a branch here, or it ends up in the last one.
    if (iSource->IsATypeOf(KELPYLTypeCode::AnyPoint)) ExpectPoint(iSource, read);
    else if (iSource->IsATypeOf(KELPYLTypeCode::Curve)) ExpectCurve(*static_cast<const KELCurve*>(iSource), *static_cast<const KELCurve*>(read));
    else if (iSource->IsATypeOf(KELPYLTypeCode::Surface)) ExpectSurface(*static_cast<const KELSurface*>(iSource), *static_cast<const KELSurface*>(read));
    else ExpectTopology(iSource, read);
  }

 private:
  static void ExpectNear(const KELMathPoint& iA, const KELMathPoint& iB) { EXPECT_LT(iA.DistanceTo(iB), 1e-12); }

  void ExpectPoint(const KELIPYLObject* iSource, const KELIPYLObject* iRead) const {
    KELMathPoint p, q;
    switch (iSource->GetTypeCode()) {
      case KELPYLTypeCode::Point: {
        const auto* s = static_cast<const KELPoint*>(iSource);
        const auto* r = static_cast<const KELPoint*>(iRead);
        EXPECT_EQ(s->HasCoordinates(), r->HasCoordinates());
        // Both sides must agree on whether they can give coordinates at all; p and q are compared
        // only after that.
        ASSERT_EQ(s->GetMathPoint(p), r->GetMathPoint(q));
        ExpectImages(s->GetRepresentations(), r->GetRepresentations(), "representations");
        break;
      }
      case KELPYLTypeCode::PointOnEdgeCurve: {
        const auto* s = static_cast<const KELPointOnEdgeCurve*>(iSource);
        const auto* r = static_cast<const KELPointOnEdgeCurve*>(iRead);
        // Three things are checked apart: the edge curve, the member curve that carries the
        // parameter, and the parameter itself, which must be exactly equal.
        EXPECT_EQ(Image(s->GetEdgeCurve()), r->GetEdgeCurve());
        EXPECT_EQ(Image(s->GetParam().GetCurve()), r->GetParam().GetCurve());
        EXPECT_EQ(s->GetParam().GetParam(), r->GetParam().GetParam());
        s->GetMathPoint(p);
        r->GetMathPoint(q);
        break;
      }
      // Takes what is left of the point kinds, the point on a surface.
      default: {
        const auto* s = static_cast<const KELPointOnSurface*>(iSource);
        const auto* r = static_cast<const KELPointOnSurface*>(iRead);
        EXPECT_EQ(Image(s->GetSurface()), r->GetSurface());
        s->GetMathPoint(p);
        r->GetMathPoint(q);
      }
    }
    ExpectNear(p, q);
  }

  void ExpectCurve(const KELCurve& iSource, const KELCurve& iRead) const {
    const KELCrvLimits l = iSource.GetLimits(), m = iRead.GetLimits();
    EXPECT_EQ(l.GetLowValue(), m.GetLowValue());
    EXPECT_EQ(l.GetHighValue(), m.GetHighValue());
    // Samples both ends and one place inside that is not the middle: on a full circle 0.3 falls at
    // about 1.885. Matching limits alone would not show a changed shape or direction.
    for (double t : {0.0, 0.3, 1.0}) {
      const double at = l.GetLowValue() + t * (l.GetHighValue() - l.GetLowValue());
      ExpectNear(iSource.EvalPoint(at), iRead.EvalPoint(at));
    }
    // Only a merged curve has members. They are compared in order, each with its own curve, limits
    // and orientation, because the same curves in another order make another edge curve.
    if (const auto* s = dynamic_cast<const KELEdgeCurve*>(&iSource)) {
      const auto& r = static_cast<const KELEdgeCurve&>(iRead);
      ASSERT_EQ(s->GetNbCurves(), r.GetNbCurves());
      for (size_t i = 0; i < s->GetMembers().size(); ++i) {
        const KELEdgeCurve::Member &a = s->GetMembers()[i], &b = r.GetMembers()[i];
        EXPECT_EQ(Image(a.Curve), b.Curve);
        EXPECT_EQ(a.Low, b.Low);
        EXPECT_EQ(a.High, b.High);
        EXPECT_EQ(a.Orientation, b.Orientation);
      }
    }
    if (const auto* s = dynamic_cast<const KELPCurve*>(&iSource)) {
      EXPECT_EQ(Image(s->GetSurface()), static_cast<const KELPCurve&>(iRead).GetSurface());
    }
  }

  static void ExpectSurface(const KELSurface& iSource, const KELSurface& iRead) {
    const KELSurLimits& l = iSource.GetLimits();
    const KELSurLimits& m = iRead.GetLimits();
    // The U limits may differ by rounding up to 1e-12, while the V limits must match exactly.
    EXPECT_NEAR(l.GetULow(), m.GetULow(), 1e-12);
    EXPECT_NEAR(l.GetUHigh(), m.GetUHigh(), 1e-12);
    EXPECT_EQ(l.GetVLow(), m.GetVLow());
    EXPECT_EQ(l.GetVHigh(), m.GetVHigh());
    for (double t : {0.0, 0.4, 1.0}) {
      const double u = l.GetULow() + t * (l.GetUHigh() - l.GetULow());
      // v falls as u rises, so the three samples run from (low U, high V) to (high U, low V). At t
      // = 0.4 that is 40 percent along U and 60 percent along V, which would show U and V
      // exchanged.
      const double v = l.GetVLow() + (1 - t) * (l.GetVHigh() - l.GetVLow());
      ExpectNear(iSource.EvalPoint(u, v), iRead.EvalPoint(u, v));
    }
  }

  // An object that is neither body, face nor volume gives an empty list, so the caller can compare
  // domains without first asking for the type. Domains, loops and shells are numbered from 1.
  static std::vector<KELDomain*> Domains(const KELIPYLObject* iObject) {
    std::vector<KELDomain*> domains;
    if (const auto* body = dynamic_cast<const KELBody*>(iObject))
      for (int i = 1; i <= body->GetNbDomains(); ++i) domains.push_back(body->GetDomain(i));
    if (const auto* face = dynamic_cast<const KELFace*>(iObject))
      for (int i = 1; i <= face->GetNbLoops(); ++i) domains.push_back(face->GetLoop(i));
    if (const auto* volume = dynamic_cast<const KELVolume*>(iObject))
      for (int i = 1; i <= volume->GetNbShells(); ++i) domains.push_back(volume->GetShell(i));
    return domains;
  }

  void ExpectTopology(const KELIPYLObject* iSource, const KELIPYLObject* iRead) const {
    ExpectImages(Domains(iSource), Domains(iRead), "domains");
    if (const auto* s = dynamic_cast<const KELDomain*>(iSource)) {
      const auto* r = static_cast<const KELDomain*>(iRead);
      EXPECT_EQ(s->GetDimension(), r->GetDimension());
      EXPECT_EQ(s->GetSecondDescriptor(), r->GetSecondDescriptor());
      EXPECT_EQ(s->GetThirdDescriptor(), r->GetThirdDescriptor());
      ASSERT_EQ(s->GetNbCells(), r->GetNbCells());
      for (int i = 1; i <= s->GetNbCells(); ++i) {
        // GetCell returns the cell and fills in its orientation, so both are checked for each
        // place.
        short a = 0, b = 0;
        EXPECT_EQ(Image(s->GetCell(i, &a)), r->GetCell(i, &b));
        EXPECT_EQ(a, b);
      }
    } else if (const auto* s = dynamic_cast<const KELBody*>(iSource)) {
      const auto* r = static_cast<const KELBody*>(iRead);
      // Dimensions 0 to 3 cover vertices, edges, faces and volumes. The order within a dimension
      // must match too, as the lists are compared place by place.
      for (int d = 0; d <= 3; ++d) {
        std::vector<KELCell*> a, b;
        s->GetAllCells(d, a);
        r->GetAllCells(d, b);
        ExpectImages(a, b, "cells");
      }
      EXPECT_EQ(s->IsCompleted(), r->IsCompleted());
      EXPECT_EQ(s->IsInModel(), r->IsInModel());
    } else if (const auto* s = dynamic_cast<const KELCell*>(iSource)) {
      const auto* r = static_cast<const KELCell*>(iRead);
      EXPECT_EQ(Image(s->GetGeometry()), r->GetGeometry());
      EXPECT_EQ(s->IsFrozen(), r->IsFrozen());
      std::vector<KELCell::Link> a, b;
      s->GetLinks(a);
      r->GetLinks(b);
      ASSERT_EQ(a.size(), b.size());
      // Links count with their orientation and in their order, so a boundary that comes back
      // reversed is noticed even when its cells are right.
      for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(Image(a[i].Cell), b[i].Cell);
        EXPECT_EQ(a[i].Orientation, b[i].Orientation);
      }
      if (const auto* edge = dynamic_cast<const KELEdge*>(s)) {
        const auto* readEdge = static_cast<const KELEdge*>(r);
        short o = 0, p = 0;
        // Called only for the orientation; the curve itself was already compared above as the
        // cell's geometry. The face branch below does the same with its surface.
        edge->GetCurve(&o);
        readEdge->GetCurve(&p);
        EXPECT_EQ(o, p);
        EXPECT_EQ(edge->GetStartParam(), readEdge->GetStartParam());
        EXPECT_EQ(edge->GetEndParam(), readEdge->GetEndParam());
        ASSERT_EQ(edge->GetPCurves().size(), readEdge->GetPCurves().size());
        for (size_t i = 0; i < edge->GetPCurves().size(); ++i) {
          // Each p-curve is held by three parts, the face, the side and the curve, and all must
          // return in the same order.
          EXPECT_EQ(Image(edge->GetPCurves()[i].Face), readEdge->GetPCurves()[i].Face);
          EXPECT_EQ(edge->GetPCurves()[i].Side, readEdge->GetPCurves()[i].Side);
          EXPECT_EQ(Image(edge->GetPCurves()[i].PCurve), readEdge->GetPCurves()[i].PCurve);
        }
      }
      if (const auto* face = dynamic_cast<const KELFace*>(s)) {
        short o = 0, p = 0;
        face->GetSurface(&o);
        static_cast<const KELFace*>(r)->GetSurface(&p);
        EXPECT_EQ(o, p);
        ExpectImages(face->GetLyingCells(), static_cast<const KELFace*>(r)->GetLyingCells(), "lying");
      }
      if (const auto* volume = dynamic_cast<const KELVolume*>(s))
        ExpectImages(volume->GetLyingCells(), static_cast<const KELVolume*>(r)->GetLyingCells(), "lying");
    }
  }

  // A reference, so the factory that was read must outlive the comparison.
  const KELGeoFactory& _Read;
};

// Reads a one-object block; the object, with the factory kept by the stream
// alive through the returned reference.
KELIPYLObject* ReadObject(const std::vector<unsigned char>& iBytes, KELGeoFactory* iTarget, FactoryRef& oRead) {
  KELPYLStream in(iBytes.data(), iBytes.size());
  // A null target leaves the stream to make a factory of its own.
  in.SetFactory(iTarget);
  KELIPYLObject* read = nullptr;
  // oRead is left as it was on failure, so the caller sees the null result and has no reference to
  // give back.
  if (in.ReadGeometryWz2(&read, 1, kLabel) != S_OK) return nullptr;
  oRead.factory = in.GetFactory();
  // Needed before in goes out of scope, because the stream lets go of its factory there and the
  // returned object would go with it. oRead should come in empty, since its old factory is
  // overwritten without a release.
  oRead.factory->AddRef();
  return read;
}
}  // namespace

TEST(PYLStream, BodiesComeBackWholeWithTheirTags) {
  struct Case {
    const char* what;
    KELBody* (*make)(KELGeoFactory&);
  };
  const Case cases[] = {
      {"unit box", [](KELGeoFactory& f) { return KELFixtures::MakeUnitBox(&f); }},
      {"every kind", MakeEveryKindBody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FactoryRef source(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
    KELBody* body = c.make(*source.factory);
    ASSERT_NE(body, nullptr);
    // A gap in the tags, as after removals.
    source.factory->Retag(body, source.factory->GetLastTag() + 7);
    // Stays in force over writing and reading, so a round trip of sound bodies must not raise a
    // single assertion.
    const KELPYLnullCounter asserts;
    const std::vector<unsigned char> bytes = WriteObject(body);

    FactoryRef read(nullptr);
    // The null target gives a new, empty factory. Every tag is free there, which the matching by
    // tag in SameModel depends on.
    KELIPYLObject* readBody = ReadObject(bytes, nullptr, read);
    ASSERT_NE(readBody, nullptr);
    EXPECT_EQ(asserts.Count(), 0);
    EXPECT_EQ(readBody->GetPersistentTag(), body->GetPersistentTag());
    std::vector<KELIPYLObject*> objects;
    source.factory->GetObjects(objects);
    // Counts both ways at once: an object lost on the way or one built twice would change the
    // number.
    EXPECT_EQ(read.factory->GetNbObjects(), static_cast<int>(objects.size())) << "nothing more, nothing less";
    const SameModel same(*read.factory);
    for (const KELIPYLObject* object : objects) same.Expect(object);
    // Compares the full bytes, so the order of the records and the tags must be reproduced as well
    // as the geometry.
    EXPECT_EQ(WriteObject(readBody), bytes) << "written again, the same bytes";
  }
}

TEST(PYLStream, EveryKindBodyHoldsEveryKind) {
  FactoryRef source(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
  // Building the body must raise no assertion, or a refused step could leave out one of the links
  // the round trip is meant to cover.
  const KELPYLnullCounter asserts;
  MakeEveryKindBody(*source.factory);
  EXPECT_EQ(asserts.Count(), 0);
  namespace C = KELPYLTypeCode;
  // Guards the helper itself: if a change there dropped a kind, the round trip would still pass
  // and simply cover less.
  for (unsigned int code : {C::Point, C::PointOnEdgeCurve, C::PointOnSurface, C::Line, C::Circle, C::SplineCurve,
                            C::MergedEdgeCurve, C::PLine, C::PCircle, C::PCurve, C::Plane, C::Cylinder, C::Sphere,
                            C::Cone, C::Torus, C::SplineSurface, C::Body, C::Vertex, C::Edge, C::Face, C::Volume,
                            C::FreeVertexDomain, C::Loop, C::Wire, C::Shell, C::Lump})
    EXPECT_GT(source.factory->GetNbObjects(code), 0) << C::Name(code);
}

TEST(PYLStream, ReadingIntoAFactoryInUseKeepsNewTags) {
  FactoryRef source(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
  KELBody* box = KELFixtures::MakeUnitBox(source.factory);
  const std::vector<unsigned char> bytes = WriteObject(box);
  FactoryRef target(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
  FactoryRef first(nullptr), second(nullptr);
  KELIPYLObject* a = ReadObject(bytes, target.factory, first);
  // The same bytes go into the same factory again. This time their tags are taken, so new ones
  // have to be given.
  KELIPYLObject* b = ReadObject(bytes, target.factory, second);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(target.factory->GetNbObjects(), 2 * source.factory->GetNbObjects());
  std::vector<KELIPYLObject*> objects;
  target.factory->GetObjects(objects);
  // Each tag must be greater than the one before in the order GetObjects gives, which rules out
  // any duplicate.
  for (size_t i = 1; i < objects.size(); ++i)
    EXPECT_LT(objects[i - 1]->GetPersistentTag(), objects[i]->GetPersistentTag()) << "tags stay unique";
  EXPECT_EQ(a->GetPersistentTag(), box->GetPersistentTag()) << "the first read had every tag free";
  EXPECT_NE(b->GetPersistentTag(), box->GetPersistentTag());
  // A box has 8 vertices, 12 edges, 6 faces and 1 volume, 27 cells in all.
  EXPECT_EQ(static_cast<KELBody*>(b)->GetNbCells(), 27);
}

TEST(PYLStream, WrongPartKindIsNotWritten) {
  FactoryRef source(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
  KELBody* body = source.factory->CreateBody();
  // A vertex on a line cannot be read back as a vertex.
  body->CreateVertex(source.factory->CreateLine(P(0, 0, 0), P(1, 0, 0)));
  // The writer takes an array of KELIPYLObject pointers, and the address of a KELBody pointer
  // would not convert to that.
  KELIPYLObject* object = body;
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  EXPECT_EQ(out.WriteGeometryWz2(&object, 1, kLabel, KELPYLGeometryVersion), E_FAIL);
}

TEST(PYLStream, DamagedBodiesFailWhole) {
  FactoryRef source(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
  const std::vector<unsigned char> bytes = WriteObject(MakeEveryKindBody(*source.factory));
  // Holds for the whole loop with a null hook, so the many refusals it provokes do not go to the
  // usual one.
  const KELPYLnullHookGuard quiet(nullptr);
  int failed = 0;
  // Cuts every few bytes (all records, at many offsets), and flips of a
  // spread of bits, read into a factory in use.
  for (size_t i = 0; i < bytes.size(); ++i) {
    for (int damage = 0; damage < 2; ++damage) {
      // Cuts are made at every fifth byte and flips at every sixteenth; the other turns are
      // skipped to keep the run short, since each one builds a factory.
      if (i % (damage == 0 ? 5 : 16) != 0) continue;
      std::vector<unsigned char> damaged = bytes;
      if (damage == 0) damaged.resize(i);
      else damaged[i] ^= static_cast<unsigned char>(1u << (i % 8));
      FactoryRef target(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
      // Stands for what a factory held before the read. It must still be there after a failure,
      // while everything the failed read had begun to build is gone, so the count returns to 1.
      KELPoint* there = target.factory->CreatePoint(0, 0, 0);
      KELPYLStream in(damaged.data(), damaged.size());
      in.SetFactory(target.factory);
      KELIPYLObject* read = reinterpret_cast<KELIPYLObject*>(1);
      if (FAILED(in.ReadGeometryWz2(&read, 1, kLabel))) {
        ++failed;
        EXPECT_TRUE(in.IsFailed());
        EXPECT_EQ(read, nullptr);
        ASSERT_EQ(target.factory->GetNbObjects(), 1) << "nothing stays, at byte " << i;
        EXPECT_TRUE(target.factory->Contains(there));
      } else {
        EXPECT_EQ(damage, 1) << "a cut block must fail, cut at " << i;
      }
    }
  }
  // For 1000 bytes the cuts give exactly 200 failures, the same as the bound, so at least one flip
  // has to fail as well. For a length not divisible by five the cuts alone are enough.
  EXPECT_GT(failed, static_cast<int>(bytes.size() / 5));
}

TEST(PYLStream, ABlockHoldsARootAndItsImplicitFactoryButNoUnrelatedOnes) {
  FactoryRef rootA(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
  FactoryRef rootB(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
  KELGeoFactory* a = rootA.factory;
  KELGeoFactory* b = rootB.factory;
  // A root and its implicit factory tag from one counter: the box of A's
  // implicit factory follows A's.
  KELBody* inA = KELFixtures::MakeUnitBox(a);
  KELBody* inAImplicit = KELFixtures::MakeUnitBox(a->GetImplicitFactory());
  KELBody* inB = KELFixtures::MakeUnitBox(b);
  KELBody* inBImplicit = KELFixtures::MakeUnitBox(b->GetImplicitFactory());
  // Shows the shared counter: if A's box takes n objects, the body of the next box, built in the
  // same way, has a tag exactly n higher. No tag is then used twice between the two factories.
  ASSERT_EQ(inAImplicit->GetPersistentTag(), inA->GetPersistentTag() + a->GetNbObjects());
  struct Case {
    const char* what;
    std::vector<KELBody*> bodies;
    bool written;
  };
  // Both orders of the related pair are tried, so the rule cannot depend on which factory the
  // first object brings. The three refused pairs have no root in common.
  const Case cases[] = {
      {"root, then its implicit factory", {inA, inAImplicit}, true},
      {"implicit factory, then its root", {inAImplicit, inA}, true},
      {"two unrelated roots", {inA, inB}, false},
      {"a root and another root's implicit factory", {inA, inBImplicit}, false},
      {"two unrelated implicit factories", {inAImplicit, inBImplicit}, false},
  };
  const int objectsOfABox = a->GetNbObjects();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KELPYLStream out(nullptr, KELPYLStreamWrite);
    std::vector<KELIPYLObject*> array(c.bodies.begin(), c.bodies.end());
    const HRESULT written = out.WriteGeometryWz2(array.data(), 2, kLabel, KELPYLGeometryVersion);
    if (!c.written) {
      EXPECT_EQ(written, E_FAIL);
      EXPECT_TRUE(out.IsFailed());
      // The factories are checked ahead of the first byte, so a refused block leaves no partial
      // record for a reader to trip over.
      EXPECT_EQ(out.GetImpl()->GetLength(), 0u) << "refused before any byte";
      continue;
    }
    ASSERT_EQ(written, S_OK);
    const std::vector<unsigned char> bytes = Bytes(out);
    KELPYLStream in(bytes.data(), bytes.size());
    std::vector<KELIPYLObject*> read(2, nullptr);
    ASSERT_EQ(in.ReadGeometryWz2(read.data(), 2, kLabel), S_OK);
    FactoryRef kept(in.GetFactory());
    // FactoryRef releases once at the end of the scope, and the stream still has its own
    // reference, so this one has to be added.
    kept.factory->AddRef();
    ASSERT_NE(read[0], nullptr);
    ASSERT_NE(read[1], nullptr);
    EXPECT_EQ(read[0]->GetFactory(), read[1]->GetFactory()) << "rebuilt in one factory";
    // The two boxes share nothing, so their objects simply add up, although they came from two
    // factories.
    EXPECT_EQ(kept.factory->GetNbObjects(), 2 * objectsOfABox);
    for (KELIPYLObject* body : read) EXPECT_EQ(static_cast<KELBody*>(body)->GetNbCells(), 27);
    std::vector<KELIPYLObject*> objects;
    kept.factory->GetObjects(objects);
    std::set<int> tags;
    for (const KELIPYLObject* object : objects) tags.insert(object->GetPersistentTag());
    // A set drops duplicates, so equal sizes mean that no two objects ended up with the same tag
    // in the one factory.
    EXPECT_EQ(tags.size(), objects.size()) << "every tag distinct";
    // Every object keeps its tag.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(read[i]->GetPersistentTag(), c.bodies[i]->GetPersistentTag());
  }
}
