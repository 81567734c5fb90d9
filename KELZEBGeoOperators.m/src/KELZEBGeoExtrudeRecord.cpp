// The extrusion's replay record: on a work instance path only, the working
// form beside the record, the path, then the operator's fields; the loader
// reads records of versions 1 to 4.
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELUnicodeString.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoExtrude.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoOpFactory.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBStreamUtilities.h"
#include "KELZEBSysUndoRedoFnb.h"

namespace {
// Writes an extrusion's inputs and outcome to a replay record, rebuilds the operator from such a
// record, and checks a replay against the recorded outcome. IsRecordable admits an operator that
// has not run yet and has a work path. WriteInput and the loader have to agree on the order of the
// fields, and fields of later versions come at the end. WriteOutput saves the resulting model
// under a suffix with a validity flag after it; ValidateOutput compares both with the replay,
// using ValidateStructure for the model.
constexpr short KELExtrudeRecordVersion = 4;
constexpr int KELReplayRuns = 4;
// These thresholds steer the loader. Below 2 the container is read from the stream itself, from 2
// on from the working form; 3 adds the axis, the angle and the check-only flag, and 4 the prism
// mode. A new field needs a new version, or older records would be read out of step.
constexpr short KELVersionWithWorkingForm = 2;
constexpr short KELVersionWithRevolution = 3;
constexpr short KELVersionWithPrismeMode = 4;
const char* const KELSeparator = "-----------------------------------------------\n";
// WriteOutput saves under this suffix and ValidateStructure opens by it, so both must use the same
// text.
const char* const KELReferenceSuffix = "TabryRef";
}  // namespace

// Without a work path the record would be empty, which no loader takes.
KELExtPYLReplay* KELZEBGeoExtrudeExt::IsRecordable(short& oFirst, short& oVersion) {
  // A refusal returns null and leaves both output parameters untouched.
  if (_RunCount != 0 || !GetWorkInstancePath()) return nullptr;
  oFirst = 1;
  oVersion = KELExtrudeRecordVersion;
  return new KELZEBGeoOpFactory();
}

void KELZEBGeoExtrudeExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBInstancePath* path = GetWorkInstancePath();
  if (!path) return;
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBPSContainer* structure = GetPSContainer();
  // The names are what the loader finds the path's instances by in the
  // saved form: they are given before it is saved.
  SetNamingForZEBInstances(structure);
  if (SaveWorkingFormInTabryFile(ioStream, structure, nullptr)) path->Stream(&geoStream);
  else KELPYLNULL();
  KELTopData topData;
  topData = GetTopData();
  topData.Stream(GetInputFactory(), ioStream);
  ioStream.WriteVector(_ExtrudeVector, "");
  ioStream.WriteBoolean(_LastRunMode != 0, "");
  // ReadCells takes this list back as a count followed by one tag per cell.
  geoStream.WriteListOfZEBGeometry(_CellsToExtrude);
  ioStream.WriteAxis(_RevolAxis, "");
  ioStream.WriteDouble(_RevolAngle, "");
  geoStream.WriteBoolean(_CheckInputOnlyMode != 0);
  geoStream.WriteBoolean(_PrismeMode != 0);
}

void KELZEBGeoExtrudeExt::WriteOutput(KELPYLStream& ioStream) {
  // The suffix keeps the resulting model apart from the input form that WriteInput saved without
  // one.
  if (GetWorkInstancePath()) {
    KELUnicodeString suffix(KELReferenceSuffix);
    if (!SaveWorkingFormInTabryFile(ioStream, GetPSContainer(), &suffix)) KELPYLNULL();
  }
  ioStream.WriteBoolean(_IsValidInput != 0, "");
}

// Compares the model first, then the validity flag. Version 1 records have no working form, so the
// base class does the model comparison for them.
bool KELZEBGeoExtrudeExt::ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) {
  const short version = GetRecordVersion();
  bool valid = version >= KELVersionWithWorkingForm ? ValidateStructure(ioOutput)
                                                     : KELZEBGeoOperatorExt::ValidateOutput(ioStream, ioOutput);
  // Records before version 3 hold no axis, angle or validity flag, so for them the model
  // comparison decides alone and no status line is printed here.
  if (version < KELVersionWithRevolution) return valid;
  if (valid) {
    bool recorded = false;
    ioStream.ReadBoolean(recorded, "");
    // Agreement is what counts, not success: an input recorded as invalid must be found invalid
    // again, so false against false passes.
    valid = !ioStream.IsFailed() && recorded == (_IsValidInput != 0);
  }
  KELPYLOutput::GetStatus() << (valid ? "   ZEBMapping : OK (KELZEBGeoExtrudeExt::ValidateOutput)"
                                      : "   ZEBMapping : KO (KELZEBGeoExtrudeExt::ValidateOutput)")
                            << "\n";
  return valid;
}

