// Damaged and hostile inputs found by fuzzing and by hand, each kept in its
// fuzz target's regression corpus: every reader refuses each one cleanly
// (false or E_FAIL, the stream failed, the target as it was, nothing
// handed out), and takes back the one that is a valid empty block.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KELGeoFactory.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoStream.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBStreamArea.h"
#include "KELZEBStreamUtilities.h"
#include "KELZEBSysStream.h"
#include "StreamFixtures.h"

using namespace KELStreamTest;

namespace {
// A corpus file, gunzipped when it ends in .gz (gzread passes other files
// through as they are).
std::vector<unsigned char> CorpusFile(const std::string& iTarget, const std::string& iName) {
  // The corpus lies beside the test data.
  const char* data = std::getenv("KEL_TEST_DATA");
  EXPECT_NE(data, nullptr);
  if (!data) return {};
  const std::string path = std::string(data) + "/../fuzz/corpus/" + iTarget + "/" + iName;
  std::vector<unsigned char> bytes;
  gzFile file = gzopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr) << path;
  if (!file) return bytes;
  unsigned char chunk[1 << 16];
  int got = 0;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  gzclose(file);
  EXPECT_FALSE(bytes.empty()) << path;
  return bytes;
}

// A model file read from memory answers false and hands back nothing.
void ExpectModelFileRefused(std::vector<unsigned char> iBytes, KELZEBReference* iReference) {
  const unsigned int size = static_cast<unsigned int>(iBytes.size());
  iBytes.push_back(0);
  KELZEBStreamArea area(iBytes.data(), size);
  KELZEBGeoContainer* container = nullptr;
  EXPECT_FALSE(KELZEBStreamUtilities::UnStream(container, &area, iReference, false));
  EXPECT_EQ(container, nullptr);
  if (iReference) {
    EXPECT_EQ(iReference->GetDataContainer(), nullptr);
  }
  if (container) container->Release();
}

void ExpectContainerReadRefused(const std::vector<unsigned char>& iBytes) {
  KELZEBGeoContainer* target = NewTarget();
  EXPECT_EQ(Read(target, iBytes), E_FAIL);
  EXPECT_EQ(target->GetNbSystems(), 0);
  EXPECT_EQ(target->GetGeoFactory(), nullptr);
  EXPECT_FALSE(target->IsUnStreamed());
  target->Release();
}

void ExpectModelFileRefusedOnAReference(const std::vector<unsigned char>& iBytes) {
  KELZEBPSContainer* ps = KELZEBPSContainer::CreateContainer(nullptr);
  KELZEBReference* reference = KELZEBReference::Create(ps);
  ExpectModelFileRefused(iBytes, reference);
  reference->Release();
  ps->Release();
}

// The bare object block, with no factory and into a factory in use: a
// damaged one is refused whole; one of no objects and no roots is what the
// writer makes of an empty list and reads back as nothing. Neither makes a
// factory or touches the target's.
void ExpectBlock(const std::vector<unsigned char>& iBytes, bool iEmpty) {
  for (bool intoTarget : {false, true}) {
    SCOPED_TRACE(intoTarget ? "into a target factory" : "into a new factory");
    KELGeoFactory* target = KELGeoFactory::CreateRoot(KELToleranceDefaultCategory);
    target->CreatePoint(1.0, 2.0, 3.0);
    KELPYLStream in(iBytes.data(), iBytes.size());
    if (intoTarget) in.SetFactory(target);
    KELIPYLObject* read[2] = {reinterpret_cast<KELIPYLObject*>(1), reinterpret_cast<KELIPYLObject*>(1)};
    EXPECT_EQ(in.ReadGeometryWz2(read, iEmpty ? 0 : 1, nullptr), iEmpty ? S_OK : E_FAIL);
    EXPECT_EQ(in.IsFailed(), !iEmpty);
    if (!iEmpty) {
      EXPECT_EQ(read[0], nullptr);
    }
    EXPECT_EQ(in.GetFactory(), intoTarget ? target : nullptr);
    EXPECT_EQ(target->GetNbObjects(), 1);
    target->Release();
  }
}
void ExpectBlockRefused(const std::vector<unsigned char>& iBytes) { ExpectBlock(iBytes, false); }
void ExpectEmptyBlockRead(const std::vector<unsigned char>& iBytes) { ExpectBlock(iBytes, true); }

void ExpectMergeLoadRefused(const std::vector<unsigned char>& iBytes) {
  KELPYLStream in(iBytes.data(), iBytes.size());
  std::unique_ptr<KELZEBGeoMerge> merge(KELLoadKELZEBGeoMerge(in, 0, 2));
  EXPECT_EQ(merge, nullptr);
}

struct Finding {
  const char* target;  // the fuzz target whose corpus holds it
  const char* name;
  void (*expect)(const std::vector<unsigned char>&);
};

void ExpectModelFileRead(const std::vector<unsigned char>& iBytes) { ExpectModelFileRefused(iBytes, nullptr); }

