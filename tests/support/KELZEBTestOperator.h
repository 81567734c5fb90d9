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
  BreakThenThrow,   // breaks the model as ShareBody, then throws a KELError
  LinksThenThrow,   // switches the first body's reverse links on, then throws a KELError
  LeakThenThrow,    // leaves an unused body in the root factory, then throws a KELError
  LeakInRoot,       // moves the bodies and leaves an unused body in the root factory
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
  // Record: on a container the frame, the bodies and the motion; on an
  // instance path (version + 100) the working form beside the record, the
  // bodies' tags and the motion.
  void WriteInput(KELPYLStream& ioStream) override;
  void WriteOutput(KELPYLStream& ioStream) override;
  bool ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) override;
  KELExtPYLReplay* IsRecordable(short& oFirst, short& oVersion) override;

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

// Record version of the test operator on a container; on an instance path
// its records add 100.
inline constexpr short KELTestMoveRecordVersion = 1;
inline constexpr short KELTestMoveOnPathVersion = 101;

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

// The loader of the test operator's records.
extern "C" KELZEBTestMove* KELLoadKELZEBTestMove(KELPYLStream& ioStream, short iUnused, short iVersion);
// Releases the product structures the loader opened.
void KELTestMoveReleaseLoadedStructures();
