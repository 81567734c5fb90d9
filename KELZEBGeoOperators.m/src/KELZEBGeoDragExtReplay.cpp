// The drag operator's replay record: whether a run is recorded, the input
// and output records, the choice of validation and the loader of every
// record version (1 to 9).
#include <memory>
#include <vector>

#include "KELMathStreamImpl.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELUnicodeString.h"
#include "KELZEBBody.h"
#include "KELZEBDoFImp.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDrag.h"
#include "KELZEBGeoDragExt.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstancePath.h"
#include "KELZEBObjectType.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBStreamUtilities.h"
#include "ListPOfKELZEBInstancePath.h"

namespace {
constexpr short KELDragRecordVersion = 9;
// Smallest record an entry of a counted list takes: a kind byte, an empty
// label's length and a 32-bit value.
constexpr uint64_t KELSmallestEntryBytes = 7;
// A double record with an empty label.
constexpr uint64_t KELDeltaEntryBytes = 11;

// What the loader holds while it reads; whatever is left is released.
struct KELDragLoad {
  KELZEBSession* Session = nullptr;
  KELZEBInstancePath* WorkPath = nullptr;    // one reference
  KELZEBGeoContainer* OwnContainer = nullptr;  // versions 1 to 5: one reference
  KELTopData TopData;
  KELListPtrKELZEBInstancePath Paths;  // one reference each
  KELListPtrKELZEBObject Objects;      // the path objects referenced
  std::vector<KELZEBInstancePath*> ObjectPaths;
  KELZEBDoFImp* DoF = nullptr;

  ~KELDragLoad() {
    delete DoF;
    for (int i = Paths.Size(); i >= 1; --i) Paths[i]->Release();
    for (auto it = ObjectPaths.rbegin(); it != ObjectPaths.rend(); ++it) (*it)->Release();
    if (WorkPath) WorkPath->Release();
    KELZEBGeoOperatorExt::ReleaseLoadedFrame(OwnContainer, TopData);
    if (Session) Session->Release();
  }
};

KELZEBGeoDrag* KELRefuse() {
  KELPYLNULL();
  return nullptr;
}

// A count read from the record, each entry taking at least iUnit bytes.
bool KELReadCount(KELPYLStream& ioStream, KELZEBGeoStream& ioGeoStream, uint64_t iUnit, int& oCount) {
  oCount = ioGeoStream.ReadInt();
  if (ioStream.IsFailed() || oCount < 0) return false;
  return oCount == 0 || ioStream.GetImpl()->CheckCount(static_cast<uint64_t>(oCount), iUnit);
}

// The degrees of freedom of a record: placed by kind (translations, then
// rotations, then screws, each in record order), so the rebuilt result
// answers the recorded motions whatever order they came in.
bool KELReadDoF(KELPYLStream& ioStream, KELZEBGeoStream& ioGeoStream, KELZEBDoFImp*& oDoF) {
  int count = 0;
  if (!KELReadCount(ioStream, ioGeoStream, KELSmallestEntryBytes, count)) return false;
  // A result has six rows at most.
  if (count > KELZEBDoFImp::KELNbRows) return false;
  struct Entry {
    double Row[KELZEBDoFImp::KELNbValues] = {};
  };
  std::vector<Entry> byKind[3];
  for (int i = 0; i < count; ++i) {
    const int kind = ioGeoStream.ReadInt();
    KELMathPoint point;
    KELMathVector vector;
    ioStream.ReadPoint(point, "");
    ioStream.ReadVector(vector, "");
    double value = 0.0;
    if (kind == 2) ioStream.ReadDouble(value, "");
    if (ioStream.IsFailed()) return false;
    if (kind < 0 || kind > 2) continue;
    Entry entry;
    if (kind == 0) {
      entry.Row[0] = vector.GetX();
      entry.Row[1] = vector.GetY();
      entry.Row[2] = vector.GetZ();
    } else {
      entry.Row[0] = point.GetX();
      entry.Row[1] = point.GetY();
      entry.Row[2] = point.GetZ();
      entry.Row[3] = vector.GetX();
      entry.Row[4] = vector.GetY();
      entry.Row[5] = vector.GetZ();
      entry.Row[6] = kind == 2 ? value : 0.0;
    }
    byKind[kind].push_back(entry);
  }
  KELVORDOFStatus statuses[KELZEBDoFImp::KELNbRows] = {};
  double rows[KELZEBDoFImp::KELNbRows][KELZEBDoFImp::KELNbValues] = {};
  const KELVORDOFStatus status[3] = {KELVORDOFTranslation, KELVORDOFRotation, KELVORDOFScrew};
  int row = 0;
  for (int kind = 0; kind < 3; ++kind)
    for (const Entry& entry : byKind[kind]) {
      statuses[row] = status[kind];
      for (int j = 0; j < KELZEBDoFImp::KELNbValues; ++j) rows[row][j] = entry.Row[j];
      ++row;
    }
  oDoF = new KELZEBDoFImp(static_cast<unsigned>(byKind[0].size()), static_cast<unsigned>(byKind[1].size()),
                          static_cast<unsigned>(byKind[2].size()), statuses, rows);
  // The rows as recorded, for whoever reads them before a run.
  oDoF->PostProcess();
  return true;
}
}  // namespace

