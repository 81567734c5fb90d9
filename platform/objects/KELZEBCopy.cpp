/*
 * Copies either one system with its relations into a target container, or a set of instances into
 * a product structure. Run picks the mode: instances when the operator was made from a path and
 * has no system, the system otherwise. A table from source to copy links the steps: copying code
 * fills it through SetCopy, and later steps ask GetCopy what became of an object. The operator
 * counts references on its system, paths, structure and resulting instances, but not on the
 * objects in the table.
 */
#include "KELZEBCopy.h"

#include "KELFailureSeam.h"

#include <unordered_set>

#include "KELPYLnull.h"
#include "KELZEBAtom.h"
#include "KELZEBContainer.h"
#include "KELZEBHandle.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBLog.h"
#include "KELZEBRelation.h"
#include "KELZEBSystem.h"

KELZEBCopy* KELZEBCopy::Create(KELZEBContainer* iTarget, KELZEBSystem* iSystem) {
  KELZEBCopy* copy = new KELZEBCopy(iTarget);
  copy->SetSystemToCopy(iSystem);
  return copy;
}

KELZEBCopy* KELZEBCopy::Create(KELZEBInstancePath* iWorkPath, KELZEBSystem* iSystem) {
  KELZEBPSContainer* structure = iWorkPath ? iWorkPath->GetPSContainer() : nullptr;
  if (!structure) {
    KELPYLNULL();
    return nullptr;
  }
  KELZEBReference* reference = iWorkPath->GetLastReference();
  // The system's target is the data container of the path's last reference; without such a
  // reference there is no target, and Run then fails if a system is to be copied.
  KELZEBCopy* copy = new KELZEBCopy(reference ? reference->GetDataContainer() : nullptr);
  structure->AddRef();
  copy->_PSContainer = structure;
  copy->SetSystemToCopy(iSystem);
  return copy;
}

KELZEBCopy::KELZEBCopy(KELZEBContainer* iTarget)
    : KELZEBSysOperator(iTarget),
      _System(nullptr),
      _Result(nullptr),
      _HasTextureTransformation(false),
      _PSContainer(nullptr),
      _TargetPath(nullptr) {}

KELZEBCopy::~KELZEBCopy() {
  // Clears an image only while it is still this operator's copy, since another operator may have
  // set a newer one. This must come before the system is released below, which could free marked
  // sources.
  for (KELZEBObject* source : _Marked)
    if (source->GetZEBObjectImage() == GetCopy(source)) source->SetZEBObjectImage(nullptr);
  SetSystemToCopy(nullptr);
  SetTargetInstancePath(nullptr);
  SetInstancePathList({});
  for (KELZEBInstance* instance : _Instances) instance->Release();
  if (_PSContainer) _PSContainer->Release();
}

void KELZEBCopy::SetTargetInstancePath(KELZEBInstancePath* iPath) {
  if (iPath == _TargetPath) return;
  // The new path is counted before the old one is released, in case the old path's release would
  // drop the last reference on the new one.
  if (iPath) iPath->AddRef();
  if (_TargetPath) _TargetPath->Release();
  _TargetPath = iPath;
}

void KELZEBCopy::SetInstancePathList(const std::vector<KELZEBInstancePath*>& iPaths) {
  // All new paths are counted before the old ones are released, so a path in both lists survives
  // the exchange. Null entries are skipped in both passes over iPaths, which keeps the counts
  // even.
  for (KELZEBInstancePath* path : iPaths)
    if (path) path->AddRef();
  for (KELZEBInstancePath* path : _Paths) path->Release();
  _Paths.clear();
  for (KELZEBInstancePath* path : iPaths)
    if (path) _Paths.push_back(path);
}

void KELZEBCopy::GetResultingInstanceList(std::vector<KELZEBInstance*>& oInstances) const {
  oInstances = _Instances;
}

void KELZEBCopy::SetSystemToCopy(KELZEBSystem* iSystem) {
  if (iSystem == _System) return;
  if (iSystem) iSystem->AddRef();
  if (_System) _System->Release();
  _System = iSystem;
}

void KELZEBCopy::SetCopy(KELZEBObject* iSource, KELZEBObject* iCopy, int iFlag) {
  if (!iSource || !iCopy) {
    KELPYLNULL();
    return;
  }
  // A second copy of the same source replaces the first in the table. With the flag set, the
  // source also carries the copy as its image until the destructor clears it.
  _Copies[iSource] = iCopy;
  if (iFlag) {
    iSource->SetZEBObjectImage(iCopy);
    _Marked.push_back(iSource);
  }
}

KELZEBObject* KELZEBCopy::GetCopy(const KELZEBObject* iSource) const {
  auto found = _Copies.find(iSource);
  return found == _Copies.end() ? nullptr : found->second;
}

void KELZEBCopy::SetTextureTransformation(const KELMathTransformation& iTransformation) {
  _TextureTransformation = iTransformation;
  _HasTextureTransformation = true;
}

