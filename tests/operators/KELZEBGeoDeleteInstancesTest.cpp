// The delete operator on the product structure: instances given as such or
// by their path, references with their bodies, mixed with a body of the
// work reference; the refusals, a second delete of the same instance, and
// undo and redo of the structure with the model.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELContainerBytes.h"
#include "KELExtPYLReplay.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELModellerFixtures.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELReplayFixture.h"
#include "KELScratchDir.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBLog.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"

namespace {

std::vector<unsigned char> Bytes(KELZEBGeoContainer* iContainer) { return KELContainerBytes(iContainer); }

std::vector<KELZEBSystem*> Listed(KELZEBContainer* iContainer) {
  std::vector<KELZEBSystem*> systems;
  for (int i = 1; i <= iContainer->GetNbSystems(); ++i) systems.push_back(iContainer->GetSystem(i));
  return systems;
}

// A session whose root reference holds a body and two instances of a part,
// and the part (its own data container with one body) holding an instance
// of a bolt (with an empty model):
//   root: body R; instance A and instance B of the part
//   part: body P; instance C of the bolt
class DeleteInstancesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Session = KELZEBGeoUtilities::CreateSession(&_PS, &_Root, &_Container);
    ASSERT_NE(_Session, nullptr);
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
    _RootBody = AddBox(_Container);
    _Part = KELZEBReference::Create(_PS);
    _PartContainer = KELZEBGeoContainer::CreateContainer(_Part);
    _Part->SetDataContainer(_PartContainer);
    _PartContainer->Release();
    _PartBody = AddBox(_PartContainer);
    _Part->AddSystem(_PartBody, 0);
    _Bolt = KELZEBReference::Create(_PS);
    KELZEBGeoContainer* bolt = KELZEBGeoContainer::CreateContainer(_Bolt);
    _Bolt->SetDataContainer(bolt);
    bolt->Release();
    _A = KELZEBInstance::Create(_PS, _Part, _Root);
    _B = KELZEBInstance::Create(_PS, _Part, _Root);
    _C = KELZEBInstance::Create(_PS, _Bolt, _Part);
    _Work = KELZEBInstancePath::Create(_PS);
  }
  void TearDown() override {
    for (KELZEBObject* object : std::vector<KELZEBObject*>{_Work, _C, _B, _A, _Bolt, _Part}) object->Release();
    _Configuration->Release();
    _Session->Release();
  }
  static KELZEBBody* AddBox(KELZEBGeoContainer* iContainer) {
    KELBody* box = KELFixtures::MakeUnitBox(iContainer->GetImplicitGeoFactory(), true);
    return KELZEBGeoUtilities::CreateZEBBody(iContainer, box, nullptr, nullptr, nullptr);
  }
  std::unique_ptr<KELZEBGeoDelete> OnPath() {
    return std::unique_ptr<KELZEBGeoDelete>(KELZEBGeoDelete::Create(_Work, &_TopData));
  }
  // A path from the root through an instance of the root.
  KELZEBInstancePath* PathTo(KELZEBInstance* iInstance) {
    KELZEBInstancePath* path = KELZEBInstancePath::Create(_PS);
    EXPECT_EQ(path->AddInstance(iInstance), S_OK);
    return path;
  }
  static bool IsBodyOf(KELZEBGeoContainer* iContainer, KELZEBBody* iBody) {
    KELListPtrKELZEBBody bodies;
    KELZEBGeoIntUtilities::GetAllZEBBodies(iContainer, bodies, nullptr);
    return bodies.Locate(iBody, 1) != 0;
  }

  KELZEBSession* _Session = nullptr;
  KELZEBPSContainer* _PS = nullptr;
  KELZEBReference* _Root = nullptr;
  KELZEBGeoContainer* _Container = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  KELZEBBody* _RootBody = nullptr;
  KELZEBReference* _Part = nullptr;
  KELZEBGeoContainer* _PartContainer = nullptr;
  KELZEBBody* _PartBody = nullptr;
  KELZEBReference* _Bolt = nullptr;
  KELZEBInstance *_A = nullptr, *_B = nullptr, *_C = nullptr;
  KELZEBInstancePath* _Work = nullptr;
};

