// The container stream: bodies come back on the same modeller geometry and
// write the same bytes again; damaged, short or misplaced reads fail whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "KELGeoFactory.h"
#include "KELObject.h"
#include "KELPYLStream.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoMesh.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELModellerFixtures.h"
#include "KELBody.h"
#include "KELZEBGeoStream.h"
#include "KELZEBStreamStatistics.h"
#include "KELZEBSysUtilities.h"
#include "KELZEBVersionDefinition.h"
#include "StreamFixtures.h"

using namespace KELStreamTest;

namespace {
class ContainerStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Model = NewModel();
    ASSERT_NE(_Model, nullptr);
    ASSERT_EQ(_Model->GetNbSystems(), 2);
  }
  void TearDown() override { _Model->Release(); }

  KELZEBGeoSessionScaleGuard _Scale;
  KELZEBGeoContainer* _Model = nullptr;
};

struct Target {
  KELZEBGeoContainer* container = NewTarget();
  ~Target() { container->Release(); }
};

// A failed read leaves the target as it was made.
void ExpectUntouched(KELZEBGeoContainer* iContainer) {
  EXPECT_EQ(iContainer->GetNbSystems(), 0);
  EXPECT_EQ(iContainer->GetGeoFactory(), nullptr);
  EXPECT_FALSE(iContainer->IsUnStreamed());
}
}  // namespace

TEST_F(ContainerStreamTest, BodiesComeBackOnTheSameGeometryAndWriteTheSameBytes) {
  const std::vector<unsigned char> bytes = Write(_Model);
  Target target;
  ASSERT_EQ(Read(target.container, bytes), S_OK);
  EXPECT_TRUE(target.container->IsUnStreamed());
  ASSERT_NE(target.container->GetGeoFactory(), nullptr);
  EXPECT_NE(target.container->GetGeoFactory(), _Model->GetGeoFactory());
  EXPECT_EQ(Describe(target.container), Describe(_Model));
  EXPECT_EQ(target.container->GetTagCounter(), _Model->GetTagCounter());
  for (int i = 1; i <= 2; ++i) {
    KELZEBBody* body = static_cast<KELZEBBody*>(target.container->GetSystem(i));
    EXPECT_EQ(body->CheckUp(0), S_OK);
    EXPECT_EQ(body->GetPYLBody()->GetFactory(), target.container->GetGeoFactory());
  }
  EXPECT_EQ(Write(target.container), bytes);
}

TEST_F(ContainerStreamTest, StatisticsCountWhatWasWritten) {
  KELZEBStreamStatistics statistics;
  Write(_Model, 0, &statistics);
  // Box: 6 faces, 12 edges, 8 vertices; flank: 1 face, 3 edges, 2 vertices.
  EXPECT_EQ(statistics._Bodies, 2u);
  EXPECT_EQ(statistics._Faces, 7u);
  EXPECT_EQ(statistics._Edges, 15u);
  EXPECT_EQ(statistics._Vertices, 10u);
  EXPECT_EQ(statistics._Other, 0u);
  EXPECT_EQ(statistics._Meshes, 0u);
}

TEST_F(ContainerStreamTest, StatisticsCountMeshesAtTopAndInComponents) {
  KELZEBGeoMesh* top = KELZEBGeoMesh::Create(_Model);
  _Model->AddSystem(top, 0);
  top->Release();
  KELZEBComponent* component = KELZEBComponent::Create(_Model);
  _Model->AddSystem(component, 0);
  component->Release();
  for (int i = 0; i < 2; ++i) {
    KELZEBGeoMesh* inner = KELZEBGeoMesh::Create(_Model);
    component->AddSystem(inner, 0);
    inner->Release();
  }
  KELZEBStreamStatistics statistics;
  Write(_Model, 0, &statistics);
  EXPECT_EQ(statistics._Meshes, 3u);
  EXPECT_EQ(statistics._Bodies, 2u);
}

TEST_F(ContainerStreamTest, EveryTruncationFailsAndLeavesTheTargetEmpty) {
  const std::vector<unsigned char> bytes = Write(_Model);
  KELPYLnullCounter asserts;
  for (size_t length = 0; length < bytes.size(); length += 1 + length / 64) {
    SCOPED_TRACE(length);
    Target target;
    const std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
    EXPECT_EQ(Read(target.container, cut), E_FAIL);
    ExpectUntouched(target.container);
  }
}

