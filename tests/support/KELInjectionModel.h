// A model for the failure-injection tables: a registered container with the
// session undo running, and what must hold of it after a failed run (the
// container's bytes, every factory's objects, the undo stack, the checkers).
// The model owns its container and the product structure it may be given.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELContainerBytes.h"
#include "KELFailureSeam.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELModellerFixtures.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCheckup.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"

inline const char* KELNameOf(KELSeamFailure iFailure) {
  switch (iFailure) {
    case KELSeamFailure::KELError: return "KELError";
    case KELSeamFailure::Foreign: return "Foreign";
    case KELSeamFailure::Result: return "Result";
  }
  return "?";
}

// Every object of a factory, by tag and kind.
inline std::vector<std::string> KELFactoryObjects(KELGeoFactory* iFactory) {
  std::vector<KELIPYLObject*> objects;
  iFactory->GetObjects(objects);
  std::vector<std::string> tagged;
  for (KELIPYLObject* object : objects)
    tagged.push_back(std::to_string(object->GetPersistentTag()) + ":" + object->GetTypeName());
  return tagged;
}

// The objects of one list missing in the other, both ways; empty when the
// lists agree.
inline std::string KELObjectsDifference(const std::vector<std::string>& iNow, const std::vector<std::string>& iBefore) {
  std::string text;
  for (const std::string& object : iNow)
    if (std::find(iBefore.begin(), iBefore.end(), object) == iBefore.end()) text += " +" + object;
  for (const std::string& object : iBefore)
    if (std::find(iNow.begin(), iNow.end(), object) == iNow.end()) text += " -" + object;
  return text;
}

// A model in a registered container, with the session undo running; or,
// without the bridge, a container no undo watches.
class KELInjectionModel {
 public:
  explicit KELInjectionModel(bool iBridge = true) : _Bridge(iBridge), _Mode(true) {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    _Factory = _Container->GetGeoFactory();
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
    if (!_Bridge) return;
    KELFnbSessionUndo::Start();
    KELZEBGeoUndoRedoFnb::Activate(_Container);
  }
  ~KELInjectionModel() {
    if (_Bridge) {
      KELZEBGeoUndoRedoFnb::Deactivate();
      KELFnbSessionUndo::Stop();
    }
    _Configuration->Release();
    if (_Structure) {
      _Path->Release();
      _Instance->Release();
      _Structure->CleanUp();
      _Structure->Release();
    }
    _Container->Release();
  }
  KELInjectionModel(const KELInjectionModel&) = delete;
  KELInjectionModel& operator=(const KELInjectionModel&) = delete;

  // Bodies live in the implicit factory, where the operators make theirs.
  KELZEBBody* AddBox(double iX, double iY, double iZ, double iSize) {
    KELBody* box = _Container->GetImplicitGeoFactory()->CreateBody();
    KELFixtures::AddBox(box, iX, iY, iZ, iSize);
    box->Completed();
    return KELZEBGeoUtilities::CreateZEBBody(_Container, box, nullptr, nullptr, nullptr);
  }

  // The container becomes the root's data of a product structure in which
  // a part is placed twice; the undo watches the structure from then on.
  void AddStructure() {
    if (_Bridge) KELZEBGeoUndoRedoFnb::Deactivate();
    _Structure = KELZEBPSContainer::CreateContainer(nullptr);
    KELZEBReference* root = KELZEBReference::Create(_Structure);
    _Structure->SetRootReference(root);
    root->SetDataContainer(_Container);
    KELZEBReference* part = KELZEBReference::Create(_Structure);
    _Instance = KELZEBInstance::Create(_Structure, part, root);
    KELZEBInstance::Create(_Structure, part, root)->Release();
    part->Release();
    root->Release();
    _Path = KELZEBInstancePath::Create(_Structure);
    if (_Bridge) KELZEBGeoUndoRedoFnb::Activate(_Container);
  }
  // The structure's systems and each instance's owner, in order.
  std::vector<KELZEBObject*> Structure() const {
    std::vector<KELZEBObject*> listed;
    for (int i = 1; _Structure && i <= _Structure->GetNbSystems(); ++i) {
      KELZEBSystem* system = _Structure->GetSystem(i);
      listed.push_back(system);
      if (system->IsA(ZEBInstanceType)) listed.push_back(static_cast<KELZEBInstance*>(system)->GetOwnerReference());
    }
    return listed;
  }