const Finding kFindings[] = {
    // A block of no objects with no factory given: read through a null factory.
    {"container_read", "container-read-null-factory-1.bin", ExpectContainerReadRefused},
    {"container_read", "container-read-null-factory-2.bin", ExpectContainerReadRefused},
    {"model_file_read", "model-file-null-factory.bin", ExpectModelFileRead},
    {"geometry_block_read", "block-empty-no-factory.bin", ExpectEmptyBlockRead},
    // A port on an atom of a reuse component the read dropped, or of a
    // component it dissolved.
    {"model_file_read", "reuse-port-on-dropped-reuse.kel", ExpectModelFileRead},
    {"model_file_reference_read", "dissolve-port-on-dissolved-component.kel", ExpectModelFileRefusedOnAReference},
    // A merge record whose body is a reuse component the read dropped.
    {"replay_merge_load", "replay-merge-dangling-body.bin", ExpectMergeLoadRefused},
    // A port whose handle is itself.
    {"model_file_read", "self-port.kel", ExpectModelFileRead},
    // Components nested past the limit, read and dissolved.
    {"model_file_read", "nested-components-4000.kel.gz", ExpectModelFileRead},
    {"model_file_read", "nested-components-10000.kel.gz", ExpectModelFileRead},
    {"model_file_reference_read", "nested-components-10000.kel.gz", ExpectModelFileRefusedOnAReference},
    // Edge curves made of edge curves, 10 000 deep.
    {"geometry_block_read", "nested-merged-curves-10000.bin.gz", ExpectBlockRefused},
    // A p-line direction of (0, 3.04e-319): its inverse length is infinite.
    {"model_file_read", "pline-denormal-direction-container-v9.kel", ExpectModelFileRead},
};
}  // namespace

TEST(StreamFindings, EveryFindingIsRefusedCleanly) {
  for (const Finding& finding : kFindings) {
    SCOPED_TRACE(std::string(finding.target) + "/" + finding.name);
    KELZEBGeoSessionScaleGuard scale;
    KELPYLnullCounter asserts;
    const std::vector<unsigned char> bytes = CorpusFile(finding.target, finding.name);
    if (!bytes.empty()) finding.expect(bytes);
  }
}

namespace {
// The chain of components of the finding, made iDepth deep: the file is a
// head, one 65-byte record group per component (type, tag, name, attribute,
// atom and port counts, then its one system), and a tail that begins with
// the last component, which holds none; the head's length word (after the
// 16-byte header label record and the 2-byte version) counts what follows
// the 26-byte header.
std::vector<unsigned char> NestedComponents(int iDepth) {
  const std::vector<unsigned char> file = CorpusFile("model_file_read", "nested-components-4000.kel.gz");
  const std::string type = std::string("i\x07\x00ZEBType", 10);
  const std::string text(file.begin(), file.end());
  const size_t first = text.find(type);
  const size_t group = text.find(type, first + 1) - first;
  EXPECT_EQ(group, 65u);
  const size_t tail = text.rfind(type);
  std::vector<unsigned char> out(file.begin(), file.begin() + static_cast<long>(first));
  // The tag, 100 + place, after the type record and the head and label of
  // the tag record.
  const auto add = [&out](std::vector<unsigned char> iGroup, int iPlace) {
    const uint32_t tag = 100 + static_cast<uint32_t>(iPlace);
    std::memcpy(iGroup.data() + 14 + 3 + 9, &tag, 4);
    out.insert(out.end(), iGroup.begin(), iGroup.end());
  };
  for (int i = 0; i + 1 < iDepth; ++i)
    add({file.begin() + static_cast<long>(first), file.begin() + static_cast<long>(first + group)}, i);
  add({file.begin() + static_cast<long>(tail), file.end()}, iDepth - 1);
  const uint64_t length = out.size() - 26;
  std::memcpy(out.data() + 18, &length, 8);
  return out;
}

// Components nested iDepth deep in a new model.
KELZEBGeoContainer* NestedModel(int iDepth) {
  KELZEBGeoContainer* model = KELZEBGeoContainer::CreateContainer(nullptr);
  KELZEBComponent* parent = nullptr;
  for (int i = 0; i < iDepth; ++i) {
    KELZEBComponent* component = KELZEBComponent::Create(model);
    if (parent) parent->AddSystem(component, 0);
    else model->AddSystem(component, 0);
    component->Release();
    parent = component;
  }
  return model;
}
}  // namespace

// Components nest up to the stream's limit: a chain that deep is written,
// read and released; one level more is refused by the writer (so no file
// is made that the reader refuses) and by the reader, also 100 000 deep,
// without recursing further.
TEST(StreamFindings, ComponentNestingIsBoundedWrittenAndRead) {
  KELZEBGeoSessionScaleGuard scale;
  const int limit = KELZEBSysStream::MaxComponentNesting;
  {
    const std::vector<unsigned char> generated = NestedComponents(4001);
    EXPECT_EQ(generated, CorpusFile("model_file_read", "nested-components-4000.kel.gz")) << "the generator";
  }
  for (const int depth : {limit, limit + 1, 100000}) {
    SCOPED_TRACE(depth);
    std::vector<unsigned char> bytes = NestedComponents(depth);
    const unsigned int size = static_cast<unsigned int>(bytes.size());
    bytes.push_back(0);
    KELZEBStreamArea area(bytes.data(), size);
    KELZEBGeoContainer* read = nullptr;
    KELPYLnullCounter asserts;
    EXPECT_EQ(KELZEBStreamUtilities::UnStream(read, &area, nullptr, false), depth <= limit);
    if (read) read->Release();
  }
  for (const int depth : {limit, limit + 1}) {
    SCOPED_TRACE(depth);
    KELZEBGeoContainer* model = NestedModel(depth);
    KELZEBStreamArea* area = nullptr;
    KELPYLnullCounter asserts;
    const bool saved = KELZEBStreamUtilities::Stream(model, area, nullptr, false, false);
    EXPECT_EQ(saved, depth <= limit);
    EXPECT_EQ(area != nullptr, saved);
    if (area) {
      KELZEBGeoContainer* read = nullptr;
      EXPECT_TRUE(KELZEBStreamUtilities::UnStream(read, area, nullptr, false));
      if (read) read->Release();
      delete area;
    }
    model->Release();
  }
}