TEST_F(ContainerStreamTest, FlippedBitsFailCleanlyOrReadAWholeModel) {
  const std::vector<unsigned char> bytes = Write(_Model);
  KELPYLnullCounter asserts;
  int failed = 0;
  // About 200 places spread over the whole stream, each bit of a byte in turn.
  const size_t step = bytes.size() / 200 + 1;
  for (size_t position = 0; position < bytes.size(); position += step) {
    SCOPED_TRACE(position);
    std::vector<unsigned char> damaged = bytes;
    damaged[position] ^= static_cast<unsigned char>(1u << (position % 8));
    Target target;
    if (Read(target.container, damaged) == S_OK) {
      // Damage in a value (a coordinate, a name) still reads a model.
      EXPECT_EQ(target.container->GetNbSystems(), 2);
      EXPECT_TRUE(target.container->IsUnStreamed());
    } else {
      ++failed;
      ExpectUntouched(target.container);
    }
  }
  EXPECT_GT(failed, 0);
}

TEST_F(ContainerStreamTest, KeptBodiesFollowTheModelAndOnlyBodiesMay) {
  // A modeller body in use that no model body holds travels after the
  // model's objects under the body keeper; the reader takes what it needs.
  KELBody* stray = KELFixtures::MakeTwoEdgeWire(_Model->GetGeoFactory());
  KELZEBGeoIntUtilities::AddRefPYLGeometry(stray);
  std::vector<unsigned char> bytes;
  {
    KELZEBSysSwitchGuard keeper(KELZEBSwitch::PYLBodyKeeper, 1);
    bytes = Write(_Model);
  }
  KELZEBGeoIntUtilities::ReleasePYLGeometry(stray, 0);
  Target target;
  ASSERT_EQ(Read(target.container, bytes), S_OK);
  EXPECT_EQ(Describe(target.container), Describe(_Model));
}

TEST_F(ContainerStreamTest, AFilledContainerIsRefusedAndKept) {
  const std::vector<unsigned char> bytes = Write(_Model);
  const std::string before = Describe(_Model);
  KELGeoFactory* factory = _Model->GetGeoFactory();
  KELPYLnullCounter asserts;
  EXPECT_EQ(Read(_Model, bytes), E_FAIL);
  EXPECT_EQ(asserts.Count(), 1);
  EXPECT_EQ(_Model->GetGeoFactory(), factory);
  EXPECT_EQ(Describe(_Model), before);

  // A container read once is filled as well.
  Target target;
  ASSERT_EQ(Read(target.container, bytes), S_OK);
  EXPECT_EQ(Read(target.container, bytes), E_FAIL);
  EXPECT_EQ(target.container->GetNbSystems(), 2);
}

// An empty container made on a factory is read into that factory (with
// the soft assertion of a filled flag already set); a failed read takes out
// of it every modeller object it made there, wherever the read stopped.
TEST_F(ContainerStreamTest, AnEmptyContainerOnAFactoryReadsIntoItOrKeepsItAsItWas) {
  const std::vector<unsigned char> bytes = Write(_Model);
  KELZEBGeoContainer* target = KELZEBGeoContainer::CreateContainer(nullptr);
  KELGeoFactory* factory = target->GetGeoFactory();
  ASSERT_NE(factory, nullptr);
  {
    KELPYLnullCounter asserts;
    for (size_t length = bytes.size() / 8; length < bytes.size(); length += 1 + length / 16) {
      SCOPED_TRACE(length);
      const std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
      EXPECT_EQ(Read(target, cut), E_FAIL);
      EXPECT_EQ(target->GetGeoFactory(), factory);
      EXPECT_EQ(factory->GetNbObjects(), 0);
      EXPECT_EQ(target->GetNbSystems(), 0);
    }
  }
  KELPYLnullCounter asserts;
  ASSERT_EQ(Read(target, bytes), S_OK);
  EXPECT_EQ(asserts.Count(), 1);
  EXPECT_EQ(target->GetGeoFactory(), factory);
  EXPECT_EQ(Describe(target), Describe(_Model));
  target->Release();
}

TEST_F(ContainerStreamTest, ApplicationDataTravelsUnlessSuppressed) {
  KELObject* data = dynamic_cast<KELObject*>(_Model->GetApplicationData());
  ASSERT_NE(data, nullptr);
  data->SetData({1, 2, 3, 250});
  Target target;
  ASSERT_EQ(Read(target.container, Write(_Model)), S_OK);
  KELObject* read = dynamic_cast<KELObject*>(target.container->GetApplicationData());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetData(), data->GetData());

  Target bare;
  ASSERT_EQ(Read(bare.container, Write(_Model, 1)), S_OK);
  KELObject* fresh = dynamic_cast<KELObject*>(bare.container->GetApplicationData());
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->GetData().empty());
}

