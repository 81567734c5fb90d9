/*
 * Ties a model container to the modeller factory in which its bodies live, and holds a counted
 * reference to that factory. One session scale is shared by the whole process, and a factory is
 * accepted only if its scale category matches, so the entry points first make sure that the scale
 * is set. The container also answers tolerances from its factory, creates model objects by type,
 * and keeps one application-data object. CheckUp and CheckUpPYLBodyLinks compare the factory's
 * bodies with the model and the undo records, to clean up or report those that nothing uses.
 */
#include "KELZEBGeoContainer.h"

#include <algorithm>

#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELIZEBApplicationData.h"
#include "KELObject.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELTolerance.h"
#include "KELTopOperator.h"
#include "KELZEBAttributeType.h"
#include "KELRawCollint.h"
#include "KELZEBBody.h"
#include "KELZEBColorRef.h"
#include "KELZEBComponent.h"
#include "KELZEBDouble.h"
#include "KELZEBGeoMesh.h"
#include "KELZEBGeometry.h"
#include "KELZEBImage.h"
#include "KELZEBSysStream.h"
#include "KELZEBTextureRef.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUndoRedoMemento.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBSession.h"
#include "KELZEBSysUtilities.h"

KELImplementClass(KELZEBGeoContainer, KELZEBContainer, "KELZEBGeoObjects")

double KELZEBGeoContainer::_SessionScale = -1.0;
// -1 means not read yet; a value above 0 overrides every scale asked for. The session scale above
// uses a negative value for unset in the same way.
int KELZEBGeoContainer::_ScaleVariable = -1;

namespace {
// The scale a process works at unless told otherwise.
constexpr double KELDefaultSessionScale = 100.0;
// Tolerances of a container that has no factory yet.
constexpr double KELNoFactoryDistanceTolerance = 0.001;
constexpr double KELNoFactoryAngleTolerance = 1e-9;

const char* const KELApplicationDataName = "QawApplicationData";
const char* const KELDebugApplicationDataName = "DEBUGApplicationData";
const char* const KELCheckUpTimer = "KELZEBGeoContainer::CheckUp without PurgeUndo";
const char* const KELCheckUpPurgeTimer = "KELZEBGeoContainer::CheckUp with PurgeUndo";

int KELCategoryOf(double iScale) { return KELTolerance::ConvertScaleToScaleCategory(iScale); }

// Makes a named object modeller object and returns the implementation object
// behind its application-data interface, referenced for the caller; null when
// the object does not answer the interface.
KELBaseUnknown* KELMakeApplicationData(const char* iName) {
  KELObject* object = new KELObject(iName);
  KELIZEBApplicationData* data = nullptr;
  KELBaseUnknown* impl = nullptr;
  if (SUCCEEDED(object->QueryInterface(IID_KELIZEBApplicationData, reinterpret_cast<void**>(&data))) && data) {
    impl = data->GetImpl(0);
    // The caller's reference is taken before the interface and the object are released, since the
    // implementation might otherwise go with them.
    if (impl) impl->AddRef();
    data->Release();
  }
  object->Release();
  return impl;
}
}  // namespace

// ---- construction and factory ----

KELZEBGeoContainer::KELZEBGeoContainer(KELGeoFactory* iFactory, KELZEBReference* iReference)
    : KELZEBContainer(iReference),
      _GeoFactory(iFactory),
      _Filled(iFactory != nullptr),
      _TopoRule(KELZEBGeoTopoRuleDefault),
      _ApplicationData(nullptr) {
  // Must precede the factory check, which compares against the session's scale category.
  EnsureSessionScale();
  if (_GeoFactory) {
    // A factory of another scale is reported and kept all the same.
    if (!CheckFactory(_GeoFactory)) KELPYLNULL();
    // The container takes its own reference; whoever passed the factory keeps theirs and still has
    // to release it.
    _GeoFactory->AddRef();
  }
  KELZEBSession::InitZEBSession(this);
}

namespace {
// The container being destroyed on this thread with its closing factory.
struct KELClosing {
  const KELZEBContainer* Container = nullptr;
  const KELGeoFactory* Factory = nullptr;
};
// One record per thread, so containers destroyed on different threads at the same time do not see
// each other's factory.
thread_local KELClosing tClosing;
}  // namespace