void KELZEBGeoExtrudeExt::Dump(KELPYLOutput& ioOutput) {
  ioOutput << KELSeparator << " Operator " << GetOperatorId() << "\n" << KELSeparator;
  ioOutput << "   _ExtrudeVector informations \n";
  ioOutput << _ExtrudeVector.GetX() << " " << _ExtrudeVector.GetY() << " " << _ExtrudeVector.GetZ() << "\n";
  ioOutput << KELSeparator;
  ioOutput << "   _LastRunMode= " << static_cast<int>(_LastRunMode ? 1 : 0) << "\n" << KELSeparator;
  ioOutput << "   _CellsToExtrude informations Size= " << _CellsToExtrude.Size() << " \n";
  for (int i = 1; i <= _CellsToExtrude.Size(); ++i) {
    ioOutput << "   _CellsToExtrude[" << i << "] informations " << static_cast<const void*>(_CellsToExtrude[i])
             << "\n";
    if (_CellsToExtrude[i]) _CellsToExtrude[i]->Dump(&ioOutput.Stream());
  }
  ioOutput << KELSeparator;
}

namespace {
// More cells than this are no record of an extrusion.
constexpr int KELMaxRecordedCells = 1 << 16;

// The cells by tag. A container read from a working form was not read by
// this stream, which knows none of its objects: the cells are looked up
// among the atoms of the container's systems.
void ReadCells(KELZEBGeoStream& ioStream, KELZEBGeoContainer* iContainer, KELListPtrKELZEBGeometry& oCells) {
  // A damaged count must not drive the loop. 65536 cells are still accepted; 65537 or a negative
  // count marks the stream as failed, which the loader tests before it creates the operator.
  const int count = ioStream.ReadInt();
  if (ioStream.IsFailed() || count < 0 || count > KELMaxRecordedCells) {
    ioStream.SetFailed();
    return;
  }
  for (int i = 0; i < count && !ioStream.IsFailed(); ++i) {
    const int tag = ioStream.ReadTag();
    if (ioStream.IsFailed() || tag == 0 || !iContainer) continue;
    // The systems are tried in turn until one knows the tag. A tag of 0, an unknown tag or an
    // object that is no geometry is passed over without failing the stream, so the list can come
    // out shorter than the count.
    KELZEBObject* found = nullptr;
    for (int k = 1; !found && k <= iContainer->GetNbSystems(); ++k)
      found = ioStream.GetHandle(iContainer->GetSystem(k), tag);
    if (found && found->IsA(ZEBGeometryType)) oCells.Append(static_cast<KELZEBGeometry*>(found));
  }
}
}  // namespace