TEST_F(ContainerStreamTest, AnEmptyContainerWritesOnePointAndReadsItsFactory) {
  KELZEBGeoContainer* empty = KELZEBGeoContainer::CreateContainer(nullptr);
  const std::vector<unsigned char> bytes = Write(empty);
  empty->Release();
  Target target;
  ASSERT_EQ(Read(target.container, bytes), S_OK);
  EXPECT_TRUE(target.container->IsUnStreamed());
  EXPECT_NE(target.container->GetGeoFactory(), nullptr);
  EXPECT_EQ(target.container->GetNbSystems(), 0);
}

// The point an empty model writes is the same each time and stays the one
// object it made: a model emptied by an edit writes the bytes it wrote
// before, however often it is written; one read from such a stream too.
TEST_F(ContainerStreamTest, AnEmptyContainerWritesTheSameBytesEachTime) {
  KELZEBGeoContainer* empty = KELZEBGeoContainer::CreateContainer(nullptr);
  const std::vector<unsigned char> first = Write(empty);
  const int objects = empty->GetGeoFactory()->GetNbObjects();
  EXPECT_EQ(Write(empty), first);
  EXPECT_EQ(Write(empty), first);
  EXPECT_EQ(empty->GetGeoFactory()->GetNbObjects(), objects) << "a write made another object";
  empty->Release();
  Target target;
  ASSERT_EQ(Read(target.container, first), S_OK);
  const std::vector<unsigned char> again = Write(target.container);
  EXPECT_EQ(Write(target.container), again);
}

TEST_F(ContainerStreamTest, AnUnknownVersionNameFails) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBGeoStream stream(&out);
  stream.WriteVersion("ZEBStreamVersionFromTheFuture");
  const KELMathStreamImpl* impl = out.GetImpl();
  const std::vector<unsigned char> bytes(impl->GetData(), impl->GetData() + impl->GetLength());
  Target target;
  KELPYLnullCounter asserts;
  EXPECT_EQ(Read(target.container, bytes), E_FAIL);
  ExpectUntouched(target.container);
}

// Golden files: one per stream version the records depend on, read and
// written back at that version byte for byte. KEL_WRITE_GOLDEN=1 makes
// them again from the model.
TEST_F(ContainerStreamTest, GoldenFilesReadAndWriteBackByteForByte) {
  const char* folder = std::getenv("KEL_TEST_DATA");
  ASSERT_NE(folder, nullptr);
  const bool regenerate = std::getenv("KEL_WRITE_GOLDEN") != nullptr;
  for (int version : {0, 1, 2, 4, 7, 9}) {
    SCOPED_TRACE(version);
    KELZEBCurrentVersionGuard current(version);
    const std::string path = std::string(folder) + "/container-v" + std::to_string(version) + ".bin";
    if (regenerate) {
      const std::vector<unsigned char> bytes = Write(_Model);
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
    }
    const std::vector<unsigned char> golden = ReadFile(path);
    ASSERT_FALSE(golden.empty()) << path;
    Target target;
    ASSERT_EQ(Read(target.container, golden), S_OK);
    EXPECT_EQ(Describe(target.container), Describe(_Model));
    EXPECT_EQ(Write(target.container), golden);
  }
}

TEST_F(ContainerStreamTest, ComponentsReadWholeOrDissolvedIntoTheirBodies) {
  // A component holding two bodies and a mesh, beside the two model bodies.
  KELZEBComponent* component = KELZEBComponent::Create(_Model);
  _Model->AddSystem(component, 0);
  component->Release();
  KELGeoFactory* factory = _Model->GetGeoFactory();
  KELZEBGeoUtilities::CreateZEBBody(_Model, KELFixtures::MakeTwoEdgeWire(factory), nullptr, component, nullptr);
  KELZEBGeoUtilities::CreateZEBBody(_Model, KELFixtures::MakePlateWithHole(factory), nullptr, component, nullptr);
  KELZEBGeoMesh* mesh = KELZEBGeoMesh::Create(_Model);
  component->AddSystem(mesh, 0);
  mesh->Release();
  const std::vector<unsigned char> bytes = Write(_Model);

  Target whole;
  ASSERT_EQ(Read(whole.container, bytes), S_OK);
  ASSERT_EQ(whole.container->GetNbSystems(), 3);
  ASSERT_TRUE(whole.container->GetSystem(3)->IsA(ZEBComponentType));
  EXPECT_EQ(static_cast<KELZEBComponent*>(whole.container->GetSystem(3))->GetNbSystems(), 3);
  EXPECT_EQ(Write(whole.container), bytes);

  Target dissolved;
  KELPYLStream in(bytes.data(), bytes.size());
  KELZEBGeoStream stream(&in);
  ASSERT_EQ(dissolved.container->UnStream(&stream, 1, 0), S_OK);
  ASSERT_EQ(dissolved.container->GetNbSystems(), 4);
  for (int i = 1; i <= 4; ++i) {
    KELZEBSystem* system = dissolved.container->GetSystem(i);
    EXPECT_TRUE(system->IsA(ZEBBodyType));
    EXPECT_EQ(system->GetOwnerComponent(), nullptr);
  }
  EXPECT_EQ(static_cast<KELZEBBody*>(dissolved.container->GetSystem(4))->CheckUp(0), S_OK);
}