// Answers only for the container now being destroyed on this thread with a closing factory, and
// null for any other. This lets code reached from CleanUp find out that the modeller objects will
// be freed together.
const KELGeoFactory* KELZEBGeoContainer::GetClosingFactory(const KELZEBContainer* iContainer) {
  return iContainer && iContainer == tClosing.Container ? tClosing.Factory : nullptr;
}

KELZEBGeoContainer::~KELZEBGeoContainer() {
  // Holding the factory alone, the container lets it free the modeller
  // objects all at once instead of body by body.
  const KELClosing outer = tClosing;
  // A count of 1 means the only reference is this container's. If anyone else holds the factory,
  // it will outlive the container, and closing mode is not entered.
  if (_GeoFactory && _GeoFactory->GetRefCount() == 1) {
    _GeoFactory->BeginClosing();
    tClosing = {this, _GeoFactory};
  }
  // Runs while the factory is still held, because the model bodies being cleaned up refer to
  // modeller objects inside it.
  CleanUp();
  // Puts back the previous record rather than clearing it, so that a container destroyed during
  // another's clean-up does not end the outer one's closing state.
  tClosing = outer;
  if (_GeoFactory) _GeoFactory->Release();
  _GeoFactory = nullptr;
  if (_ApplicationData) _ApplicationData->Release();
  _ApplicationData = nullptr;
  KELZEBSession::ResetZEBSession(this);
}

KELZEBGeoContainer* KELZEBGeoContainer::CreateContainer(KELZEBReference* iReference) {
  EnsureSessionScale();
  KELGeoFactory* factory = CreateFactory();
  // No factory means either that the session's scale category is not allowed or that the modeller
  // could not create a matching one.
  if (!factory) {
    KELPYLNULL();
    return nullptr;
  }
  KELZEBGeoContainer* container = new KELZEBGeoContainer(factory, iReference);
  factory->Release();  // the container holds the only reference
  return container;
}

KELZEBGeoContainer* KELZEBGeoContainer::CreateContainer(KELGeoFactory* iFactory, KELZEBReference* iReference) {
  EnsureSessionScale();
  // A null factory is accepted and gives a container without one, which SetGeoFactory can fill
  // later. A factory of another scale is refused here, whereas the constructor only reports it.
  if (iFactory && !CheckFactory(iFactory)) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBGeoContainer(iFactory, iReference);
}

int KELZEBGeoContainer::IsA(KELZEBObjectType iType) const {
  return iType == ZEBGeoContainerType ? 1 : KELZEBContainer::IsA(iType);
}

KELZEBContainer* KELZEBGeoContainer::CreateNewContainerOfSameType(KELZEBReference* iReference) {
  // The new container gets a new factory of its own; it does not share this one's.
  return CreateContainer(iReference);
}

KELZEBObject* KELZEBGeoContainer::CreateObjectfromType(int iType) {
  // The model's own object kinds join this table as they are built.
  if (iType == ZEBGeometryType) return KELZEBGeometry::Create(this);
  if (iType == ZEBDoubleType) return KELZEBDouble::Create(this);
  if (iType == ZEBBodyType) return KELZEBBody::Create(this);
  if (iType == ZEBGeoMeshType) return KELZEBGeoMesh::Create(this);
  // Types not listed above are left to the base container.
  return KELZEBContainer::CreateObjectfromType(iType);
}

namespace {
// The object layer's colour and image references, whose constructors only
// subclasses reach; they add nothing else.
class KELZEBGeoColorRef final : public KELZEBColorRef {
 public:
  explicit KELZEBGeoColorRef(KELZEBContainer* iContainer) : KELZEBColorRef(iContainer) {}

 private:
  ~KELZEBGeoColorRef() override = default;
};

class KELZEBGeoImage final : public KELZEBImage {
 public:
  explicit KELZEBGeoImage(KELZEBContainer* iContainer) : KELZEBImage(iContainer) {}

 private:
  ~KELZEBGeoImage() override = default;
};
}  // namespace

// Each call makes a new reference object; types that are not handled here go to the base class.
KELZEBAttrRef* KELZEBGeoContainer::CreateAttrRefFromType(unsigned int iType) {
  if (iType == ZEBTextureAttributeType) return new KELZEBTextureRef(this);
  if (iType == ZEBColorAttributeType) return new KELZEBGeoColorRef(this);
  if (iType == ZEBImageAttributeType) return new KELZEBGeoImage(this);
  return KELZEBContainer::CreateAttrRefFromType(iType);
}