// What goes and what stays, object by object, for each way of naming them.
TEST_F(DeleteInstancesTest, InstancesPathsAndReferencesLeaveTheStructure) {
  enum What { Instance, Path, Reference, InstanceAndBody };
  struct Case {
    const char* Name;
    What Input;
    // Expected to have left: instances A, B, C; the part and bolt
    // references; the root's and the part's bodies.
    bool A, B, C, Part, Bolt, RootBody, PartBody;
  };
  const Case cases[] = {
      {"an instance", Instance, true, false, false, false, false, false, false},
      {"an instance path", Path, true, false, false, false, false, false, false},
      // Both instances of the part and the bolt's instance placed in it go
      // with the part; the bolt, used by nothing now, stays.
      {"a reference", Reference, true, true, true, true, false, false, true},
      {"an instance and a body", InstanceAndBody, true, false, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    auto remover = OnPath();
    ASSERT_NE(remover, nullptr);
    KELZEBLog* log = KELZEBLog::Create(_Container);
    remover->SetLog(log);
    KELZEBInstancePath* path = nullptr;
    switch (c.Input) {
      case Instance: EXPECT_EQ(remover->AddInstance(_A), S_OK); break;
      case Path:
        path = PathTo(_A);
        remover->AddInstancePath(path);
        break;
      case Reference: remover->AddReference(_Part); break;
      case InstanceAndBody:
        EXPECT_EQ(remover->AddInstance(_A), S_OK);
        remover->AddBody(_RootBody);
        break;
    }
    ASSERT_EQ(remover->RunSafe(), S_OK);
    const struct {
      const char* Name;
      KELZEBSystem* System;
      bool Gone;
    } objects[] = {{"A", _A, c.A}, {"B", _B, c.B}, {"C", _C, c.C}, {"part", _Part, c.Part}, {"bolt", _Bolt, c.Bolt}};
    for (const auto& o : objects) {
      SCOPED_TRACE(o.Name);
      EXPECT_EQ(_PS->IsListed(o.System), !o.Gone);
      EXPECT_EQ(log->IsReleasedObject(o.System), o.Gone);
    }
    EXPECT_EQ(_A->GetOwnerReference(), c.A ? nullptr : _Root);
    EXPECT_EQ(_B->GetOwnerReference(), c.B ? nullptr : _Root);
    EXPECT_EQ(_C->GetOwnerReference(), c.C ? nullptr : _Part);
    EXPECT_EQ(IsBodyOf(_Container, _RootBody), !c.RootBody);
    EXPECT_EQ(IsBodyOf(_PartContainer, _PartBody), !c.PartBody);
    EXPECT_EQ(log->IsReleasedObject(_PartBody), c.PartBody);
    // An instance keeps its placement data: only its place in the structure went.
    EXPECT_EQ(_A->GetZEBReference(), _Part);
    remover.reset();
    if (path) path->Release();
    delete log;
  }
}

// Instances outside the work reference, instances no longer in the
// structure, and operators without a work path are refused through the
// failure hook; paths without a last instance are ignored. The run then
// changes nothing.
TEST_F(DeleteInstancesTest, InstancesOutsideTheWorkReferenceAreRefused) {
  KELZEBInstance* loose = KELZEBInstance::Create(_PS, _Part);
  KELZEBInstancePath* empty = KELZEBInstancePath::Create(_PS);
  KELZEBInstancePath* deeper = PathTo(_A);
  ASSERT_EQ(deeper->AddInstance(_C), S_OK);
  const HRESULT failure = KELZEBSysUtilities::Failure(E_FAIL);
  ASSERT_NE(failure, S_OK);
  struct Case {
    const char* Name;
    KELZEBInstance* Instance;
    bool OnPath;
  };
  const Case cases[] = {{"null", nullptr, true},
                        {"placed in another reference", _C, true},
                        {"never placed", loose, true},
                        {"no work instance path", _A, false}};
  const std::vector<KELZEBSystem*> listed = Listed(_PS);
  const std::vector<unsigned char> bytes = Bytes(_Container);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<KELZEBGeoDelete> remover(c.OnPath ? KELZEBGeoDelete::Create(_Work, &_TopData)
                                                      : KELZEBGeoDelete::Create(_Container, &_TopData));
    EXPECT_EQ(remover->AddInstance(c.Instance), failure);
    EXPECT_EQ(remover->GetDeleteExt()->_SystemList.Size(), 0);
  }
  const struct {
    const char* Name;
    KELZEBInstancePath* Path;
  } paths[] = {{"null", nullptr}, {"empty", empty}, {"ending in another reference", deeper}};
  for (const auto& p : paths) {
    SCOPED_TRACE(p.Name);
    auto remover = OnPath();
    remover->AddInstancePath(p.Path);
    EXPECT_EQ(remover->GetDeleteExt()->_SystemList.Size(), 0);
    EXPECT_EQ(remover->RunSafe(), S_OK);
  }
  EXPECT_EQ(Listed(_PS), listed);
  EXPECT_TRUE(Bytes(_Container) == bytes);
  deeper->Release();
  empty->Release();
  loose->Release();
}

