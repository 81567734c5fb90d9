// Meshes: path, box and visualisation ownership, copies, the path-only
// stream record; operator diagnostics.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELZEBCopy.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoMesh.h"
#include "KELZEBGeoOpDiag.h"
#include "KELZEBSysStream.h"
#include "KELZEBSysUtilities.h"
#include "KELZEBVisu.h"

namespace {
// A visualisation that counts how many of its kind are alive.
class CountedVisu : public KELZEBVisu {
 public:
  // The counter is shared by reference with the duplicates, so it covers copies made inside the
  // mesh as well as those the test makes.
  explicit CountedVisu(int& ioAlive) : _Alive(ioAlive) { ++_Alive; }
  KELZEBVisu* Duplicate() override { return new CountedVisu(_Alive); }
  // The object's own address serves as a distinct value to compare; it is not a real
  // representation and must not be dereferenced.
  KELRep* GetRep() override { return reinterpret_cast<KELRep*>(this); }

 protected:
  // Being protected, the destructor cannot be reached by a delete in a test; objects go through
  // Release.
  ~CountedVisu() override { --_Alive; }

 private:
  int& _Alive;
};

// The bytes are copied out because the buffer belongs to the stream, which in Written is a local
// that ends with the call.
std::vector<unsigned char> Bytes(const KELPYLStream& iStream) {
  const KELMathStreamImpl* impl = iStream.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}

bool IsZeroBox(KELZEBGeoMesh* iMesh) {
  // The corners start at 1, so a call that wrote nothing would not pass for a zero box.
  KELMathPoint low(1, 1, 1), high(1, 1, 1);
  iMesh->GetBoundingBox(low, high);
  return low.GetX() == 0 && low.GetY() == 0 && low.GetZ() == 0 && high.GetX() == 0 && high.GetY() == 0 &&
         high.GetZ() == 0;
}

class GeoMeshTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(_Container, nullptr); }
  // The meshes go first, then their container, and the count is read last, when nothing is left
  // that could hold a visualisation.
  void TearDown() override {
    for (KELZEBObject* object : _Objects) object->Release();
    _Container->Release();
    EXPECT_EQ(_Alive, 0) << "every visualisation released once";
  }
  // The mesh is listed in _Objects, which gives back its creation use at tear-down; a test must
  // not release it as well.
  KELZEBGeoMesh* Mesh(const char* iPath = "") {
    KELZEBGeoMesh* mesh = KELZEBGeoMesh::Create(_Container);
    mesh->SetPath(KELUnicodeString(iPath));
    _Objects.push_back(mesh);
    return mesh;
  }
  KELZEBVisu* Visu() { return new CountedVisu(_Alive); }
  // The result starts with the type, which is why a reader calls ReadType before UnStream.
  static std::vector<unsigned char> Written(KELZEBGeoMesh* iMesh) {
    KELPYLStream out(nullptr, KELPYLStreamWrite);
    KELZEBSysStream writer(&out);
    EXPECT_EQ(iMesh->Stream(&writer), S_OK);
    return Bytes(out);
  }
  int _Alive = 0;
  KELZEBGeoContainer* _Container = KELZEBGeoContainer::CreateContainer(nullptr);
  std::vector<KELZEBObject*> _Objects;
};
}  // namespace

TEST_F(GeoMeshTest, NewMesh) {
  KELZEBGeoMesh* mesh = Mesh();
  EXPECT_EQ(std::string(mesh->GetName()), "ZEBGeoMesh_" + std::to_string(mesh->GetTag()));
  EXPECT_TRUE(mesh->GetPath().IsEmpty());
  EXPECT_TRUE(IsZeroBox(mesh));
  EXPECT_EQ(mesh->GetVisu(), nullptr);
  EXPECT_EQ(mesh->GetType(), ZEBGeoMeshType);
  EXPECT_STREQ(mesh->GetTypeName(), "ZEBGeoMesh");
  for (int type : {30, 26, 0}) EXPECT_TRUE(mesh->IsA(static_cast<KELZEBObjectType>(type))) << type;
  EXPECT_FALSE(mesh->IsA(ZEBBodyType));
  EXPECT_EQ(mesh->ComputeBoundingBox(), E_FAIL);
  // The mesh's address is just a non-null argument here: the setter reports success but keeps
  // nothing, as the getter shows.
  EXPECT_EQ(mesh->Set3DRep(reinterpret_cast<KEL3DRep*>(mesh)), S_OK);
  EXPECT_EQ(mesh->Get3DRep(), nullptr);
  EXPECT_EQ(mesh->GetZEBGeoContainer(), _Container);
  // The two counts come from creating without a container and from asking for the representation
  // while there is no visualisation.
  KELPYLnullCounter counter;
  EXPECT_EQ(KELZEBGeoMesh::Create(nullptr), nullptr);
  EXPECT_EQ(mesh->GetRep(), nullptr);
  EXPECT_EQ(counter.Count(), 2);
}