bool KELZEBGeoDragExt::HoldsInstancePaths() const {
  if (_InstancePaths.Size() > 0) return true;
  for (int i = 1; i <= _Objects.Size(); ++i)
    if (_Objects[i] && _Objects[i]->IsA(ZEBInstancePathType)) return true;
  return false;
}

bool KELZEBGeoDragExt::MovesInstancesOnPath() const { return GetWorkInstancePath() && HoldsInstancePaths(); }

KELExtPYLReplay* KELZEBGeoDragExt::IsRecordable(short& oFirst, short& oVersion) {
  oFirst = 1;
  oVersion = KELDragRecordVersion;
  if (!_TransformationSet) return nullptr;
  // Instances without a work path: form 0 carries no path, so its loader
  // would refuse the record (or replay a drag that moves none of them).
  if (!GetWorkInstancePath() && HoldsInstancePaths()) return nullptr;
  KELExtPYLReplay* factory = KELZEBGeoOperatorExt::IsRecordable(oFirst, oVersion);
  oVersion = KELDragRecordVersion;
  return factory;
}

void KELZEBGeoDragExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoStream geoStream(&ioStream);
  const int form = MovesInstancesOnPath() ? 1 : 0;
  geoStream.WriteInt(form);
  if (form == 1) {
    KELZEBPSContainer* structure = GetPSContainer();
    // The paths are read back by the instances' names.
    SetNamingForZEBInstances(structure);
    if (!SaveWorkingFormInTabryFile(ioStream, structure, nullptr)) KELPYLNULL();
    GetWorkInstancePath()->Stream(&geoStream);
    geoStream.WriteInt(_InstancePaths.Size());
    for (int i = 1; i <= _InstancePaths.Size(); ++i)
      if (_InstancePaths[i]) _InstancePaths[i]->Stream(&geoStream);
  } else {
    KELZEBGeoContainer* container = GetZEBGeoContainer();
    KELZEBStreamUtilities::KELStreamZEBContainer(container, &geoStream);
  }
  SetTypeOfPYLReplayStreaming(form);
  KELTopData topData;
  topData = GetTopData();
  topData.Stream(GetInputFactory(), ioStream);
  ioStream.WriteBoolean(_DragForExtrudeMode, "");
  geoStream.WriteListOfZEBGeometry(_InputCellsToDrag);
  geoStream.WriteInt(_Objects.Size());
  for (int i = 1; i <= _Objects.Size(); ++i) {
    KELZEBObject* object = _Objects[i];
    if (!object) {
      geoStream.WriteType(0);
    } else if (object->IsA(ZEBInstancePathType)) {
      if (form == 0) KELPYLNULL();
      geoStream.WriteType(ZEBInstancePathType);
      static_cast<KELZEBInstancePath*>(object)->Stream(&geoStream);
    } else if (object->IsA(ZEBBodyType) || object->IsA(ZEBGeometryType)) {
      geoStream.WriteType(object->IsA(ZEBBodyType) ? ZEBBodyType : ZEBGeometryType);
      geoStream.WriteZEBObject(object);
    } else {
      geoStream.WriteType(object->GetType());
    }
  }
  ioStream.WriteTransformation(_Transformation, "");
  geoStream.WriteInt(_ListOfDeltaParameter.Size());
  for (int i = 1; i <= _ListOfDeltaParameter.Size(); ++i) ioStream.WriteDouble(_ListOfDeltaParameter[i], "");
  ioStream.WriteBoolean(_DragWithNeighbours, "");
  ioStream.WriteBoolean(_AreThereOnlyBodies, "");
  if (_AreThereOnlyBodies) geoStream.WriteListBody(_BodiesToDrag);
  const int count = _DoF ? _DoF->GetNbDoF() : 0;
  geoStream.WriteInt(count);
  for (int i = 1; i <= count; ++i) {
    KELZEBDoFType kind = 0;
    KELMathPoint point;
    KELMathVector vector;
    double value = 0.0;
    _DoF->GetDoF(i, kind, point, vector, value);
    geoStream.WriteInt(kind);
    ioStream.WritePoint(point, "");
    ioStream.WriteVector(vector, "");
    if (kind == 2) ioStream.WriteDouble(value, "");
  }
}