void KELZEBGeoContainer::SetGeoFactory(KELGeoFactory* iFactory) {
  // Leaving early keeps the same factory from being reported or recounted when it is set again.
  if (iFactory == _GeoFactory) return;
  // The model bodies' modeller objects live in the factory held: it is not
  // swapped from under them.
  if (_GeoFactory && GetNbSystems() > 0) {
    // The refusal is reported and the old factory stays, even when iFactory is null.
    KELPYLNULL();
    return;
  }
  EnsureSessionScale();
  // The new factory is held before the old one goes: it may be a part of it
  // (its implicit factory).
  if (iFactory) iFactory->AddRef();
  if (_GeoFactory) _GeoFactory->Release();
  _GeoFactory = iFactory;
  if (_GeoFactory) {
    // A mismatch in scale is reported but the factory is kept, as in the constructor.
    if (!CheckFactory(_GeoFactory)) KELPYLNULL();
  } else {
    _Filled = false;
  }
}

KELGeoFactory* KELZEBGeoContainer::GetImplicitGeoFactory() const {
  return _GeoFactory ? _GeoFactory->GetImplicitFactory() : nullptr;
}

// A null factory is judged as if it had the session's category, so the answer is then simply
// whether that category is allowed. Otherwise the category must be allowed and equal to the
// session's.
bool KELZEBGeoContainer::CheckFactory(KELGeoFactory* iFactory) {
  EnsureSessionScale();
  const int sessionCategory = KELCategoryOf(_SessionScale);
  const int category = iFactory ? iFactory->GetScaleCategory() : sessionCategory;
  return IsKELPYLScaleCategoryAllowed(category) && category == sessionCategory;
}

KELGeoFactory* KELZEBGeoContainer::CreateFactory() {
  EnsureSessionScale();
  const int category = KELCategoryOf(_SessionScale);
  if (!IsKELPYLScaleCategoryAllowed(category)) return nullptr;
  KELGeoFactory* factory = PYLCreateRootContainer(nullptr, KELGeoFactory::ClassName(), category);
  // The created factory is checked again, and one that came out with another category is released
  // rather than returned.
  if (factory && !CheckFactory(factory)) {
    factory->Release();
    factory = nullptr;
  }
  return factory;
}

// ---- session scale ----

HRESULT KELZEBGeoContainer::SetSessionScale(double iScale) {
  // The variable is asked for again only while it is still -1, so a value once read holds for the
  // process.
  if (_ScaleVariable == -1) _ScaleVariable = KELZEBGeoIntUtilities::GetPYLFactoryScaleVariable();
  // The variable wins over the argument: with 1000 in the variable, a request for 100 sets 1000.
  double scale = _ScaleVariable > 0 ? static_cast<double>(_ScaleVariable) : iScale;
  const int category = KELTolerance::ConvertScaleToScaleCategory(scale);
  // Asking for the scale already in force succeeds before the category is examined.
  if (scale == _SessionScale) return S_OK;
  // A refused scale leaves the previous one in place.
  if (!IsKELPYLScaleCategoryAllowed(category)) return E_FAIL;
  _SessionScale = scale;
  return S_OK;
}

// Does not set a default: before any scale has been set the answer is -1.0.
double KELZEBGeoContainer::GetSessionScale() { return _SessionScale; }

// Keyed on the session scale itself, not on the scale variable: a failed
// explicit request must not leave the process without a scale.
void KELZEBGeoContainer::EnsureSessionScale() {
  // Does nothing once a scale is set. If setting the default is refused, the scale stays negative
  // and the next call tries again.
  if (_SessionScale < 0.0) SetSessionScale(KELDefaultSessionScale);
}

// ---- tolerances ----

const KELTolerance* KELZEBGeoContainer::GetFactoryTolerance() const {
  // Points into the factory, so it is valid only as long as the factory is held.
  return _GeoFactory ? &_GeoFactory->GetTolerance() : nullptr;
}

double KELZEBGeoContainer::GetDistanceTolerance() const {
  return _GeoFactory ? _GeoFactory->GetResolution(0) : KELNoFactoryDistanceTolerance;
}