bool KELZEBCopy::GetTextureTransformation(KELMathTransformation& oTransformation) const {
  if (!_HasTextureTransformation) return false;
  oTransformation = _TextureTransformation;
  return true;
}

HRESULT KELZEBCopy::Run() {
  if (KEL_SEAM_FAILS(KELSeamPoint::ObjectEdit)) return E_FAIL;
  if (_PSContainer && !_System) return CopyInstances();
  KELZEBContainer* target = GetTargetContainer();
  if (!_System || !target) {
    KELPYLNULL();
    return E_FAIL;
  }
  KELZEBObject* made = _System->CreateCopy(this);
  KELZEBSystem* copy = dynamic_cast<KELZEBSystem*>(made);
  if (!copy) {
    KELPYLNULL();
    if (made) made->Release();
    return E_FAIL;
  }
  target->AddSystem(copy, 0);
  copy->Release();  // the container holds it now
  // A plain pointer without a count: it stays valid only as long as something else, such as the
  // target container, holds the copy.
  _Result = copy;
  if (GetZEBLog()) GetZEBLog()->LogNewObject(copy, nullptr, 0);
  // Comes last because relations are copied only through handles whose copies are already in the
  // table.
  CopyRelations();
  return S_OK;
}

void KELZEBCopy::CopyRelations() {
  std::unordered_set<KELZEBRelation*> done;
  for (KELZEBAtom* atom = _System->GetNextAtom(nullptr); atom; atom = _System->GetNextAtom(atom)) {
    for (int i = 1; i <= atom->GetNbRelations(); ++i) {
      KELZEBRelation* relation = atom->GetRelation(i);
      // A relation is met once for each atom it ties together; the set lets only the first meeting
      // through, so a relation between two atoms of the system is copied once.
      if (!done.insert(relation).second) continue;
      bool complete = true;
      // A relation is copied whole or not at all: if it has two handles and only one has an entry
      // in the table, because the other leads outside the copied system, it is left out without an
      // error.
      for (int h = 1; h <= relation->GetNbHandles() && complete; ++h)
        complete = GetCopy(relation->GetHandle(h)) != nullptr;
      if (!complete) continue;
      KELZEBObject* made = relation->CreateCopy(this);
      KELZEBRelation* copy = dynamic_cast<KELZEBRelation*>(made);
      if (copy) {
        GetTargetContainer()->AddRelation(copy);
        if (GetZEBLog()) GetZEBLog()->LogNewObject(copy, nullptr, 0);
      }
      if (made) made->Release();
    }
  }
}

HRESULT KELZEBCopy::CopyInstances() {
  // Results of an earlier run are dropped first, so a run that fails leaves an empty result list
  // and not the old one.
  for (KELZEBInstance* instance : _Instances) instance->Release();
  _Instances.clear();
  KELZEBReference* target = _TargetPath ? _TargetPath->GetLastReference() : nullptr;
  std::vector<KELZEBInstance*> made;
  bool placed = true;
  for (KELZEBInstancePath* path : _Paths) {
    KELZEBInstance* source = nullptr;
    // A path that yields no instance is passed over and does not make the run fail.
    if (FAILED(path->GetLastInstance(source)) || !source) continue;
    // With a target path, all copies are placed in its last reference; without one, each copy is
    // placed beside its source, in the source's own parent.
    KELZEBReference* parent = target ? target : source->GetOwnerReference();
    // When the table holds a copy of the instance's reference, the new instance points to that
    // copy; otherwise it shares the source's reference.
    KELZEBObject* image = GetCopy(source->GetZEBReference());
    KELZEBReference* reference = image && image->IsA(ZEBReferenceType) ? static_cast<KELZEBReference*>(image)
                                                                        : source->GetZEBReference();
    // The copy goes into the structure of the reference it is placed in; a
    // reference placed in itself would make the structure a cycle.
    KELZEBPSContainer* structure = parent ? parent->GetPSContainer() : nullptr;
    KELZEBInstance* copy = parent && parent != reference ? KELZEBInstance::Create(structure, reference, parent)
                                                         : nullptr;
    if (!copy) {
      placed = false;
      break;
    }
    copy->SetTransformation(source->GetTransformation());
    // Flag 0 enters the copy in the table only and leaves the source's image alone.
    SetCopy(source, copy, 0);
    made.push_back(copy);
  }
  if (!placed) {
    // Nothing of a copy that could not place every instance stays.
    for (KELZEBInstance* copy : made) {
      // Taking the copy off its structure comes first, while this function's own reference still
      // keeps it alive; the release after it gives that reference up.
      if (KELZEBContainer* structure = copy->GetContainer()) structure->RemoveSystem(copy);
      copy->Release();
    }
    return E_FAIL;
  }
  // Logged only after every instance was placed, so a run that is undone logs nothing.
  for (KELZEBInstance* copy : made)
    if (GetZEBLog()) GetZEBLog()->LogNewObject(copy, nullptr, 0);
  // The references held by the local list pass to the member, which releases them on the next run
  // or in the destructor. GetResultingInstanceList adds none for its caller.
  _Instances = made;
  return S_OK;
}
