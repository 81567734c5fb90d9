// The delete operator's records on a work instance path: the working form
// of the product structure saved beside the record, the path and the
// instances to delete by name, then the fields every record carries.
#include <memory>
#include <vector>

#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELUnicodeString.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoStream.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBStreamUtilities.h"
#include "KELZEBSysUtilities.h"

namespace {
// More names than this are no record of a delete.
constexpr int KELMaxRecordedInstances = 1 << 16;
}  // namespace

// The order of writing is the order LoadOnPath reads in: structure, path, instance count, names,
// top data. A change here needs the same change there, or later fields are read from the wrong
// place.
void KELZEBGeoDeleteExt::WriteStructureAndTopData(KELPYLStream& ioStream, KELZEBGeoStream& ioGeoStream) {
  KELZEBPSContainer* structure = GetPSContainer();
  // The names are what the loader finds the instances by.
  SetNamingForZEBInstances(structure);
  // Saved only after the naming, so that the structure in the file carries the same names as those
  // written below.
  if (!SaveWorkingFormInTabryFile(ioStream, structure, nullptr)) KELPYLNULL();
  GetWorkInstancePath()->Stream(&ioGeoStream);
  // Gathered first because the count has to precede the names. Null slots and systems of other
  // types are left out: two instances, a null slot and a reference give a count of 2.
  std::vector<KELZEBSystem*> instances;
  for (int i = 1; i <= _SystemList.Size(); ++i)
    if (_SystemList[i] && _SystemList[i]->GetType() == ZEBInstanceType) instances.push_back(_SystemList[i]);
  ioGeoStream.WriteInt(static_cast<int>(instances.size()));
  for (KELZEBSystem* instance : instances) ioStream.WriteString(instance->GetName(), "");
  KELTopData topData;
  topData = GetTopData();
  topData.Stream(GetInputFactory(), ioStream);
}

// Rebuilds the operator from a record, or returns null. Until an operator exists, each failure
// after the session is created must release that session; on success the operator's extension
// takes it over.
KELZEBGeoDelete* KELZEBGeoDeleteExt::LoadOnPath(KELPYLStream& ioStream, short iVersion) {
  const char* record = ioStream.GetImpl() ? ioStream.GetImpl()->IsFilenamed() : nullptr;
  if (!record || !*record) return KELPYLNULL(), nullptr;
  // The structure as the record saw it; the operator keeps it.
  KELZEBSession* session = KELZEBSession::Create();
  KELZEBPSContainer* structure = session ? session->GetPSContainer() : nullptr;
  KELZEBSystem* system = nullptr;
  KEL3DRep* rep = nullptr;
  KELUnicodeString name(record);
  if (!structure || !KELZEBStreamUtilities::OpenTabryFile(name, structure, system, rep, nullptr, nullptr, nullptr)) {
    if (session) session->Release();
    return KELPYLNULL(), nullptr;
  }
  KELPYLOutput::GetOut() << "   KELZEBStreamUtilities::OpenTabryFile OK" << "\n";
  // Wraps the same stream, so reads through geoStream and ioStream take turns on one sequence and
  // must keep the writer's order.
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBInstancePath* path = KELZEBInstancePath::Create(structure);
  std::vector<KELZEBInstance*> instances;
  bool read = path && path->UnStream(&geoStream, nullptr) == S_OK;
  const int count = read ? geoStream.ReadInt() : 0;
  // A count of 0 is accepted and so is 65536; a negative count or 65537 ends the load before any
  // name is read.
  read = read && !ioStream.IsFailed() && count >= 0 && count <= KELMaxRecordedInstances;
  for (int i = 0; read && i < count; ++i) {
    std::unique_ptr<char[]> instanceName(ioStream.ReadString(""));
    KELZEBSystem* found = instanceName ? structure->FindObjectFromName(instanceName.get()) : nullptr;
    // The type is checked before the cast, and a single name that is missing, unknown or not an
    // instance fails the whole record.
    read = found && found->IsA(ZEBInstanceType);
    if (read) instances.push_back(static_cast<KELZEBInstance*>(found));
  }
  // A failed read passes down as nulls: no last reference, no data, no container. The remaining
  // fields are then skipped and no operator is made.
  KELZEBReference* last = read ? path->GetLastReference() : nullptr;
  KELZEBContainer* data = last ? last->GetDataContainer() : nullptr;
  auto* container = data && data->IsA(ZEBGeoContainerType) ? static_cast<KELZEBGeoContainer*>(data) : nullptr;
  KELTopData topData;
  KELListPtrKELZEBBody bodies;
  KELListPtrKELZEBGeometry cells;
  bool only = false;
  bool connexity = KELZEBSysUtilities::Is_ZEB_Body_Connexity_Activated();
  if (container) {
    geoStream.SetContainer(container);
    topData.UnStream(container->GetGeoFactory(), ioStream, 1);
    geoStream.ReadListBody(bodies);
    geoStream.ReadListOfZEBGeometry(cells);
    ioStream.ReadBoolean(only, "");
    // Version 1 records have no such field, so the current setting read above stays in force for
    // them.
    if (iVersion > 1) ioStream.ReadBoolean(connexity, "");
  }
  KELZEBGeoDelete* remover =
      container && !ioStream.IsFailed() ? KELZEBGeoDelete::Create(path, &topData) : nullptr;
  // Given up on both outcomes, which is why the failure branch below releases only the session.
  if (path) path->Release();
  ReleaseLoadedFrame(nullptr, topData);
  if (!remover) {
    KELPYLNULL();
    session->Release();
    return nullptr;
  }
  KELZEBGeoDeleteExt* ext = remover->GetDeleteExt();
  // From here the extension holds the session that owns the loaded structure, so this function no
  // longer releases it.
  ext->_ReplaySession = session;
  ext->SetPSContainerForPYLReplay(structure);
  ext->SetIsConnexityToBeChecked(connexity ? 1 : 0);
  for (KELZEBInstance* instance : instances) remover->AddInstance(instance);
  remover->SetPYLReplaySession();
  remover->SetDataFileName(name);
  for (int i = 1; i <= bodies.Size(); ++i) remover->AddBody(bodies[i]);
  for (int i = 1; i <= cells.Size(); ++i) remover->AddCell(cells[i]);
  remover->SetEraseOnlySelectedCells(only ? 1 : 0);
  remover->SetNoInputObjects();
  return remover;
}

void KELZEBGeoDeleteExt::WriteOutput(KELPYLStream& ioStream) {
  // Only a delete on an instance path saves a structure as its output; ValidateOutput makes its
  // choice by the same test, so the two must change together.
  if (!GetWorkInstancePath()) return KELZEBGeoOperatorExt::WriteOutput(ioStream);
  KELUnicodeString suffix("TabryRef");
  if (!SaveWorkingFormInTabryFile(ioStream, GetPSContainer(), &suffix)) KELPYLNULL();
}

bool KELZEBGeoDeleteExt::ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) {
  return GetWorkInstancePath() ? ValidateOutputWithTabry(ioStream, ioOutput)
                               : KELZEBGeoOperatorExt::ValidateOutput(ioStream, ioOutput);
}