// A second delete of the same instance is refused: it is no longer in the
// structure. The second run changes nothing and leaves nothing in the
// factories.
TEST_F(DeleteInstancesTest, AnInstanceDeletedTwice) {
  {
    auto remover = OnPath();
    ASSERT_EQ(remover->AddInstance(_A), S_OK);
    ASSERT_EQ(remover->RunSafe(), S_OK);
  }
  const std::vector<KELZEBSystem*> listed = Listed(_PS);
  const std::vector<unsigned char> bytes = Bytes(_Container);
  const int objects = _Container->GetImplicitGeoFactory()->GetNbObjects();
  KELZEBInstancePath* path = PathTo(_A);
  auto remover = OnPath();
  EXPECT_EQ(remover->AddInstance(_A), KELZEBSysUtilities::Failure(E_FAIL));
  remover->AddInstancePath(path);
  EXPECT_EQ(remover->GetDeleteExt()->_SystemList.Size(), 0);
  EXPECT_EQ(remover->RunSafe(), S_OK);
  EXPECT_EQ(Listed(_PS), listed);
  EXPECT_TRUE(Bytes(_Container) == bytes);
  EXPECT_EQ(_Container->GetImplicitGeoFactory()->GetNbObjects(), objects);
  EXPECT_TRUE(_PS->IsListed(_B));
  remover.reset();
  path->Release();
}

// Undo lists the instances and the reference back in their places, with
// their owners, and gives the bodies of both references back; redo deletes
// them again; undone for good, every container is byte for byte as before.
TEST_F(DeleteInstancesTest, UndoAndRedoBringTheStructureBack) {
  KELPYLOutputCapture quiet;
  KELFnbSessionUndo::Start();
  KELZEBGeoUndoRedoModeGuard mode(true);
  KELZEBGeoUndoRedoFnb::Activate(_Container);
  ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
  const std::vector<KELZEBSystem*> listed = Listed(_PS);
  const std::vector<unsigned char> root = Bytes(_Container), part = Bytes(_PartContainer);
  {
    auto remover = OnPath();
    remover->AddReference(_Part);
    remover->AddBody(_RootBody);
    ASSERT_EQ(remover->RunSafe(), S_OK);
  }
  const std::vector<KELZEBSystem*> after = Listed(_PS);
  ASSERT_EQ(after, (std::vector<KELZEBSystem*>{_Root, _Bolt}));
  EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), 1) << "one action for the model and its structure";
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
  EXPECT_EQ(Listed(_PS), listed);
  EXPECT_EQ(_A->GetOwnerReference(), _Root);
  EXPECT_EQ(_C->GetOwnerReference(), _Part);
  EXPECT_TRUE(IsBodyOf(_Container, _RootBody));
  EXPECT_TRUE(IsBodyOf(_PartContainer, _PartBody));
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK);
  EXPECT_EQ(Listed(_PS), after);
  EXPECT_FALSE(IsBodyOf(_Container, _RootBody));
  EXPECT_FALSE(IsBodyOf(_PartContainer, _PartBody));
  ASSERT_EQ(KELZEBSysUndoRedoFnb::UndoAction(), S_OK);
  EXPECT_EQ(Listed(_PS), listed);
  EXPECT_TRUE(Bytes(_Container) == root) << "the root's model byte for byte";
  EXPECT_TRUE(Bytes(_PartContainer) == part) << "the part's model byte for byte";
  KELZEBGeoUndoRedoFnb::Deactivate();
  KELFnbSessionUndo::Stop();
}

