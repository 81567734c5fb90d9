// A modelling operator for tests of the operator framework: it moves model
// bodies by a translation through the modeller, or fails the way a test
// asks, and can run a copy of itself nested. Owned by the caller of Create,
// like every operator facade.
#pragma once

#include "KELMathTransformation.h"
#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBGeoOperatorExt.h"
#include "ListPOfKELZEBBody.h"

class KELZEBBody;
class KELZEBGeoContainer;
class KELZEBInstancePath;

// What the implementation's run does.
enum class KELTestMoveBehaviour {
  Move,             // moves the bodies, answers 0
  Fail,             // moves nothing, answers 1
  ThrowKELError,    // throws a KELTopOpInError
  ThrowOther,       // throws an error of another class
  ModifyThenThrow,  // moves the bodies, records that, then throws a KELError
  ShareBody,        // breaks the model: a second model body on the first one's modeller body
  LeakObject,       // moves the bodies and leaves an unused modeller object behind
};

// An error of a class the platform does not know.
struct KELTestForeignError {};

class KELZEBTestMoveExt : public KELZEBGeoOperatorExt {
 public:
  KELZEBTestMoveExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBTestMoveExt(KELTopData* iTopData);

  const char* GetOperatorId() override;
  int RunOperator() override;
  bool IsUndoRedoAllowed() const override { return _UndoAllowed; }

  KELListPtrKELZEBBody _Bodies;
  KELMathTransformation _Motion;
  KELTestMoveBehaviour _Behaviour = KELTestMoveBehaviour::Move;
  bool _UndoAllowed = true;
  bool _Nested = false;        // runs a second operator on the same bodies inside
  int _SeenLevel = 0;          // the run level the run saw
  HRESULT _NestedResult = S_OK;

 private:
  void MoveBodies();
};

class KELZEBTestMove : public KELZEBGeoOperator {
 public:
  static KELZEBTestMove* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBTestMove* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  void AddBody(KELZEBBody* iBody);
  void SetTranslation(const KELMathVector& iVector);
  void SetBehaviour(KELTestMoveBehaviour iBehaviour);
  void SetUndoAllowed(bool iAllowed);
  void SetNested(bool iNested);
  void SetCheckup(int iSetting) { SetCheckupSetting(iSetting); }
  KELZEBTestMoveExt* GetTestExt() const { return static_cast<KELZEBTestMoveExt*>(GetExt()); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBTestMove(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBTestMoveExt* iExt)
      : KELZEBGeoOperator(iContainer, iTopData, iExt) {}
  KELZEBTestMove(KELTopData* iTopData, KELZEBTestMoveExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {}
};
