// The dissolution of a component reference into its users: for each of its
// instances, the reference's systems are duplicated into the reference that
// holds the instance, placed as the instance placed them (a nested edit in
// place); then the reference is deleted. Not undoable. Owned by the caller
// of Create; holds one reference on the path it is given.
#pragma once

#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBGeoStructureOperatorExt.h"
#include "ListPOfKELZEBSystem.h"

class KELZEBComponent;
class KELZEBInstancePath;
class KELZEBReference;

class KELZEBGeoExplodeExt : public KELZEBGeoStructureOperatorExt {
 public:
  explicit KELZEBGeoExplodeExt(KELTopData* iTopData);
  ~KELZEBGeoExplodeExt() override;

  const char* GetOperatorId() override;
  // The working form, the work path, the topological data, then the path
  // of the instance when set.
  void WriteInput(KELPYLStream& ioStream) override;
  // 1 when no reference is set, when the loop over the instances stopped
  // early (the duplicates made until then stay, listed) or the reference
  // could not be deleted.
  int RunOperator() override;

  // Refused once a path is set; null changes nothing. The path is kept
  // even when its reference cannot be found or one is set already.
  HRESULT SetInstancePath(KELZEBInstancePath* iPath);
  HRESULT SetReference(KELZEBReference* iReference);
  HRESULT SetUnfoldedComponent(KELZEBComponent* iComponent);
  HRESULT GetResultingSystems(KELListPtrKELZEBSystem* oList) const;

  KELZEBReference* GetReference() const { return _Reference; }

 private:
  KELZEBReference* _Reference = nullptr;          // not held
  KELZEBComponent* _UnfoldedComponent = nullptr;  // not held; the run does not use it
  KELListPtrKELZEBSystem _ResultingSystems;       // not held
  KELZEBInstancePath* _InstancePath = nullptr;    // one reference held
};

class KELZEBGeoExplode : public KELZEBGeoOperator {
 public:
  // Null (soft assertion) for a null path or one whose reference has no
  // geometric container.
  static KELZEBGeoExplode* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  HRESULT SetInstancePath(KELZEBInstancePath* iPath);
  HRESULT SetUnfoldedComponent(KELZEBComponent* iComponent);
  // Appends the duplicates the run made; null refused.
  HRESULT GetResultingSystems(KELListPtrKELZEBSystem* oList);

  KELZEBGeoExplodeExt* GetExplodeExt() const { return static_cast<KELZEBGeoExplodeExt*>(GetExt()); }
  KELZEBGeoStructureOperatorExt* GetStructureExt() const { return GetExplodeExt(); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoExplode(KELTopData* iTopData, KELZEBGeoExplodeExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {}

 private:
  HRESULT SetReference(KELZEBReference* iReference);
};

// The replay loader of the explode.
extern "C" KELZEBGeoExplode* KELLoadKELZEBGeoExplode(KELPYLStream& ioStream, short iUnused, short iVersion);
