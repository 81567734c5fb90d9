/*
 * Runs a test operator that moves model bodies by a transformation or, when asked, fails, leaks or
 * runs a second operator inside itself. The setters of KELZEBTestMove store bodies, motion and
 * behaviour in the extension, and RunOperator acts on them. The rest records a run and rebuilds
 * the operator from its record, with one layout for a container and another for an instance path.
 * Structures opened for the second stay in a process-wide list until
 * KELTestMoveReleaseLoadedStructures empties it.
 */
#include "KELZEBTestOperator.h"

#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELZEBGeoContainer.h"
#include "KELError.h"
#include "KELPYLJournalList.h"
#include "KELTransfoManager.h"
#include "KELZEBBody.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBLog.h"
#include "KELMathStreamImpl.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELUnicodeString.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBStreamUtilities.h"

KELZEBTestMoveExt::KELZEBTestMoveExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData) {}

KELZEBTestMoveExt::KELZEBTestMoveExt(KELTopData* iTopData) : KELZEBGeoOperatorExt(iTopData) {}

const char* KELZEBTestMoveExt::GetOperatorId() { return KELZEBTestMove::GetDefaultOperatorId()->CastToCharPtr(); }

// Works body by body: the geometry is moved to a new image, the model body is switched to it, then
// the old geometry goes if unused. When a later body fails, the earlier ones stay moved; nothing
// here puts them back.
void KELZEBTestMoveExt::MoveBodies() {
  KELZEBLog* log = InitializeLog();
  KELPYLJournalList* journal = InitJournalList();
  for (int i = 1; i <= _Bodies.Size(); ++i) {
    KELZEBBody* body = _Bodies[i];
    KELBody* before = body->GetPYLBody();
    KELTopData data(GetTopData().GetSoftwareConfiguration(), journal);
    KELTransfoManager manager(_Motion, GetInputFactory(), KELTransfoManagerMove, data);
    // Taken before the manager creates anything, so that the clean-up after a failed run is
    // limited to objects newer than this tag.
    const int mark = GetInputFactory()->GetLastTag();
    int ran = 1;
    try {
      ran = manager.Add(before) ? manager.Run() : 1;
    } catch (...) {
      GetInputFactory()->RemoveUnusedNewerThan(mark, true);
      throw;
    }
    if (ran != 0) {
      GetInputFactory()->RemoveUnusedNewerThan(mark, true);
      KELThrow(KELTopOpInError("KELTestOperators", "MoveFailed"));
    }
    auto* after = dynamic_cast<KELBody*>(manager.ReadImage(before));
    if (!after) KELThrow(KELTopOpInError("KELTestOperators", "NoImage"));
    try {
      KELZEBGeoIntUtilities::ReplaceBodyInZEBSystems(GetZEBGeoContainer(), body, after, journal, log);
    } catch (...) {
      // The image the model did not take goes with the error.
      if (after->GetUseCount() == 0) GetInputFactory()->Remove(after, 1);
      throw;
    }
    // The old body goes once nothing holds it (an undo record may).
    if (before && before->GetUseCount() == 0) GetInputFactory()->Remove(before, 1);
    SetResultForPYLReplay(after);
  }
}