  KELZEBGeoContainer* _Container = nullptr;
  KELGeoFactory* _Factory = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  KELZEBPSContainer* _Structure = nullptr;
  KELZEBInstance* _Instance = nullptr;  // placed in the root
  KELZEBInstancePath* _Path = nullptr;  // the root's

 private:
  bool _Bridge;  // the undo bridge watches the container
  KELZEBGeoUndoRedoModeGuard _Mode;
};

// What must hold of a model after a failed run: the container's check-up,
// and every model body passing the body checker and its own check-up.
inline void KELExpectValidModel(KELInjectionModel& iModel) {
  KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
  std::unique_ptr<KELZEBGeoCheckup> checkup(KELZEBGeoCheckup::Create(iModel._Container));
  checkup->SetPYLCheck();
  checkup->Run();
  EXPECT_FALSE(checkup->IsError()) << checkup->GetNbErrors() << " check-up errors";
  KELListPtrKELZEBBody bodies;
  KELZEBGeoIntUtilities::GetAllZEBBodies(iModel._Container, bodies, nullptr);
  for (int i = 1; i <= bodies.Size(); ++i) {
    ASSERT_NE(bodies[i]->GetPYLBody(), nullptr);
    EXPECT_TRUE(KELZEBGeoIntUtilities::CheckCollisions(iModel._Factory, &iModel._TopData, bodies[i]->GetPYLBody(),
                                                       nullptr))
        << "body " << i << " fails the body checker";
    EXPECT_EQ(bodies[i]->CheckUp(0), S_OK);
  }
}

// The model as a failed run must leave it: its bytes, the objects of both
// factories and the undo stack, taken before the run.
class KELModelSnapshot {
 public:
  explicit KELModelSnapshot(KELInjectionModel& iModel)
      : _Model(iModel),
        _Bytes(KELContainerBytes(iModel._Container)),
        _Structure(iModel.Structure()),
        _Root(KELFactoryObjects(iModel._Factory)),
        _Implicit(KELFactoryObjects(iModel._Container->GetImplicitGeoFactory())),
        _Undo(KELFnbSessionUndo::GetNbUndoSteps()),
        _Redo(KELFnbSessionUndo::GetNbRedoSteps()),
        _LastAction(KELZEBSysUndoRedoFnb::GetCurrentMemento()) {}

  // The undo stack as it was: no action recorded, no step left.
  void ExpectUndoUnchanged() const {
    EXPECT_EQ(KELZEBSysUndoRedoFnb::GetCurrentMemento(), _LastAction) << "the failed run recorded an action";
    EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), _Undo) << "the failed run left an undo step";
    EXPECT_EQ(KELFnbSessionUndo::GetNbRedoSteps(), _Redo);
  }
  bool BytesUnchanged() const { return KELContainerBytes(_Model._Container) == _Bytes; }
  // The model, its structure and its factories as they were, and sound.
  void ExpectModelUnchanged() const {
    EXPECT_TRUE(BytesUnchanged()) << "the container's stream changed";
    EXPECT_EQ(_Model.Structure(), _Structure) << "the product structure changed";
    EXPECT_EQ(KELObjectsDifference(KELFactoryObjects(_Model._Factory), _Root), "")
        << "the root factory gained or lost objects";
    EXPECT_EQ(KELObjectsDifference(KELFactoryObjects(_Model._Container->GetImplicitGeoFactory()), _Implicit), "")
        << "the implicit factory gained or lost objects";
    KELExpectValidModel(_Model);
  }

 private:
  KELInjectionModel& _Model;
  std::vector<unsigned char> _Bytes;
  std::vector<KELZEBObject*> _Structure;
  std::vector<std::string> _Root, _Implicit;
  int _Undo, _Redo;
  const KELZEBSysUndoRedoMemento* _LastAction;
};