// Streams before version 9 could keep free vertices that nothing uses: the
// scan flag removes them on reading (the vertex's atom and its modeller
// vertex), newer streams keep what they hold. A body without a volume is
// cut around the vertex, its face left out: its modeller body lives in the
// root factory, as every body read does.
TEST(ContainerStreamScanTest, OldStreamsScannedOnReadLoseTheirFreeVertices) {
  KELZEBGeoSessionScaleGuard scale;
  struct Body {
    const char* name;
    KELBody* (*make)(KELGeoFactory*);
    int vertices;  // of the modeller body, the free one included
  };
  const Body bodies[] = {
      {"box", [](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); }, 9},
      {"square", KELFixtures::MakeSquareWithIsolatedVertex, 5},
  };
  struct Case {
    int version;
    unsigned char scan;
    int freeVertices;  // left after the read
  };
  for (const Body& b : bodies) {
    KELZEBGeoContainer* model = KELZEBGeoContainer::CreateContainer(nullptr);
    ASSERT_NE(model, nullptr);
    KELZEBBody* written = KELZEBGeoUtilities::CreateZEBBody(model, b.make(model->GetGeoFactory()), nullptr, nullptr, nullptr);
    ASSERT_NE(written, nullptr);
    const int atoms = written->GetNbAtoms();
    for (const Case& c : {Case{7, 1, 0}, Case{8, 1, 0}, Case{7, 0, 1}, Case{8, 0, 1}, Case{9, 1, 1}, Case{9, 0, 1}}) {
      SCOPED_TRACE(std::string(b.name) + " v" + std::to_string(c.version) + (c.scan ? " scanned" : " not scanned"));
      std::vector<unsigned char> bytes;
      {
        KELZEBCurrentVersionGuard current(c.version);
        bytes = Write(model);
      }
      Target target;
      KELPYLnullCounter asserts;
      KELPYLOutputCapture trace;
      KELPYLStream in(bytes.data(), bytes.size());
      KELZEBGeoStream stream(&in);
      ASSERT_EQ(target.container->UnStream(&stream, 0, c.scan), S_OK);
      EXPECT_EQ(asserts.Count(), 0);
      EXPECT_EQ(trace.Text().find("Vertex to remove = ") != std::string::npos, c.freeVertices == 0);
      KELListPtrKELZEBGeometry free;
      EXPECT_EQ(KELZEBGeoUtilities::ScanIsolatedVertices(target.container, &free), S_OK);
      EXPECT_EQ(free.Size(), c.freeVertices);
      ASSERT_EQ(target.container->GetNbSystems(), 1);
      auto* body = static_cast<KELZEBBody*>(target.container->GetSystem(1));
      ASSERT_NE(body->GetPYLBody(), nullptr);
      EXPECT_EQ(body->GetNbAtoms(), atoms - 1 + c.freeVertices);
      EXPECT_EQ(body->GetPYLBody()->GetNbCells(0), b.vertices - 1 + c.freeVertices);
      EXPECT_EQ(body->GetPYLBody()->GetNbCells(2), b.vertices == 9 ? 6 : 1);
      EXPECT_EQ(body->CheckUp(0), S_OK);
      // What the scan left writes and reads back alike.
      const std::vector<unsigned char> again = Write(target.container);
      Target back;
      ASSERT_EQ(Read(back.container, again), S_OK);
      EXPECT_EQ(Write(back.container), again);
    }
    model->Release();
  }
}

TEST_F(ContainerStreamTest, TheTagCounterOnlyGrows) {
  const std::vector<unsigned char> bytes = Write(_Model);
  Target fresh;
  ASSERT_EQ(Read(fresh.container, bytes), S_OK);
  EXPECT_EQ(fresh.container->GetTagCounter(), _Model->GetTagCounter());
  // A higher counter is kept (the objects made while reading count on it).
  Target ahead;
  const int high = _Model->GetTagCounter() + 1000;
  ahead.container->SetTagCounter(high);
  ASSERT_EQ(Read(ahead.container, bytes), S_OK);
  EXPECT_GE(ahead.container->GetTagCounter(), high);
}