double KELZEBGeoContainer::GetAngleTolerance() const {
  // The angle at which a deviation over the whole model size equals the resolution: 0.001 over a
  // size of 1,000,000 gives 1e-9.
  return _GeoFactory ? _GeoFactory->GetResolution(0) / _GeoFactory->GetModelSize() : KELNoFactoryAngleTolerance;
}

// Always has an object to refer to: the factory's tolerance, or the default one when there is no
// factory.
const KELTolerance& KELZEBGeoContainer::GetToleranceObject() const {
  const KELTolerance* tolerance = GetFactoryTolerance();
  return tolerance ? *tolerance : KELGetDefaultTolerance();
}

double KELZEBGeoContainer::GetEpsgForLengthTest() const {
  const KELTolerance& tolerance = GetToleranceObject();
  // An error state is passed to KELToleranceError before the value is read; the two methods below
  // do the same.
  if (tolerance.IsInErrorState()) KELToleranceError(tolerance);
  return tolerance.EpsgForLengthTest();
}

double KELZEBGeoContainer::GetLargeEpsgForLengthTest() const {
  const KELTolerance& tolerance = GetToleranceObject();
  if (tolerance.IsInErrorState()) KELToleranceError(tolerance);
  return tolerance.LargeEpsgForLengthTest();
}

double KELZEBGeoContainer::GetModelSize() const {
  const KELTolerance& tolerance = GetToleranceObject();
  if (tolerance.IsInErrorState()) KELToleranceError(tolerance);
  return tolerance.GetModelSize();
}

// ---- state and checks ----

bool KELZEBGeoContainer::IsEmpty() const { return !_Filled || GetNbSystems() == 0; }

// Systems are compared pairwise by position, so the same systems in another order count as
// different. Both containers must be filled; otherwise the call is reported and answers false.
bool KELZEBGeoContainer::Compare(KELZEBGeoContainer* iOther) {
  if (!iOther || !_Filled || !iOther->_Filled) {
    KELPYLNULL();
    return false;
  }
  if (GetNbSystems() != iOther->GetNbSystems()) return false;
  for (int i = 1; i <= GetNbSystems(); ++i) {
    KELZEBSystem* mine = GetSystem(i);
    KELZEBSystem* theirs = iOther->GetSystem(i);
    if (!mine || !theirs) {
      KELPYLNULL();
      return false;
    }
    if (!mine->Compare(theirs)) return false;
  }
  KELZEBComponent* reuse = GetReuseComponent();
  // The reuse components must be present on both sides and equal, or absent on both.
  if (reuse) return iOther->GetReuseComponent() && reuse->Compare(iOther->GetReuseComponent());
  return iOther->GetReuseComponent() == nullptr;
}

bool KELZEBGeoContainer::Compare(KELZEBObject* iOther) {
  // Checked before the cast. Null is let through on purpose to the typed overload, which reports
  // it.
  if (iOther && !iOther->IsA(ZEBGeoContainerType)) return false;
  return Compare(static_cast<KELZEBGeoContainer*>(iOther));
}

void KELZEBGeoContainer::CheckUp(int iPurge) {
  // While the body keeper is active the links are only reported, and nothing is cleaned, whatever
  // iPurge says.
  if (KELZEBSysUtilities::Is_ZEB_PYLBodyKeeper_Activated()) {
    CheckUpPYLBodyLinks(nullptr);
    return;
  }
  // With a check-up level of 0, iPurge 0 does nothing while iPurge 1 still purges. Without a
  // factory there is nothing to clean.
  if ((KELZEBSysUtilities::Get_ZEB_CheckUp_Level() < 1 && iPurge < 1) || !_GeoFactory) return;
  if (iPurge < 1) {
    KELZEBSysUtilities::Reset_ZEB_Timer(KELCheckUpTimer);
    // The links are reported before the cleaning, so the report still shows the bodies that the
    // cleaning may remove.
    CheckUpPYLBodyLinks(nullptr);
    KELTopOperator::CleanNewerUnused(_GeoFactory);
    KELZEBSysUtilities::Print_ZEB_Timer(KELCheckUpTimer);
  } else {
    KELZEBSysUtilities::Reset_ZEB_Timer(KELCheckUpPurgeTimer);
    KELTopOperator::CleanAnyNewerUnused(_GeoFactory);
    KELZEBSysUtilities::Print_ZEB_Timer(KELCheckUpPurgeTimer);
  }
}