// Rebuilds the session, the model and the path, then the fields in the order WriteInput wrote
// them, and finally the operator. Failures return null after releasing what was created so far.
extern "C" KELZEBGeoExtrude* KELLoadKELZEBGeoExtrude(KELPYLStream& ioStream, short, short iVersion) {
  if (iVersion < 1 || iVersion > KELExtrudeRecordVersion) return KELPYLNULL(), nullptr;
  KELZEBSession* session = KELZEBSession::Create();
  KELZEBPSContainer* structure = session ? session->GetPSContainer() : nullptr;
  if (!structure) {
    if (session) session->Release();
    return KELPYLNULL(), nullptr;
  }
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBInstancePath* path = nullptr;
  KELUnicodeString name;
  if (iVersion >= KELVersionWithWorkingForm) {
    // The working form is found through the record's own file name, so from version 2 on a stream
    // without a name cannot be loaded.
    const char* record = ioStream.GetImpl() ? ioStream.GetImpl()->IsFilenamed() : nullptr;
    KELZEBSystem* system = nullptr;
    KEL3DRep* rep = nullptr;
    if (record && *record) name = KELUnicodeString(record);
    if (!record || !*record ||
        !KELZEBStreamUtilities::OpenTabryFile(name, structure, system, rep, nullptr, nullptr, nullptr)) {
      session->Release();
      return KELPYLNULL(), nullptr;
    }
    KELPYLOutput::GetOut() << "   KELZEBStreamUtilities::OpenTabryFile OK" << "\n";
    // The path is read after the working form is open, because its instances are looked up in the
    // structure that was just loaded.
    path = KELZEBInstancePath::Create(structure);
    if (!path || path->UnStream(&geoStream, nullptr) != S_OK) {
      if (path) path->Release();
      session->Release();
      return KELPYLNULL(), nullptr;
    }
    KELZEBReference* last = path->GetLastReference();
    KELZEBContainer* data = last ? last->GetDataContainer() : nullptr;
    // The stream needs the container of the path's last reference. If that is not a geometric
    // container, no operator is created further down.
    if (data && data->IsA(ZEBGeoContainerType)) geoStream.SetContainer(static_cast<KELZEBGeoContainer*>(data));
  } else {
    KELPYLOutput::GetOut() << "   KELZEBGeoContainer::Stream : begins" << "\n";
    path = KELZEBInstancePath::Create(structure);
    KELZEBReference* last = path ? path->GetLastReference() : nullptr;
    KELZEBGeoContainer* container = nullptr;
    if (last) KELZEBStreamUtilities::KELLoadZEBContainer(container, &geoStream, last);
    if (!container) {
      if (path) path->Release();
      session->Release();
      return KELPYLNULL(), nullptr;
    }
    if (last->GetDataContainer() != container) last->SetDataContainer(container);
    for (int i = 1; i <= container->GetNbSystems(); ++i)
      if (KELZEBSystem* system = container->GetSystem(i)) last->AddSystem(system, 0);
    geoStream.SetContainer(container);
  }
  KELZEBGeoContainer* container = geoStream.GetZEBGeoContainer();
  KELTopData topData;
  if (container) topData.UnStream(container->GetGeoFactory(), ioStream, 1);
  KELMathVector vector;
  bool lastRun = false;
  KELListPtrKELZEBGeometry cells;
  KELMathAxis axis;
  double angle = 0.0;
  bool checkOnly = false;
  // Default for records before version 4, which do not hold this field. In the same way the angle
  // stays 0 before version 3.
  bool prismeMode = true;
  ioStream.ReadVector(vector, "");
  ioStream.ReadBoolean(lastRun, "");
  ReadCells(geoStream, container, cells);
  if (iVersion >= KELVersionWithRevolution) {
    ioStream.ReadAxis(axis, "");
    ioStream.ReadDouble(angle, "");
    checkOnly = geoStream.ReadBoolean();
  }
  if (iVersion >= KELVersionWithPrismeMode) prismeMode = geoStream.ReadBoolean();
  KELZEBGeoExtrude* extrude = nullptr;
  // Both wrappers are tested, since ReadCells marks its failure on the geometry stream and the
  // plain fields are read through the other.
  if (container && !ioStream.IsFailed() && !geoStream.IsFailed()) extrude = KELZEBGeoExtrude::Create(path, &topData);
  // The path cannot be null here, as both branches above return early without one.
  path->Release();
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(nullptr, topData);
  if (!extrude) {
    cells.RemoveAll(KELCollec::KeepAllocation);
    session->Release();
    return nullptr;
  }
  KELZEBGeoExtrudeExt* ext = extrude->GetExtrudeExt();
  // The operator takes the session over at this point, so the remaining code no longer releases
  // it.
  ext->AdoptReplaySession(session);
  ext->SetPSContainerForPYLReplay(structure);
  ext->SetRecordVersion(iVersion);
  extrude->SetPYLReplaySession();
  if (!name.IsEmpty()) extrude->SetDataFileName(name);
  // The record holds the values mapped into the path's frame already.
  ext->SetMappedExtrudeVector(vector);
  // An angle of 0 means no revolution was recorded, so neither the axis nor the angle is set.
  if (angle != 0.0) {
    ext->SetMappedRevolAxis(axis);
    extrude->SetRevolAngle(angle);
  }
  extrude->SetCheckInputOnlyMode(checkOnly ? 1 : 0);
  extrude->SetPrismeMode(prismeMode ? 1 : 0);
  extrude->SetLastRunMode(lastRun ? 1 : 0, 1);
  for (int i = 1; i <= cells.Size(); ++i) extrude->AddCellToExtrude(cells[i]);
  extrude->SetNoInputObjects();
  ext->SetReplayRuns(KELReplayRuns);
  // Each run of the interaction takes the one before back through the
  // object layer's undo, which watches the model read.
  KELZEBSysUndoRedoFnb::Activate(container);
  return extrude;
}