int KELZEBTestMoveExt::RunOperator() {
  // Stored before the early returns, so a test can read the level even after a run that fails.
  _SeenLevel = KELZEBGeoOperator::_CallRecursivityLevel;
  if (!GetZEBGeoContainer()) return 1;
  if (_Nested) {
    KELTopData data(GetTopData());
    std::unique_ptr<KELZEBTestMove> inner(KELZEBTestMove::Create(GetZEBGeoContainer(), &data));
    for (int i = 1; i <= _Bodies.Size(); ++i) inner->AddBody(_Bodies[i]);
    inner->GetTestExt()->_Motion = _Motion;
    // The inner operator was given the same bodies and motion, but not the behaviour. Its result
    // is kept in full for the test and reduced to 0 or 1 for the outer run.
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
      // No break follows: this counts on KELThrow not returning, or the case would run on into
      // ThrowOther.
      KELThrow(KELTopOpInError("KELTestOperators", "AskedToFail"));
    case KELTestMoveBehaviour::ThrowOther:
      throw KELTestForeignError{};
    case KELTestMoveBehaviour::ModifyThenThrow:
      MoveBodies();
      SetModelModified();
      KELThrow(KELTopOpInError("KELTestOperators", "AskedToFailLate"));
    case KELTestMoveBehaviour::ShareBody:
    case KELTestMoveBehaviour::BreakThenThrow: {
      // A second model body is put on the geometry of the first, so two systems share one KELBody.
      // At least one body must have been added.
      KELZEBBody* twin = KELZEBBody::Create(GetZEBGeoContainer());
      twin->SetPYLBody(_Bodies[1]->GetPYLBody(), 0);
      GetZEBGeoContainer()->AddSystem(twin, 0);
      // Gives up the reference from Create; twin is still used below, which counts on the
      // container holding it since AddSystem.
      twin->Release();
      InitializeLog()->LogNewObject(twin, nullptr, 0);
      if (_Behaviour == KELTestMoveBehaviour::BreakThenThrow)
        KELThrow(KELTopOpInError("KELTestOperators", "AskedToFailBroken"));
      return 0;
    }
    case KELTestMoveBehaviour::LeakObject:
      MoveBodies();
      // Nothing is made to refer to this body and the run still reports success, so only a look
      // into the factory can reveal it.
      GetInputFactory()->CreateBody(1, "Leaked");
      return 0;
    case KELTestMoveBehaviour::LinksThenThrow:
      _Bodies[1]->ReverseLinkActivation();
      // A lookup builds the table the links keep.
      _Bodies[1]->FindGeometry(
          static_cast<KELZEBGeometry*>(_Bodies[1]->GetNextAtom(nullptr, ZEBGeometryType))->GetPYLGeometry());
      KELThrow(KELTopOpInError("KELTestOperators", "AskedToFailLinked"));
    case KELTestMoveBehaviour::LeakInRoot:
      MoveBodies();
      GetZEBGeoContainer()->GetGeoFactory()->CreateBody(1, "Leaked");
      return 0;
    case KELTestMoveBehaviour::LeakThenThrow:
      GetZEBGeoContainer()->GetGeoFactory()->CreateBody(1, "Leaked");
      KELThrow(KELTopOpInError("KELTestOperators", "AskedToFailLeaking"));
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
  // Static, so the pointer returned here and the characters GetOperatorId takes from it stay valid
  // after the call.
  static const KELString id("KELZEBTestMove");
  return &id;
}

void KELZEBTestMove::AddBody(KELZEBBody* iBody) {
  // Null is ignored, which lets the loader pass on the result of a tag search that found nothing.
  if (iBody) GetTestExt()->_Bodies.Append(iBody);
}

void KELZEBTestMove::SetTranslation(const KELMathVector& iVector) {
  GetTestExt()->_Motion = KELMathTransformation(iVector);
}

void KELZEBTestMove::SetBehaviour(KELTestMoveBehaviour iBehaviour) { GetTestExt()->_Behaviour = iBehaviour; }
void KELZEBTestMove::SetUndoAllowed(bool iAllowed) { GetTestExt()->_UndoAllowed = iAllowed; }
void KELZEBTestMove::SetNested(bool iNested) { GetTestExt()->_Nested = iNested; }

// ---- replay records ----

namespace {
// Product structures the loader opened: the replay engine would keep them
// with the record; here they live until the end of the process.
std::vector<KELZEBPSContainer*>& KELLoadedStructures() {
  static std::vector<KELZEBPSContainer*> structures;
  return structures;
}

KELZEBBody* KELFindBodyByTag(KELZEBGeoContainer* iContainer, int iTag) {
  for (int i = 1; iContainer && i <= iContainer->GetNbSystems(); ++i) {
    KELZEBSystem* system = iContainer->GetSystem(i);
    if (system && system->GetTag() == iTag && system->IsA(ZEBBodyType)) return static_cast<KELZEBBody*>(system);
  }
  return nullptr;
}
}  // namespace

KELExtPYLReplay* KELZEBTestMoveExt::IsRecordable(short& oFirst, short& oVersion) {
  KELExtPYLReplay* factory = KELZEBGeoOperatorExt::IsRecordable(oFirst, oVersion);
  // The version tells the loader which layout WriteInput used, so both must test the same
  // condition.
  oVersion = GetWorkInstancePath() ? KELTestMoveOnPathVersion : KELTestMoveRecordVersion;
  return factory;
}

// The loader reads the values back in the same order: on a path the number of instances, the
// number of bodies, their tags, then the motion. Bodies go by tag there because the replay looks
// them up in a structure opened anew.
void KELZEBTestMoveExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoStream geoStream(&ioStream);
  if (!GetWorkInstancePath()) {
    WriteContainerAndTopData(ioStream, geoStream);
    geoStream.WriteListBody(_Bodies);
  } else {
    KELZEBPSContainer* structure = GetPSContainer();
    SetNamingForZEBInstances(structure);
    if (!SaveWorkingFormInTabryFile(ioStream, structure, nullptr)) KELPYLNULL();
    // Only the root reference's path is recorded here: no instances.
    geoStream.WriteInt(GetWorkInstancePath()->GetNbInstances());
    geoStream.WriteInt(_Bodies.Size());
    for (int i = 1; i <= _Bodies.Size(); ++i) geoStream.WriteInt(_Bodies[i]->GetTag());
  }
  ioStream.WriteTransformation(_Motion, "");
}

