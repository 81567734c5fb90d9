#include "KELZEBCopy.h"

#include "KELFailureSeam.h"

#include <unordered_set>

#include "KELPYLnull.h"
#include "KELZEBAtom.h"
#include "KELZEBContainer.h"
#include "KELZEBHandle.h"
#include "KELZEBLog.h"
#include "KELZEBRelation.h"
#include "KELZEBSystem.h"

KELZEBCopy* KELZEBCopy::Create(KELZEBContainer* iTarget, KELZEBSystem* iSystem) {
  KELZEBCopy* copy = new KELZEBCopy(iTarget);
  copy->SetSystemToCopy(iSystem);
  return copy;
}

KELZEBCopy::KELZEBCopy(KELZEBContainer* iTarget)
    : KELZEBSysOperator(iTarget), _System(nullptr), _Result(nullptr), _HasTextureTransformation(false) {}

KELZEBCopy::~KELZEBCopy() {
  for (KELZEBObject* source : _Marked)
    if (source->GetZEBObjectImage() == GetCopy(source)) source->SetZEBObjectImage(nullptr);
  SetSystemToCopy(nullptr);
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
  _Result = copy;
  if (GetZEBLog()) GetZEBLog()->LogNewObject(copy, nullptr, 0);
  CopyRelations();
  return S_OK;
}

void KELZEBCopy::CopyRelations() {
  std::unordered_set<KELZEBRelation*> done;
  for (KELZEBAtom* atom = _System->GetNextAtom(nullptr); atom; atom = _System->GetNextAtom(atom)) {
    for (int i = 1; i <= atom->GetNbRelations(); ++i) {
      KELZEBRelation* relation = atom->GetRelation(i);
      if (!done.insert(relation).second) continue;
      bool complete = true;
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
