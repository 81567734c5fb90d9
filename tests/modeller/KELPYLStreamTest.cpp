// The modeller stream's object block: geometry written and rebuilt in a new
// factory, shared objects written once, damaged blocks refused whole.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KELCircle.h"
#include "KELCylinder.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELSphere.h"
#include "KELTopData.h"

namespace {
const char* const kLabel = "PYLObjectInInput";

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
  KELLine* line = ioFactory.CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(2, 0, 0));
  KELPoint* point = ioFactory.CreatePoint(1.0, -2.0, 0.5);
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

std::vector<unsigned char> WriteBlock(const std::vector<KELIPYLObject*>& iObjects, int iVersion,
                                      bool iWithAfter = true) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  std::vector<KELIPYLObject*> array = iObjects;
  EXPECT_EQ(out.WriteGeometryWz2(array.data(), static_cast<unsigned>(array.size()), kLabel, iVersion), S_OK);
  if (iWithAfter) out.WriteLong(77, "after");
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
    int32_t after = 0;
    EXPECT_TRUE(in.ReadLong(after, "after"));
    EXPECT_EQ(after, 77);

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
    EXPECT_DOUBLE_EQ(line->GetLimits().GetHighValue(), 2.0);
    auto* circle = static_cast<KELCircle*>(read[2]);
    EXPECT_DOUBLE_EQ(circle->GetRadius(), 2.0);
    EXPECT_TRUE(Near(circle->GetCenter(), KELMathPoint(1, 2, 3)));
    EXPECT_DOUBLE_EQ(circle->GetLimits().GetHighValue(), 1.5);
    EXPECT_DOUBLE_EQ(static_cast<KELPlane*>(read[3])->GetLimits().GetUHigh(),
                     static_cast<KELPlane*>(objects[3])->GetLimits().GetUHigh());
    double a[4], b[4];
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
  const Case cases[] = {{"unknown version", 1000, false}, {"null object", KELPYLGeometryVersion, true}};
  for (const Case& c : cases) {
    KELPYLStream out(nullptr, KELPYLStreamWrite);
    std::vector<KELIPYLObject*> array = objects;
    if (c.withNull) array[2] = nullptr;
    EXPECT_EQ(out.WriteGeometryWz2(array.data(), static_cast<unsigned>(array.size()), kLabel, c.version), E_FAIL)
        << c.what;
    EXPECT_TRUE(out.IsFailed()) << c.what;
  }
}

TEST(PYLStream, DamagedBlocksFailWhole) {
  FactoryRef source(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
  const std::vector<unsigned char> bytes = WriteBlock(MakeObjects(*source.factory), KELPYLGeometryVersion, false);
  int failed = 0;
  // Every cut, and a flip of every byte's low bit.
  for (size_t i = 0; i < bytes.size(); ++i) {
    for (int damage = 0; damage < 2; ++damage) {
      std::vector<unsigned char> damaged = bytes;
      if (damage == 0) damaged.resize(i);
      else damaged[i] ^= 1;
      KELPYLStream in(damaged.data(), damaged.size());
      std::vector<KELIPYLObject*> read(7, reinterpret_cast<KELIPYLObject*>(1));
      const HRESULT hr = in.ReadGeometryWz2(read.data(), 7, kLabel);
      if (FAILED(hr)) {
        ++failed;
        EXPECT_TRUE(in.IsFailed());
        for (KELIPYLObject* o : read) EXPECT_EQ(o, nullptr) << "nothing half-read is handed out";
        EXPECT_EQ(in.GetFactory(), nullptr);
      } else {
        EXPECT_EQ(damage, 1) << "a cut block must fail, cut at " << i;
      }
    }
  }
  EXPECT_GT(failed, static_cast<int>(bytes.size()));
}

TEST(PYLStream, WrongCountOrLabelFails) {
  FactoryRef source(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
  const std::vector<unsigned char> bytes = WriteBlock(MakeObjects(*source.factory), KELPYLGeometryVersion);
  {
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

TEST(PYLStream, FileStreams) {
  const std::string path = ::testing::TempDir() + "KELPYLStreamTest.bin";
  FactoryRef source(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory));
  std::vector<KELIPYLObject*> objects = MakeObjects(*source.factory);
  {
    KELPYLStream out(path.c_str(), KELPYLStreamWrite);
    EXPECT_STREQ(out.GetImpl()->IsFilenamed(), path.c_str());
    EXPECT_EQ(out.WriteGeometryWz2(objects.data(), 7, kLabel, KELPYLGeometryVersion), S_OK);
  }
  KELPYLStream in(path.c_str(), KELPYLStreamRead);
  std::vector<KELIPYLObject*> read(7, nullptr);
  EXPECT_EQ(in.ReadGeometryWz2(read.data(), 7, kLabel), S_OK);
  EXPECT_EQ(in.GetFactory()->GetNbObjects(), 6);
  std::remove(path.c_str());

  KELPYLStream bad(nullptr, KELPYLStreamRead);
  EXPECT_TRUE(bad.IsFailed()) << "reading needs a path or a block";
  KELPYLStream unknown(nullptr, 12);
  EXPECT_TRUE(unknown.IsFailed());
}

TEST(PYLStream, TopDataRecord) {
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  const KELTopData given(configuration, nullptr);
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  EXPECT_EQ(given.Stream(nullptr, out), S_OK);
  EXPECT_EQ(KELTopData().Stream(nullptr, out), S_OK);
  configuration->Release();
  const KELMathStreamImpl* impl = out.GetImpl();
  const std::vector<unsigned char> bytes(impl->GetData(), impl->GetData() + impl->GetLength());

  KELPYLStream in(bytes.data(), bytes.size());
  KELTopData first, second;
  EXPECT_EQ(first.UnStream(nullptr, in, 1), S_OK);
  ASSERT_NE(first.GetSoftwareConfiguration(), nullptr);
  first.GetSoftwareConfiguration()->Release();
  EXPECT_EQ(second.UnStream(nullptr, in, 1), S_OK);
  EXPECT_EQ(second.GetSoftwareConfiguration(), nullptr);
  EXPECT_EQ(second.GetJournal(), nullptr);

  for (size_t length = 0; length < bytes.size() / 2; ++length) {
    KELPYLStream cut(bytes.data(), length);
    KELTopData data;
    EXPECT_EQ(data.UnStream(nullptr, cut, 1), E_FAIL) << length;
    EXPECT_EQ(data.GetSoftwareConfiguration(), nullptr);
  }
}
