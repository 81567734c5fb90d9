#include "KELZEBTestOperator.h"

#include <memory>

#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELZEBGeoContainer.h"
#include "KELError.h"
#include "KELPYLJournalList.h"
#include "KELTransfoManager.h"
#include "KELZEBBody.h"
#include "KELZEBLog.h"

KELZEBTestMoveExt::KELZEBTestMoveExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData) {}

KELZEBTestMoveExt::KELZEBTestMoveExt(KELTopData* iTopData) : KELZEBGeoOperatorExt(iTopData) {}

const char* KELZEBTestMoveExt::GetOperatorId() { return KELZEBTestMove::GetDefaultOperatorId()->CastToCharPtr(); }

void KELZEBTestMoveExt::MoveBodies() {
  KELZEBLog* log = InitializeLog();
  KELPYLJournalList* journal = InitJournalList();
  for (int i = 1; i <= _Bodies.Size(); ++i) {
    KELZEBBody* body = _Bodies[i];
    KELBody* before = body->GetPYLBody();
    KELTopData data(GetTopData().GetSoftwareConfiguration(), journal);
    KELTransfoManager manager(_Motion, GetInputFactory(), KELTransfoManagerMove, data);
    if (!manager.Add(before) || manager.Run() != 0) KELThrow(KELTopOpInError("KELTestOperators", "MoveFailed"));
    auto* after = dynamic_cast<KELBody*>(manager.ReadImage(before));
    if (!after) KELThrow(KELTopOpInError("KELTestOperators", "NoImage"));
    body->Update(after, journal, log);
    // The old body goes once nothing holds it (an undo record may).
    if (before && before->GetUseCount() == 0) GetInputFactory()->Remove(before, 1);
    SetResultForPYLReplay(after);
  }
}

int KELZEBTestMoveExt::RunOperator() {
  _SeenLevel = KELZEBGeoOperator::_CallRecursivityLevel;
  if (!GetZEBGeoContainer()) return 1;
  if (_Nested) {
    KELTopData data(GetTopData());
    std::unique_ptr<KELZEBTestMove> inner(KELZEBTestMove::Create(GetZEBGeoContainer(), &data));
    for (int i = 1; i <= _Bodies.Size(); ++i) inner->AddBody(_Bodies[i]);
    inner->GetTestExt()->_Motion = _Motion;
    _NestedResult = RunNoThrow(inner.get());
    return _NestedResult == S_OK ? 0 : 1;
  }
  switch (_Behaviour) {
    case KELTestMoveBehaviour::Move:
      MoveBodies();
      return 0;
    case KELTestMoveBehaviour::Fail:
      return 1;
    case KELTestMoveBehaviour::ThrowKELError:
      KELThrow(KELTopOpInError("KELTestOperators", "AskedToFail"));
    case KELTestMoveBehaviour::ThrowOther:
      throw KELTestForeignError{};
    case KELTestMoveBehaviour::ModifyThenThrow:
      MoveBodies();
      SetModelModified();
      KELThrow(KELTopOpInError("KELTestOperators", "AskedToFailLate"));
    case KELTestMoveBehaviour::ShareBody: {
      KELZEBBody* twin = KELZEBBody::Create(GetZEBGeoContainer());
      twin->SetPYLBody(_Bodies[1]->GetPYLBody(), 0);
      GetZEBGeoContainer()->AddSystem(twin, 0);
      twin->Release();
      InitializeLog()->LogNewObject(twin, nullptr, 0);
      return 0;
    }
    case KELTestMoveBehaviour::LeakObject:
      MoveBodies();
      GetInputFactory()->CreateBody(1, "Leaked");
      return 0;
  }
  return 1;
}

KELZEBTestMove* KELZEBTestMove::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  return CreateOperator<KELZEBTestMove, KELZEBTestMoveExt>(iContainer, iTopData);
}

KELZEBTestMove* KELZEBTestMove::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  return CreateOperator<KELZEBTestMove, KELZEBTestMoveExt>(iPath, iTopData);
}

const KELString* KELZEBTestMove::GetDefaultOperatorId() {
  static const KELString id("KELZEBTestMove");
  return &id;
}

void KELZEBTestMove::AddBody(KELZEBBody* iBody) {
  if (iBody) GetTestExt()->_Bodies.Append(iBody);
}

void KELZEBTestMove::SetTranslation(const KELMathVector& iVector) {
  GetTestExt()->_Motion = KELMathTransformation(iVector);
}

void KELZEBTestMove::SetBehaviour(KELTestMoveBehaviour iBehaviour) { GetTestExt()->_Behaviour = iBehaviour; }
void KELZEBTestMove::SetUndoAllowed(bool iAllowed) { GetTestExt()->_UndoAllowed = iAllowed; }
void KELZEBTestMove::SetNested(bool iNested) { GetTestExt()->_Nested = iNested; }
