// The instance creation on a work instance path: places a new instance of a
// component reference in a target reference through the object layer's
// instance creation, under the run protocol and the caller's log, and
// records it for replay with working forms of the product structure. Not
// undoable. Owned by the caller of Create; owns the object layer's operator.
#pragma once

#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBGeoStructureOperatorExt.h"

class KELMathTransformation;
class KELZEBCreateInstance;
class KELZEBInstance;
class KELZEBInstancePath;
class KELZEBReference;

class KELZEBGeoCreateInstanceExt : public KELZEBGeoStructureOperatorExt {
 public:
  explicit KELZEBGeoCreateInstanceExt(KELTopData* iTopData);
  ~KELZEBGeoCreateInstanceExt() override;

  const char* GetOperatorId() override;
  void WriteInput(KELPYLStream& ioStream) override;
  // 1 without the object layer's operator or when its run answers anything
  // but S_OK.
  int RunOperator() override;

  // Made unless one is there already; none when the object layer cannot.
  void MakeInstanceCreation();
  KELZEBCreateInstance* GetInstanceCreation() const { return _InstanceCreation; }

 private:
  KELZEBCreateInstance* _InstanceCreation = nullptr;  // owned
};

class KELZEBGeoCreateInstance : public KELZEBGeoOperator {
 public:
  // Null (soft assertion) for a null path or one whose container cannot be
  // resolved. There is no creation on a container.
  static KELZEBGeoCreateInstance* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  // Each passed to the object layer's operator, whose code comes back; its
  // failure code without one.
  HRESULT SetReferenceToInstanciate(KELZEBInstancePath* iPath);
  HRESULT SetReferenceToInstanciate(KELZEBReference* iReference);
  HRESULT SetTargetReference(KELZEBReference* iReference);
  HRESULT SetTransformation(KELMathTransformation& iTransformation);
  HRESULT SetWorkInstancePath(KELZEBInstancePath* iPath);
  // The object layer's result; null before a run or without its operator.
  KELZEBInstance* GetResultingInstance();

  KELZEBGeoCreateInstanceExt* GetCreateInstanceExt() const {
    return static_cast<KELZEBGeoCreateInstanceExt*>(GetExt());
  }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoCreateInstance(KELTopData* iTopData, KELZEBGeoCreateInstanceExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {}
};

// The replay loader of the instance creation.
extern "C" KELZEBGeoCreateInstance* KELLoadKELZEBGeoCreateInstance(KELPYLStream& ioStream, short iUnused,
                                                                   short iVersion);