TEST_F(GeoMeshTest, BoxIsKeptAsGiven) {
  KELZEBGeoMesh* mesh = Mesh();
  // The low x of 5 lies above the high x of -5, and both come back unchanged: the corners are
  // stored without being sorted.
  mesh->SetBoundingBox(KELMathPoint(5, -1, 2), KELMathPoint(-5, 1, 0));
  KELMathPoint low, high;
  mesh->GetBoundingBox(low, high);
  EXPECT_EQ(low.GetX(), 5);
  EXPECT_EQ(high.GetX(), -5);
  EXPECT_EQ(high.GetY(), 1);
}

TEST_F(GeoMeshTest, TheMeshOwnsOneVisualisation) {
  KELZEBGeoMesh* mesh = Mesh();
  KELZEBVisu* first = Visu();
  // The mesh takes over the use the visualisation was created with, so the test does not release
  // it.
  mesh->SetVisu(first);
  mesh->SetVisu(first);
  EXPECT_EQ(_Alive, 1) << "setting the same one again releases nothing";
  EXPECT_EQ(mesh->GetRep(), first->GetRep());
  mesh->SetVisu(Visu());
  EXPECT_EQ(_Alive, 1) << "the former one released once";
  // The second visualisation was allocated while the first still lived, so their addresses differ
  // for certain. The first is gone by now and may be compared but not used.
  EXPECT_NE(mesh->GetVisu(), first);
}

TEST_F(GeoMeshTest, LocalDataCopy) {
  KELZEBGeoMesh* source = Mesh("parts/a.mesh");
  source->SetBoundingBox(KELMathPoint(0, 0, 0), KELMathPoint(1, 2, 3));
  KELZEBGeoMesh* plain = Mesh();
  {
    // The counter has its own scope so that it covers this one copy and not the calls that follow.
    KELPYLnullCounter counter;
    plain->LocalDataCopy(source);
    EXPECT_EQ(counter.Count(), 1) << "no visualisation on either side";
  }
  EXPECT_EQ(plain->GetPath(), source->GetPath());
  EXPECT_FALSE(IsZeroBox(plain));
  EXPECT_EQ(plain->GetVisu(), nullptr);

  source->SetVisu(Visu());
  KELZEBGeoMesh* target = Mesh();
  target->LocalDataCopy(source);
  ASSERT_NE(target->GetVisu(), nullptr);
  EXPECT_NE(target->GetVisu(), source->GetVisu()) << "a duplicate";
  // One is the source's own and one the target's duplicate; the plain mesh has none.
  EXPECT_EQ(_Alive, 2);
  KELZEBVisu* kept = target->GetVisu();
  // A second copy must not add a third visualisation or replace the duplicate, whose address is
  // compared next.
  target->LocalDataCopy(source);
  EXPECT_EQ(target->GetVisu(), kept) << "a mesh with a visualisation keeps it";
  target->LocalDataCopy(nullptr);
}

TEST_F(GeoMeshTest, CreateCopy) {
  KELZEBGeoMesh* source = Mesh("m.obj");
  source->SetVisu(Visu());
  KELZEBGeoContainer* other = KELZEBGeoContainer::CreateContainer(nullptr);
  // The copy object names the destination container and remembers which object was made from which
  // source.
  KELZEBCopy* copy = KELZEBCopy::Create(other);
  KELZEBObject* made = source->CreateCopy(copy);
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->IsA(ZEBGeoMeshType));
  EXPECT_EQ(made->GetContainer(), other);
  EXPECT_EQ(copy->GetCopy(source), made);
  EXPECT_EQ(static_cast<KELZEBGeoMesh*>(made)->GetPath(), KELUnicodeString("m.obj"));
  EXPECT_NE(static_cast<KELZEBGeoMesh*>(made)->GetVisu(), nullptr);
  // The copy belongs to the other container, which ends here, so it is released at once and not
  // left to the tear-down list.
  made->Release();
  delete copy;
  other->Release();

  // Without a copy object the result is a twin in the same container: it has the same tag,
  // compares equal and is not undoable.
  KELZEBObject* identical = source->CreateCopy(nullptr);
  ASSERT_NE(identical, nullptr);
  _Objects.push_back(identical);
  EXPECT_EQ(identical->GetContainer(), _Container);
  EXPECT_FALSE(identical->IsUndoable());
  EXPECT_EQ(identical->GetTag(), source->GetTag());
  EXPECT_TRUE(source->Compare(identical));
  EXPECT_FALSE(source->Compare(Mesh()));
  KELPYLnullCounter counter;
  EXPECT_FALSE(source->Compare(nullptr));
  EXPECT_EQ(counter.Count(), 1);
}

