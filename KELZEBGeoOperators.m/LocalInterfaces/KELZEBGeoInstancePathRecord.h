// The record of the operators that take the path of one instance on top of
// their work path (isolate, explode): the structure's working form beside
// the record, the work path, the topological data, then that instance's
// path. Both operators write and read it alike.
#pragma once

#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELUnicodeString.h"
#include "KELZEBContainer.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoOperatorExt.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoStructureOperatorExt.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"

// The path of the instance follows the frame the structure operators share.
inline void KELWriteInstancePathTail(KELZEBInstancePath* iPath, KELZEBGeoStream& ioGeoStream) {
  if (iPath) iPath->Stream(&ioGeoStream);
}

// The operator rebuilt from such a record: on the working form's structure,
// given the second path read as its instance path. Null (soft assertion)
// without a file name, a readable form, a readable work path or a second
// path; the version arguments are not read.
template <class Facade>
Facade* KELLoadOnInstancePath(KELPYLStream& ioStream) {
  KELUnicodeString name;
  KELZEBSession* session = KELZEBGeoStructureOperatorExt::OpenRecordStructure(ioStream, name);
  if (!session) return nullptr;
  KELZEBPSContainer* structure = session->GetPSContainer();
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBInstancePath* work = KELZEBInstancePath::Create(structure);
  KELTopData topData;
  bool read = work && work->UnStream(&geoStream, nullptr) == S_OK;
  if (read) {
    KELZEBReference* last = work->GetLastReference();
    KELZEBContainer* data = last ? last->GetDataContainer() : nullptr;
    KELZEBGeoContainer* container = data && data->IsA(ZEBGeoContainerType) ? static_cast<KELZEBGeoContainer*>(data)
                                                                            : nullptr;
    if (container) geoStream.SetContainer(container);
    topData.UnStream(container ? container->GetGeoFactory() : nullptr, ioStream, 1);
    read = !ioStream.IsFailed();
  }
  Facade* loaded = read ? Facade::Create(work, &topData) : nullptr;
  if (work) work->Release();
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(nullptr, topData);
  KELZEBInstancePath* path = loaded ? KELZEBInstancePath::Create(structure) : nullptr;
  if (!path) {
    delete loaded;
    session->Release();
    return KELPYLNULL(), nullptr;
  }
  loaded->GetStructureExt()->AdoptReplaySession(session);
  loaded->SetPYLReplaySession();
  loaded->SetDataFileName(name);
  // A path that does not read back stays empty: the operator is refused it
  // and its run does nothing.
  path->UnStream(&geoStream, nullptr);
  loaded->SetInstancePath(path);
  path->Release();
  loaded->SetNoInputObjects();
  return loaded;
}
