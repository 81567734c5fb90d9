// The container of one geometric model: the object layer's container that
// also owns the modeller geometry factory of the model, answers its
// tolerances and carries a topological rule and the host's application data.
// Reference counted; owned by the reference whose data it is.
#pragma once

#include <ostream>
#include <vector>

#include "KELTypes.h"
#include "KELZEBContainer.h"
#include "KELZEBGeoTopoRule.h"
#include "ListPOfKELBody.h"
#include "ListPOfKELIPYLObject.h"

class KELBody;
class KELGeoFactory;
class KELIZEBApplicationData;
class KELTolerance;
class KELZEBSysStream;
class KELZEBGeoStream;
class KELPYLStream;

class KELZEBGeoContainer : public KELZEBContainer {
  KELDeclareClass
 public:
  // A new container on a new factory at the session scale; null (after a
  // soft assertion) when no factory could be made.
  static KELZEBGeoContainer* CreateContainer(KELZEBReference* iReference);
  // A container on the given factory, or on none for null; null when the
  // factory's scale is not the session's.
  static KELZEBGeoContainer* CreateContainer(KELGeoFactory* iFactory, KELZEBReference* iReference);

  int IsA(KELZEBObjectType iType) const override;
  KELZEBObjectType GetType() const override { return ZEBGeoContainerType; }
  KELZEBContainer* CreateNewContainerOfSameType(KELZEBReference* iReference) override;
  KELZEBObject* CreateObjectfromType(int iType) override;
  KELZEBAttrRef* CreateAttrRefFromType(unsigned int iType) override;

  void SetGeoFactory(KELGeoFactory* iFactory);
  KELGeoFactory* GetGeoFactory() const { return _GeoFactory; }
  // While this thread destroys iContainer with a factory that goes with it:
  // that factory (its objects are freed whatever their uses); null otherwise.
  // The pointer is compared, not read.
  static const KELGeoFactory* GetClosingFactory(const KELZEBContainer* iContainer);
  KELGeoFactory* GetImplicitGeoFactory() const;

  // Sets the scale that every factory of the process must match.
  static HRESULT SetSessionScale(double iScale);
  static double GetSessionScale();

  double GetDistanceTolerance() const;
  double GetAngleTolerance() const;
  const KELTolerance& GetToleranceObject() const;
  double GetEpsgForLengthTest() const;
  double GetLargeEpsgForLengthTest() const;
  double GetModelSize() const;

  bool IsUnStreamed() const { return _Filled; }
  bool IsEmpty() const;
  KELZEBGeoTopoRule GetTopoRule() const { return _TopoRule; }
  void SetTopoRule(KELZEBGeoTopoRule iRule) { _TopoRule = iRule; }
  bool Compare(KELZEBGeoContainer* iOther);
  // The same for an object that is a geometric container; false otherwise.
  bool Compare(KELZEBObject* iOther) override;

  // Cleans unused modeller objects, purging undo records for iPurge >= 1.
  void CheckUp(int iPurge);
  // Checks every modeller body of the factory against the model; returns
  // the number of faulty bodies and, when given, lists the unlinked ones.
  int CheckUpPYLBodyLinks(KELListPtrKELBody* oUnlinked);

  // The application data, made first when there is none.
  KELBaseUnknown* GetApplicationData();
  void AddApplicationData(KELIZEBApplicationData* iData);

  void Dump(std::ostream* iStream) override;

  // The whole model on a geometry stream (KELZEBGeoStream); with
  // iNoApplicationData the application-data marker is 0. S_OK, or the
  // stream's failure.
  using KELZEBObject::Stream;
  using KELZEBObject::UnStream;
  virtual HRESULT Stream(KELZEBSysStream* iStream, unsigned char iNoApplicationData);
  // Reads a model into this container, which must not be filled yet (a
  // filled one is refused: E_FAIL, nothing changed). iDissolve puts the
  // bodies of components read among the systems in their place. A damaged
  // or short stream fails the stream and leaves the container as it was.
  virtual HRESULT UnStream(KELZEBSysStream* iStream, unsigned char iDissolve, unsigned char iScanIsolated);
  // Each system's modeller objects (and the reuse component's) onto the
  // stream's linked objects.
  void GetLinkedGeometry(KELZEBSysStream* iStream) override;

 protected:
  KELZEBGeoContainer(KELGeoFactory* iFactory, KELZEBReference* iReference);
  ~KELZEBGeoContainer() override;

 private:
  friend class KELZEBGeoSessionScaleGuard;
  // Gives a caller's container back as it was when a read into it fails.
  friend class KELZEBStreamUtilities;
  static bool CheckFactory(KELGeoFactory* iFactory);
  static KELGeoFactory* CreateFactory();
  static void EnsureSessionScale();
  void SetIsUnStreamed() { _Filled = true; }
  KELBaseUnknown* CreateApplicationData();
  KELBaseUnknown* CreateDEBUGApplicationData();
  KELBaseUnknown* CreateExternalDatafromType(int iType);
  KELBaseUnknown* CreateExternalDataFromStream(KELZEBSysStream* iStream);
  // Parts of the container stream, in their order.
  void WriteStreamVersion(KELZEBGeoStream* iStream);
  bool ReadStreamVersion(KELZEBGeoStream* iStream);
  void WriteGeometryWz2(KELPYLStream* iStream, KELListPtrKELIPYLObject& ioObjects);
  KELGeoFactory* ReadGeometryWz2(KELPYLStream* iStream, KELListPtrKELIPYLObject& ioObjects);
  void WriteZEBData(KELZEBGeoStream* iStream);
  bool ReadZEBData(KELZEBGeoStream* iStream, unsigned char iDissolve, std::vector<KELZEBSystem*>& oSystems,
                   std::vector<KELZEBAttrRef*>& oAddedRefs);
  void WriteApplicationData(KELZEBGeoStream* iStream, unsigned char iNoApplicationData);
  bool ReadApplicationData(KELZEBGeoStream* iStream);
  void StoreApplicationData(KELBaseUnknown* iImpl);
  const KELTolerance* GetFactoryTolerance() const;

  KELGeoFactory* _GeoFactory;         // one reference held; null before a read
  bool _Filled;                       // built on a factory or read from a stream
  KELZEBGeoTopoRule _TopoRule;        // 2 unless a host sets another
  KELBaseUnknown* _ApplicationData;   // one reference held; null until needed

  static double _SessionScale;        // -1: not set yet
  static int _ScaleVariable;          // -1: environment not read yet
};

// Saves the session scale and the scale variables and restores them on
// destruction, so that tests can replay the first-use rules.
class KELZEBGeoSessionScaleGuard {
 public:
  // With iReset the state is put back to "never set, never read".
  explicit KELZEBGeoSessionScaleGuard(bool iReset = true);
  ~KELZEBGeoSessionScaleGuard();
  KELZEBGeoSessionScaleGuard(const KELZEBGeoSessionScaleGuard&) = delete;
  KELZEBGeoSessionScaleGuard& operator=(const KELZEBGeoSessionScaleGuard&) = delete;

 private:
  double _SessionScale;
  int _ScaleVariable;
  int _EnvironmentVariable;
};
