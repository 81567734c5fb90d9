// The isolation of an instance: the last instance of a path leaves the
// reference it shares with other instances for a new reference with a new
// geometric container, holding a copy of each body of the old one. Not
// undoable: a failed isolation takes itself back. Owned by the caller of
// Create; holds one reference on the path it is given.
#pragma once

#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBGeoStructureOperatorExt.h"

class KELZEBInstance;
class KELZEBInstancePath;
class KELZEBReference;

class KELZEBGeoIsolateExt : public KELZEBGeoStructureOperatorExt {
 public:
  explicit KELZEBGeoIsolateExt(KELTopData* iTopData);
  ~KELZEBGeoIsolateExt() override;

  const char* GetOperatorId() override;
  // The working form, the work path, the topological data, then the path
  // of the instance when set.
  void WriteInput(KELPYLStream& ioStream) override;
  // 1 for every failure, the model then as it was: the copies are made
  // first and the instance moves last.
  int RunOperator() override;

  HRESULT SetInstancePath(KELZEBInstancePath* iPath);
  KELZEBInstance* GetInstance() const { return _Instance; }
  KELZEBInstancePath* GetInstancePath() const { return _InstancePath; }

 private:
  KELZEBInstance* _Instance = nullptr;          // the path's last; not held
  KELZEBInstancePath* _InstancePath = nullptr;  // one reference held
};

class KELZEBGeoIsolate : public KELZEBGeoOperator {
 public:
  // Null (soft assertion) for a null path or one whose reference has no
  // geometric container.
  static KELZEBGeoIsolate* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  // Null changes nothing (S_OK); a path without last instance keeps no
  // instance and answers a failure code.
  HRESULT SetInstancePath(KELZEBInstancePath* iPath);

  KELZEBGeoIsolateExt* GetIsolateExt() const { return static_cast<KELZEBGeoIsolateExt*>(GetExt()); }
  KELZEBGeoStructureOperatorExt* GetStructureExt() const { return GetIsolateExt(); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoIsolate(KELTopData* iTopData, KELZEBGeoIsolateExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {}
};

// The replay loader of the isolation.
extern "C" KELZEBGeoIsolate* KELLoadKELZEBGeoIsolate(KELPYLStream& ioStream, short iUnused, short iVersion);