// On a work instance path the record carries the working form and the
// instances by name: loaded on the form's structure, the replay deletes the
// same instance and body and validates against the form saved after the run.
TEST_F(DeleteInstancesTest, RecordedOnAPathReplayedAndValidated) {
  KELPYLOutputCapture quiet;
  const KELScratchDir scratch;
  const std::string record = scratch.Path("delete_on_path.rec");
  auto remover = OnPath();
  ASSERT_EQ(remover->AddInstance(_A), S_OK);
  remover->AddBody(_RootBody);
  short first = 0, version = 0;
  KELExtPYLReplay* factory = remover->IsRecordable(first, version);
  ASSERT_NE(factory, nullptr);
  factory->Release();
  EXPECT_EQ(version, 102);
  {
    KELPYLStream stream(record.c_str(), KELPYLStreamWrite);
    remover->WriteInput(stream);
    ASSERT_EQ(remover->RunSafe(), S_OK);
    remover->WriteOutput(stream);
    ASSERT_FALSE(stream.IsFailed());
  }
  const std::string name = _A->GetName();
  EXPECT_FALSE(name.empty()) << "recording names the instances";
  KELPYLStream read(record.c_str(), KELPYLStreamRead);
  KELPYLOutputCapture trace;
  std::unique_ptr<KELZEBGeoDelete> replayed(KELLoadKELZEBGeoDelete(read, 0, version));
  EXPECT_NE(trace.Text().find("   KELZEBStreamUtilities::OpenTabryFile OK\n"), std::string::npos);
  ASSERT_NE(replayed, nullptr);
  KELZEBGeoDeleteExt* ext = replayed->GetDeleteExt();
  KELZEBGeoContainer* model = ext->GetZEBGeoContainer();
  ASSERT_NE(model, nullptr);
  ASSERT_NE(model->GetReference(), nullptr);
  KELZEBPSContainer* structure = model->GetReference()->GetPSContainer();
  ASSERT_NE(structure, nullptr);
  ASSERT_NE(structure, _PS) << "replayed on the working form's structure";
  ASSERT_EQ(ext->_SystemList.Size(), 1);
  KELZEBSystem* instance = ext->_SystemList[1];
  EXPECT_STREQ(instance->GetName(), name.c_str());
  EXPECT_EQ(ext->_BodyList.Size(), 1);
  ASSERT_EQ(replayed->RunSafe(), S_OK);
  EXPECT_FALSE(structure->IsListed(instance));
  ExpectValidatesAgainst(replayed.get(), read);
}

// A record whose working form no longer holds the instance it names, or a
// record cut short, rebuilds no operator and leaves the model as it was.
TEST_F(DeleteInstancesTest, ARecordNamingAGoneInstanceLoadsNoOperator) {
  KELPYLOutputCapture quiet;
  const KELScratchDir scratch;
  const std::string record = scratch.Path("gone.rec"), later = scratch.Path("gone.rec2");
  {
    auto remover = OnPath();
    ASSERT_EQ(remover->AddInstance(_A), S_OK);
    KELPYLStream stream(record.c_str(), KELPYLStreamWrite);
    remover->WriteInput(stream);
    ASSERT_EQ(remover->RunSafe(), S_OK);
  }
  {
    // A later record beside it saves the structure without the instance.
    auto remover = OnPath();
    ASSERT_EQ(remover->AddInstance(_B), S_OK);
    KELPYLStream stream(later.c_str(), KELPYLStreamWrite);
    remover->WriteInput(stream);
  }
  const std::vector<KELZEBSystem*> listed = Listed(_PS);
  const std::vector<unsigned char> bytes = Bytes(_Container);
  const int objects = _Container->GetImplicitGeoFactory()->GetNbObjects();
  {
    KELPYLnullCounter asserts;
    KELPYLStream read(record.c_str(), KELPYLStreamRead);
    std::unique_ptr<KELZEBGeoDelete> replayed(KELLoadKELZEBGeoDelete(read, 0, 102));
    EXPECT_EQ(replayed, nullptr);
    EXPECT_GT(asserts.Count(), 0);
  }
  {
    // The second record is whole: it loads; cut short, it does not.
    KELPYLStream read(later.c_str(), KELPYLStreamRead);
    std::unique_ptr<KELZEBGeoDelete> replayed(KELLoadKELZEBGeoDelete(read, 0, 102));
    EXPECT_NE(replayed, nullptr);
  }
  std::FILE* file = std::fopen(later.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::vector<char> whole(1 << 16);
  whole.resize(std::fread(whole.data(), 1, whole.size(), file));
  std::fclose(file);
  for (size_t length : {whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(length);
    file = std::fopen(later.c_str(), "wb");
    std::fwrite(whole.data(), 1, length, file);
    std::fclose(file);
    KELPYLStream read(later.c_str(), KELPYLStreamRead);
    std::unique_ptr<KELZEBGeoDelete> replayed(KELLoadKELZEBGeoDelete(read, 0, 102));
    EXPECT_EQ(replayed, nullptr);
  }
  EXPECT_EQ(Listed(_PS), listed);
  EXPECT_TRUE(Bytes(_Container) == bytes);
  EXPECT_EQ(_Container->GetImplicitGeoFactory()->GetNbObjects(), objects);
}

}  // namespace