void KELZEBGeoDragExt::WriteOutput(KELPYLStream& ioStream) {
  if (GetTypeOfPYLReplayStreaming() == 0) return KELZEBGeoOperatorExt::WriteOutput(ioStream);
  KELUnicodeString suffix("TabryRef");
  KELZEBInstancePath* path = GetWorkInstancePath();
  if (!SaveWorkingFormInTabryFile(ioStream, path ? path->GetPSContainer() : nullptr, &suffix)) KELPYLNULL();
}

bool KELZEBGeoDragExt::ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) {
  KELMathStreamImpl* impl = ioStream.GetImpl();
  if (!impl || !impl->HasReplayRecordVersion()) {
    if (impl) KELPYLNULL();
    return KELZEBGeoOperatorExt::ValidateOutput(ioStream, ioOutput);
  }
  const short version = impl->GetReplayRecordVersion();
  if (version < 6) return KELZEBGeoOperatorExt::ValidateOutput(ioStream, ioOutput);
  if (version < 9 || GetTypeOfPYLReplayStreaming() != 0) return ValidateOutputWithTabry(ioStream, ioOutput);
  return KELZEBGeoOperatorExt::ValidateOutput(ioStream, ioOutput);
}

extern "C" KELZEBGeoDrag* KELLoadKELZEBGeoDrag(KELPYLStream& ioStream, short, short iVersion) {
  if (iVersion < 1 || iVersion > KELDragRecordVersion) return KELRefuse();
  KELZEBGeoStream geoStream(&ioStream);
  KELDragLoad load;
  load.Session = KELZEBSession::Create();
  KELZEBPSContainer* structure = load.Session ? load.Session->GetPSContainer() : nullptr;
  if (!structure) return KELRefuse();

  int form = iVersion >= 9 ? geoStream.ReadInt() : iVersion >= 6 ? 1 : 0;
  if (ioStream.IsFailed() || (form != 0 && form != 1)) return KELRefuse();
  KELZEBGeoContainer* container = nullptr;
  KELUnicodeString fileName;
  if (form == 0) {
    KELPYLOutput::GetOut() << "   KELZEBGeoContainer::Stream : begins" << "\n";
    if (iVersion >= 9) {
      load.WorkPath = KELZEBInstancePath::Create(structure);
      KELZEBReference* reference = load.WorkPath ? load.WorkPath->GetLastReference() : nullptr;
      if (!reference) return KELRefuse();
      KELZEBStreamUtilities::KELLoadZEBContainer(container, &geoStream, reference);
      if (!container || ioStream.IsFailed()) return KELRefuse();
      reference->SetDataContainer(container);
      for (int i = 1; i <= container->GetNbSystems(); ++i) reference->AddSystem(container->GetSystem(i), false);
    } else {
      KELZEBStreamUtilities::KELLoadZEBContainer(load.OwnContainer, &geoStream, nullptr);
      container = load.OwnContainer;
      if (!container || ioStream.IsFailed()) return KELRefuse();
    }
  } else {
    const char* record = ioStream.GetImpl()->IsFilenamed();
    if (!record || !*record) return KELRefuse();
    fileName = KELUnicodeString(record);
    KELZEBSystem* system = nullptr;
    KEL3DRep* rep = nullptr;
    if (!KELZEBStreamUtilities::OpenTabryFile(fileName, structure, system, rep, nullptr, nullptr, nullptr))
      return KELRefuse();
    KELPYLOutput::GetOut() << "   KELZEBStreamUtilities::OpenTabryFile OK" << "\n";
    load.WorkPath = KELZEBInstancePath::Create(structure);
    if (!load.WorkPath || load.WorkPath->UnStream(&geoStream, nullptr) != S_OK) return KELRefuse();
    int count = 0;
    if (!KELReadCount(ioStream, geoStream, KELSmallestEntryBytes, count)) return KELRefuse();
    for (int i = 0; i < count; ++i) {
      KELZEBInstancePath* path = KELZEBInstancePath::Create(structure);
      if (!path) return KELRefuse();
      load.Paths.Append(path);
      if (path->UnStream(&geoStream, nullptr) != S_OK) return KELRefuse();
    }
    KELZEBReference* last = load.WorkPath->GetLastReference();
    KELZEBContainer* data = last ? last->GetDataContainer() : nullptr;
    if (data && data->IsA(ZEBGeoContainerType)) {
      container = static_cast<KELZEBGeoContainer*>(data);
      geoStream.SetContainer(container);
    }
  }

  load.TopData.UnStream(container ? container->GetGeoFactory() : nullptr, ioStream, 1);
  bool extrudeMode = false;
  ioStream.ReadBoolean(extrudeMode, "");
  KELListPtrKELZEBGeometry geometries;
  geoStream.ReadListOfZEBGeometry(geometries);
  if (ioStream.IsFailed()) return KELRefuse();

  bool objectsRead = false;
  if (iVersion >= 8) {
    int count = 0;
    if (!KELReadCount(ioStream, geoStream, KELSmallestEntryBytes, count)) return KELRefuse();
    for (int i = 0; i < count; ++i) {
      const int type = geoStream.ReadType();
      if (ioStream.IsFailed()) return KELRefuse();
      if (type == ZEBGeometryType || type == ZEBBodyType) {
        KELZEBObject* object = geoStream.ReadZEBObject(container);
        if (!object || !object->IsA(static_cast<KELZEBObjectType>(type))) return KELRefuse();
        load.Objects.Append(object);
      } else if (type == ZEBInstancePathType) {
        // Form 0 carries no structure the path could name.
        if (form != 1) return KELRefuse();
        KELZEBInstancePath* path = KELZEBInstancePath::Create(structure);
        if (!path) return KELRefuse();
        load.ObjectPaths.push_back(path);
        if (path->UnStream(&geoStream, nullptr) != S_OK) return KELRefuse();
        load.Objects.Append(path);
      }
      // Any other type carries its type alone: nothing is added for it.
    }
    objectsRead = true;
  }

  KELMathTransformation transformation;
  KELRawColldouble deltas;
  double singleDelta = 0.0;
  bool withNeighbours = false, onlyBodies = false;
  if (iVersion == 1) {
    for (int i = 1; i <= geometries.Size() && !ioStream.IsFailed(); ++i) {
      KELMathTransformation read;
      ioStream.ReadTransformation(read, "");
      if (i == 1) transformation = read;
    }
  } else {
    ioStream.ReadTransformation(transformation, "");
    if (iVersion >= 7) {
      int count = 0;
      if (!KELReadCount(ioStream, geoStream, KELDeltaEntryBytes, count)) return KELRefuse();
      for (int i = 0; i < count; ++i) {
        double delta = 0.0;
        ioStream.ReadDouble(delta, "");
        deltas.Append(delta);
      }
    } else if (iVersion >= 4) {
      ioStream.ReadDouble(singleDelta, "");
    }
    ioStream.ReadBoolean(withNeighbours, "");
    if (iVersion >= 3) ioStream.ReadBoolean(onlyBodies, "");
  }
  KELListPtrKELZEBBody bodies;
  if (onlyBodies) geoStream.ReadListBody(bodies);
  if (iVersion < 8) {
    if (onlyBodies) geometries.RemoveAll(KELCollec::ReleaseAllocation);
    else bodies.RemoveAll(KELCollec::ReleaseAllocation);
  }
  if (iVersion >= 5 && !KELReadDoF(ioStream, geoStream, load.DoF)) return KELRefuse();
  if (ioStream.IsFailed()) return KELRefuse();

  KELZEBGeoDrag* drag = nullptr;
  if (iVersion >= 6) {
    if (iVersion < 9 && load.Paths.Size() == 0 && load.ObjectPaths.empty()) form = 0;
    drag = KELZEBGeoDrag::Create(load.WorkPath, &load.TopData);
  } else {
    drag = KELZEBGeoDrag::Create(container, &load.TopData);
  }
  if (!drag) return KELRefuse();
  KELZEBGeoDragExt* ext = drag->GetDragExt();
  if (iVersion >= 6) ext->SetPSContainerForPYLReplay(structure);
  ext->SetTypeOfPYLReplayStreaming(form);
  if (fileName.GetLengthInChar() > 0) drag->SetDataFileName(fileName);
  if (load.Paths.Size() > 0) drag->SetInstancePaths(load.Paths);
  drag->SetPYLReplaySession();
  drag->SetDragForExtrudeMode(extrudeMode ? 1 : 0);
  if (objectsRead && load.Objects.Size() > 0) drag->SetObjects(load.Objects, withNeighbours ? 1 : 0);
  else drag->SetCells(geometries, bodies, withNeighbours ? 1 : 0);
  // A NaN counts as not 0.
  if (iVersion >= 4 && iVersion <= 6 && !(singleDelta == 0.0)) deltas.Append(singleDelta);
  drag->SetTransformation(transformation, deltas);
  drag->SetNoInputObjects();
  if (load.DoF) {
    drag->SetDoF(load.DoF);
    load.DoF = nullptr;
  }
  // The structure the operator works on lives with it.
  if (load.WorkPath) {
    ext->_ReplaySession = load.Session;
    load.Session = nullptr;
  }
  return drag;
}