namespace {
// The geometric containers of a structure's references, in their order.
std::vector<KELZEBGeoContainer*> GeometricContainers(KELZEBPSContainer* iStructure) {
  std::vector<KELZEBGeoContainer*> containers;
  for (int i = 1; iStructure && i <= iStructure->GetNbSystems(); ++i) {
    KELZEBSystem* system = iStructure->GetSystem(i);
    if (!system || !system->IsA(ZEBReferenceType)) continue;
    KELZEBContainer* data = static_cast<KELZEBReference*>(system)->GetDataContainer();
    if (data && data->IsA(ZEBGeoContainerType)) containers.push_back(static_cast<KELZEBGeoContainer*>(data));
  }
  return containers;
}

// Systems paired by tag, and each body's cells counted by dimension: an
// interaction replays to the same model as the one recorded, though the
// record frames runs that the comparison by position cannot pair.
bool SameStructure(KELZEBGeoContainer* iCurrent, KELZEBGeoContainer* iRecorded) {
  // With equal counts and a partner found by tag for each system, the order of the systems in the
  // two containers does not matter.
  if (iCurrent->GetNbSystems() != iRecorded->GetNbSystems()) return false;
  for (int i = 1; i <= iCurrent->GetNbSystems(); ++i) {
    KELZEBSystem* system = iCurrent->GetSystem(i);
    KELZEBSystem* partner = nullptr;
    for (int j = 1; system && !partner && j <= iRecorded->GetNbSystems(); ++j)
      if (iRecorded->GetSystem(j) && iRecorded->GetSystem(j)->GetTag() == system->GetTag())
        partner = iRecorded->GetSystem(j);
    if (!system || !partner || system->GetType() != partner->GetType()) return false;
    if (!system->IsA(ZEBBodyType)) continue;
    KELBody* mine = static_cast<KELZEBBody*>(system)->GetPYLBody();
    KELBody* theirs = static_cast<KELZEBBody*>(partner)->GetPYLBody();
    if (!mine || !theirs) return !mine && !theirs;
    // Counts are compared for vertices, edges, faces and volumes. A box must meet 8, 12, 6 and 1;
    // coordinates are not compared.
    for (int dimension = 0; dimension <= 3; ++dimension)
      if (mine->GetNbCells(dimension) != theirs->GetNbCells(dimension)) return false;
  }
  return true;
}
}  // namespace

// Reads the recorded result into a structure of its own and compares it with the current one,
// container by container in reference order.
bool KELZEBGeoExtrudeExt::ValidateStructure(KELPYLOutput& ioOutput) {
  ValidateUndoRedo(ioOutput);
  KELZEBPSContainer* current = GetPSContainer();
  KELZEBPSContainer* readBack = KELZEBPSContainer::CreateContainer(nullptr);
  KELZEBReference* root = readBack ? KELZEBReference::Create(readBack) : nullptr;
  bool result = false;
  KELUnicodeString name;
  GetDataFileName(name);
  if (!current || !readBack || !root) {
    KELPYLNULL();
  } else {
    // The file is read into this structure, so its root reference is set before the file is
    // opened.
    readBack->SetRootReference(root);
    KELZEBSystem* system = nullptr;
    KEL3DRep* rep = nullptr;
    KELUnicodeString suffix(KELReferenceSuffix);
    if (KELZEBStreamUtilities::OpenTabryFile(name, readBack, system, rep, nullptr, nullptr, &suffix)) {
      // The loader switched the undo layer on for the replayed runs; it is switched off before the
      // models are compared.
      KELZEBSysUndoRedoFnb::Deactivate();
      const std::vector<KELZEBGeoContainer*> mine = GeometricContainers(current);
      const std::vector<KELZEBGeoContainer*> theirs = GeometricContainers(readBack);
      // Two empty lists would otherwise count as equal, so at least one geometric container is
      // required.
      result = !mine.empty() && mine.size() == theirs.size();
      for (size_t i = 0; result && i < mine.size(); ++i) result = SameStructure(mine[i], theirs[i]);
    }
  }
  // Reached on success and failure alike, hence the separate null tests. The root reference is
  // released before the structure it was created in is cleaned up.
  if (root) root->Release();
  if (readBack) {
    readBack->CleanUp();
    readBack->Release();
  }
  return result;
}