void KELZEBTestMoveExt::WriteOutput(KELPYLStream& ioStream) {
  if (!GetWorkInstancePath()) {
    KELZEBGeoOperatorExt::WriteOutput(ioStream);
    return;
  }
  KELUnicodeString suffix("TabryRef");
  if (!SaveWorkingFormInTabryFile(ioStream, GetPSContainer(), &suffix)) KELPYLNULL();
}

// Must branch as WriteOutput does, since each kind of output has its own comparison.
bool KELZEBTestMoveExt::ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) {
  return GetWorkInstancePath() ? ValidateOutputWithTabry(ioStream, ioOutput)
                               : KELZEBGeoOperatorExt::ValidateOutput(ioStream, ioOutput);
}

extern "C" KELZEBTestMove* KELLoadKELZEBTestMove(KELPYLStream& ioStream, short, short iVersion) {
  KELZEBGeoStream geoStream(&ioStream);
  KELMathTransformation motion;
  if (iVersion < KELTestMoveOnPathVersion) {
    KELZEBGeoContainer* container = nullptr;
    KELTopData topData;
    KELZEBGeoOperatorExt::ReadContainerAndTopData(ioStream, geoStream, container, topData);
    KELListPtrKELZEBBody bodies;
    geoStream.ReadListBody(bodies);
    ioStream.ReadTransformation(motion, "");
    KELZEBTestMove* move = container ? KELZEBTestMove::Create(container, &topData) : nullptr;
    // Released once the operator has been created on the container, and also when none could be
    // made.
    KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
    if (!move) return nullptr;
    for (int i = 1; i <= bodies.Size(); ++i) move->AddBody(bodies[i]);
    move->GetTestExt()->_Motion = motion;
    move->SetNoInputObjects();
    return move;
  }
  // ExpectReplayValidates looks for this line in the trace; this branch does not go through
  // ReadContainerAndTopData, so it prints the line itself.
  KELPYLOutput::GetOut() << "   KELZEBGeoContainer::Stream : begins" << "\n";
  const char* record = ioStream.GetImpl() ? ioStream.GetImpl()->IsFilenamed() : nullptr;
  const int instances = geoStream.ReadInt();
  const int count = geoStream.ReadInt();
  std::vector<int> tags;
  // Stops once a read has failed, so a damaged count cannot go on filling the list.
  for (int i = 0; i < count && !ioStream.IsFailed(); ++i) tags.push_back(geoStream.ReadInt());
  ioStream.ReadTransformation(motion, "");
  // These checks come before the structure is made, so this way out has nothing to release.
  if (!record || instances != 0 || ioStream.IsFailed()) return nullptr;
  // The product structure as it was recorded, from its working form.
  KELZEBPSContainer* structure = KELZEBPSContainer::CreateContainer(nullptr);
  KELZEBReference* root = KELZEBReference::Create(structure);
  structure->SetRootReference(root);
  root->Release();
  // Listed before the file is opened, so a structure whose opening fails is still released with
  // the others.
  KELLoadedStructures().push_back(structure);
  KELZEBSystem* system = nullptr;
  KEL3DRep* rep = nullptr;
  KELUnicodeString name(record);
  if (!KELZEBStreamUtilities::OpenTabryFile(name, structure, system, rep, nullptr, nullptr, nullptr)) return nullptr;
  // No instance is added: the path stands for the root alone, matching the check for 0 above.
  KELZEBInstancePath* path = KELZEBInstancePath::Create(structure);
  KELTopData topData;
  KELZEBTestMove* move = KELZEBTestMove::Create(path, &topData);
  path->Release();
  if (!move) return nullptr;
  KELZEBGeoContainer* container = move->GetTestExt()->GetZEBGeoContainer();
  for (int tag : tags) move->AddBody(KELFindBodyByTag(container, tag));
  move->GetTestExt()->_Motion = motion;
  move->SetDataFileName(name);
  move->SetNoInputObjects();
  return move;
}

// Call it when the operators loaded on these structures are finished with. Clearing the list keeps
// a second call from releasing the same structures again.
void KELTestMoveReleaseLoadedStructures() {
  for (KELZEBPSContainer* structure : KELLoadedStructures()) {
    structure->CleanUp();
    structure->Release();
  }
  KELLoadedStructures().clear();
}