TEST_F(GeoMeshTest, OnlyThePathIsStreamed) {
  // A space and a two-byte UTF-8 character check that the path survives beyond plain ASCII.
  KELZEBGeoMesh* mesh = Mesh("C:/meshes/chair \xc3\xa9.stl");
  // The visualisation and the box are set so that their absence in the mesh read back means they
  // were not written.
  mesh->SetVisu(Visu());
  mesh->SetBoundingBox(KELMathPoint(-1, -1, -1), KELMathPoint(1, 1, 1));
  const std::vector<unsigned char> bytes = Written(mesh);
  EXPECT_TRUE(mesh->IsStreamed());

  KELPYLStream in(bytes.data(), bytes.size());
  KELZEBSysStream reader(&in);
  // The type comes first in the record: it chooses the object to create, and that object then
  // reads the rest.
  ASSERT_EQ(reader.ReadType(), ZEBGeoMeshType);
  KELZEBObject* made = _Container->CreateObjectfromType(ZEBGeoMeshType);
  ASSERT_TRUE(made && made->IsA(ZEBGeoMeshType));
  _Objects.push_back(made);
  auto* read = static_cast<KELZEBGeoMesh*>(made);
  EXPECT_EQ(read->UnStream(&reader, _Container), S_OK);
  EXPECT_EQ(read->GetPath(), mesh->GetPath());
  EXPECT_EQ(read->GetTag(), mesh->GetTag());
  EXPECT_STREQ(read->GetName(), mesh->GetName());
  EXPECT_EQ(read->GetVisu(), nullptr);
  EXPECT_TRUE(IsZeroBox(read));
  EXPECT_EQ(Written(read), bytes) << "written again, the same bytes";

  // The record is cut at every length from 0 to one byte short. Each cut must fail and leave the
  // path as it was, so the path may be set only once the whole record has been read.
  for (size_t length = 0; length < bytes.size(); ++length) {
    KELPYLStream cut(bytes.data(), length);
    KELZEBSysStream cutReader(&cut);
    // The result is ignored because the shortest cuts already end inside the type; the failure is
    // expected from UnStream.
    cutReader.ReadType();
    KELZEBGeoMesh* target = Mesh("kept");
    EXPECT_EQ(target->UnStream(&cutReader, _Container), E_FAIL) << "cut at " << length;
    EXPECT_EQ(target->GetPath(), KELUnicodeString("kept"));
  }
}

TEST_F(GeoMeshTest, StreamTracesAndDump) {
  // The switch is on for the whole test, and the guard ends it at the close of the scope.
  KELZEBSysSwitchGuard dump(KELZEBSwitch::StreamDump, 1);
  KELZEBGeoMesh* mesh = Mesh("a.mesh");
  std::vector<unsigned char> bytes;
  {
    KELPYLOutputCapture capture;
    bytes = Written(mesh);
    EXPECT_EQ(capture.Text(),
              "\n         KELZEBGeoMesh::Stream begins : \n         Path : a.mesh\n         KELZEBGeoMesh::Stream ended \n\n");
  }
  KELPYLStream in(bytes.data(), bytes.size());
  KELZEBSysStream reader(&in);
  // The type is read before the capture starts, so the text compared below is that of UnStream
  // alone.
  reader.ReadType();
  {
    KELPYLOutputCapture capture;
    // The trace shows the tag found in the record, which is that of the mesh written, not the one
    // the new mesh was created with.
    Mesh()->UnStream(&reader, _Container);
    EXPECT_EQ(capture.Text(), "\n         KELZEBGeoMesh::UnStream begins : \n         KELZEBGeoMesh::UnStream Tag : " +
                                  std::to_string(mesh->GetTag()) + "\n         KELZEBGeoMesh::UnStream ended \n\n");
  }
  std::ostringstream text;
  mesh->Dump(&text, 2);
  // The second argument is the depth: 2 puts two bar groups before each line, and the test below
  // with 1 gets one.
  EXPECT_EQ(text.str(), "|    |    \n|    |    KELZEBGeoMesh " + std::to_string(mesh->GetTag()) + " name : " +
                            mesh->GetName() + " Path :a.mesh\n|    |    -------------\n");
}

TEST_F(GeoMeshTest, DumpWithoutAStreamGoesToStandardOutput) {
  KELZEBGeoMesh* mesh = Mesh("b.mesh");
  KELPYLnullCounter counter;
  ::testing::internal::CaptureStdout();
  mesh->Dump(nullptr, 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "|    \n|    KELZEBGeoMesh " + std::to_string(mesh->GetTag()) +
                                                           " name : " + mesh->GetName() +
                                                           " Path :b.mesh\n|    -------------\n");
  // A null stream is an accepted argument of the dump, so no soft null is counted.
  EXPECT_EQ(counter.Count(), 0);
}

TEST(GeoOpDiag, FlagsStartFalse) {
  KELZEBGeoOpDiag* diag = new KELZEBGeoOpDiag();
  EXPECT_EQ(diag->GetOutOfScaleDiag(), 0);
  EXPECT_EQ(diag->GetCollisionDetectionDiag(), 0);
  diag->SetCollisionDetectionDiag(1);
  EXPECT_EQ(diag->GetCollisionDetectionDiag(), 1);
  // Setting one flag must leave the other, and both are read again as they change.
  EXPECT_EQ(diag->GetOutOfScaleDiag(), 0);
  diag->SetOutOfScaleDiag(1);
  EXPECT_EQ(diag->GetOutOfScaleDiag(), 1);
  // The creation use is the sole one, so this release returns 0 and ends the object.
  EXPECT_EQ(diag->Release(), 0u);
}