// Prints one line for each body of the factory and returns the number of faulty ones: a body
// linked to the model but without cells, or one with no link and a use count below 1. oUnlinked
// may be null; otherwise it is emptied first and receives the bodies without a link.
int KELZEBGeoContainer::CheckUpPYLBodyLinks(KELListPtrKELBody* oUnlinked) {
  if (oUnlinked) oUnlinked->RemoveAll(KELCollec::KeepAllocation);
  if (!_GeoFactory) return 0;

  // Modeller bodies kept alive by undo records, with the model body of each;
  // the two lists always grow together.
  std::vector<KELBody*> undoBodies;
  std::vector<KELZEBObject*> undoModelBodies;
  auto collect = [&](KELListPtrKELZEBObject& iLogged) {
    for (int i = iLogged.Size(); i >= 1; --i) {
      KELZEBObject* object = iLogged[i];
      if (!object || !object->IsA(ZEBBodyType)) continue;
      KELBody* pyl = static_cast<KELZEBBody*>(object)->GetPYLBody();
      // A modeller body already collected is skipped, so it stays attached to the first record in
      // which it was found.
      if (!pyl || std::find(undoBodies.begin(), undoBodies.end(), pyl) != undoBodies.end()) continue;
      undoBodies.push_back(pyl);
      undoModelBodies.push_back(object);
    }
  };
  if (KELZEBSession* session = KELZEBSession::InitZEBSession()) {
    std::vector<KELZEBSysUndoRedoMemento*> mementos;
    session->GetZEBMementoList(mementos);
    // Goes from the last memento to the first. The decrement sits in the test because the index is
    // unsigned: three mementos give 2, 1, 0.
    for (size_t m = mementos.size(); m-- > 0;) {
      KELListPtrKELZEBSystem systems;
      KELRawCollint events;
      KELListPtrKELZEBObject logged;
      if (mementos[m]) mementos[m]->GetLoggedZEBObjects(systems, events, logged);
      collect(logged);
    }
  }
  // Marks the border in the shared lists: entries up to this count came from mementos, later ones
  // from the second source. It must be taken before the next collect.
  const size_t mementoCount = undoBodies.size();
  {
    KELListPtrKELZEBSystem systems;
    KELRawCollint events;
    KELListPtrKELZEBObject logged;
    KELZEBSysUndoRedoFnb::GetLoggedZEBObjects(systems, events, logged);
    // Bodies already found in a memento are not added again, so they are reported as needed by the
    // memento.
    collect(logged);
  }

  std::vector<KELBody*> bodies;
  _GeoFactory->GetBodies(bodies);
  int faulty = 0;
  int number = 0;
  for (KELBody* body : bodies) {
    ++number;
    // The links are tried in order: the model itself, then its reuse component, then the undo
    // lists. A body found in the model is thus never reported as kept by undo alone.
    KELZEBObject* modelBody = KELZEBGeoIntUtilities::FindZEBBody(this, body, nullptr);
    if (!modelBody && GetReuseComponent())
      modelBody = KELZEBGeoIntUtilities::FindZEBBody(this, body, GetReuseComponent());
    size_t position = 0;
    if (!modelBody) {
      auto it = std::find(undoBodies.begin(), undoBodies.end(), body);
      if (it != undoBodies.end()) {
        // Stored as index plus 1, which leaves 0 to mean a direct link to the model. With two
        // memento entries, positions 1 and 2 belong to mementos and 3 belongs to the other undo
        // record.
        position = static_cast<size_t>(it - undoBodies.begin()) + 1;
        modelBody = undoModelBodies[position - 1];
      }
    }
    KELPYLOutput& out = KELPYLOutput::GetOut();
    const int cells = body->GetNbCells(-1);
    out << " PYLBody[" << number << "] Tag= " << body->GetPersistentTag() << " Explicit mode= "
        << body->GetExplicitMode() << " UseCount= " << body->GetUseCount();
    if (modelBody && position == 0) {
      out << " linked to ZEBBody Tag=" << modelBody->GetTag() << " nb Cells= " << cells;
      if (cells == 0) {
        out << " invalid empty Body";
        ++faulty;
      }
      out << "\n";
    } else if (modelBody && position <= mementoCount) {
      out << " needed by ZEBSysUndoRedoMemento linked to ZEBBody Tag=" << modelBody->GetTag()
          << " nb Cells= " << cells << "\n";
    } else if (modelBody) {
      out << " needed by ZEBSysUndoRedoFnb linked to ZEBBody Tag=" << modelBody->GetTag() << " nb Cells= " << cells
          << "\n";
    } else {
      out << " no link to ZEB nb Cells= " << cells << "\n";
      if (oUnlinked) oUnlinked->Append(body);
      // A body without a link but with a use count of 1 or more is listed, yet not counted as
      // faulty. One such body and one with count 0 give two unlinked and one faulty.
      if (body->GetUseCount() < 1) ++faulty;
    }
  }
  return faulty;
}

