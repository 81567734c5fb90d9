// The model update: the whole model re-solved after a change of its
// constraints or dimensions, through the sketch, and whether the result
// collides. Its records concern only the collision result. Owned by the
// caller of Create.
#pragma once

#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBGeoOperatorExt.h"

// Implementation half of the update: it holds the collision flags that KELZEBGeoUpdate below
// reaches through GetUpdateExt, and overrides the run, the record writing and the replay check.
class KELZEBGeoUpdateExt : public KELZEBGeoOperatorExt {
 public:
  KELZEBGeoUpdateExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoUpdateExt(KELTopData* iTopData);

  const char* GetOperatorId() override;
  int RunOperator() override;
  void WriteInput(KELPYLStream& ioStream) override;
  void WriteOutput(KELPYLStream& ioStream) override;
  bool ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) override;
  void Dump(KELPYLOutput& ioOutput) override;

  // Only stores the flag: nothing is solved here, and a collision result already held stays
  // unchanged.
  void SetCollisionTestMode(bool iMode) { _CollisionTestMode = iMode; }
  bool GetCollisionTestMode() const { return _CollisionTestMode; }
  bool GetCollisionTestResult() const { return _CollisionTestResult; }

 protected:
  // Protected, so code outside the hierarchy cannot delete the object directly.
  ~KELZEBGeoUpdateExt() override;

 private:
  // Set from a bool, so it holds 0 or 1; the getter reads any non-zero byte as true.
  unsigned char _CollisionTestMode;
  unsigned char _CollisionTestResult;
};

class KELZEBGeoUpdate : public KELZEBGeoOperator {
 public:
  static KELZEBGeoUpdate* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoUpdate* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  virtual void SetCollisionTestMode(bool iMode);
  virtual bool GetCollisionTestResult();

  // The cast is unchecked; it relies on both constructors below passing a KELZEBGeoUpdateExt to
  // the base.
  KELZEBGeoUpdateExt* GetUpdateExt() const { return static_cast<KELZEBGeoUpdateExt*>(GetExt()); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoUpdate(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoUpdateExt* iExt)
      : KELZEBGeoOperator(iContainer, iTopData, iExt) {}
  // Gives the base no container, unlike the constructor above.
  KELZEBGeoUpdate(KELTopData* iTopData, KELZEBGeoUpdateExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {}
};

// C linkage leaves the name unmangled and rules out a second C-linkage overload.
extern "C" KELZEBGeoUpdate* KELLoadKELZEBGeoUpdate(KELPYLStream& ioStream, short iUnused, short iVersion);