// ---- application data ----

void KELZEBGeoContainer::StoreApplicationData(KELBaseUnknown* iImpl) {
  // The new reference is taken before the old one is dropped, so storing the object already held
  // cannot destroy it. Null clears what was held.
  if (iImpl) iImpl->AddRef();
  if (_ApplicationData) _ApplicationData->Release();
  _ApplicationData = iImpl;
}

// Created on first demand. The pointer is borrowed from the container, and it is null when
// creation failed, in which case the next call tries again.
KELBaseUnknown* KELZEBGeoContainer::GetApplicationData() {
  if (!_ApplicationData) CreateApplicationData();
  return _ApplicationData;
}

void KELZEBGeoContainer::AddApplicationData(KELIZEBApplicationData* iData) {
  if (!iData) return;
  // Without an implementation the data held so far is kept. StoreApplicationData takes the
  // container's own reference.
  KELBaseUnknown* impl = iData->GetImpl(0);
  if (!impl) {
    KELPYLNULL();
    return;
  }
  StoreApplicationData(impl);
}

KELBaseUnknown* KELZEBGeoContainer::CreateApplicationData() {
  KELBaseUnknown* impl = KELMakeApplicationData(KELApplicationDataName);
  if (!impl) KELPYLNULL();
  // Replaces whatever was held, even when creation failed, in which case the container is left
  // without data.
  StoreApplicationData(impl);
  if (impl) impl->Release();  // the container keeps its own reference
  // Borrowed: it lives on the container's reference, so the caller must not release it.
  return impl;
}

KELBaseUnknown* KELZEBGeoContainer::CreateDEBUGApplicationData() {
  // The caller owns the reference returned.
  return KELMakeApplicationData(KELDebugApplicationDataName);
}

// The two kinds differ in ownership: application data stays with the container, while debug data
// comes with a reference that belongs to the caller. Other types give null.
KELBaseUnknown* KELZEBGeoContainer::CreateExternalDatafromType(int iType) {
  if (iType == ZEBApplicationDataType) return CreateApplicationData();
  if (iType == ZEBDebugApplicationDataType) return CreateDEBUGApplicationData();
  return nullptr;
}

KELBaseUnknown* KELZEBGeoContainer::CreateExternalDataFromStream(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return nullptr;
  }
  // Only the type is read from the stream here; the object is made new from that type.
  return CreateExternalDatafromType(iStream->ReadType());
}

void KELZEBGeoContainer::Dump(std::ostream* iStream) { KELZEBContainer::Dump(iStream); }

// ---- test guard ----

KELZEBGeoSessionScaleGuard::KELZEBGeoSessionScaleGuard(bool iReset)
    : _SessionScale(KELZEBGeoContainer::_SessionScale),
      _ScaleVariable(KELZEBGeoContainer::_ScaleVariable),
      _EnvironmentVariable(KELZEBGeoIntUtilities::_PYLFactoryScale) {
  // The three values were saved in the initialisers, so the reset cannot lose them. All three go
  // back to unset together, because a remembered variable would otherwise override the next scale
  // asked for.
  if (iReset) {
    KELZEBGeoContainer::_SessionScale = -1.0;
    KELZEBGeoContainer::_ScaleVariable = -1;
    KELZEBGeoIntUtilities::_PYLFactoryScale = -1;
  }
}

KELZEBGeoSessionScaleGuard::~KELZEBGeoSessionScaleGuard() {
  // Written back directly rather than through SetSessionScale, which could refuse an unset scale
  // or let the variable override it. Nested guards must end in reverse order for the first state
  // to return.
  KELZEBGeoContainer::_SessionScale = _SessionScale;
  KELZEBGeoContainer::_ScaleVariable = _ScaleVariable;
  KELZEBGeoIntUtilities::_PYLFactoryScale = _EnvironmentVariable;
}
