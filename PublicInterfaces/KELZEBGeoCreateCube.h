// The cube creation: an axis-aligned box between two opposite corners made
// as a new model body (a block, or a rectangle, a segment or a vertex when
// the corners differ in fewer coordinates), built in a sketch and exported.
// Owned by the caller of Create; runs once.
#pragma once

#include "KELMathPoint.h"
#include "KELString.h"
#include "KELZEBGeoCreateSystemExt.h"
#include "KELZEBGeoOperator.h"

class KELZEBBody;
class KELZEBComponent;

class KELZEBGeoCreateCubeExt : public KELZEBGeoCreateSystemExt {
 public:
  KELZEBGeoCreateCubeExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoCreateCubeExt(KELTopData* iTopData);

  const char* GetOperatorId() override;
  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;
  int RunSystemOperator() override;
  virtual void SetVolumeCreationMode(bool iMode) { _VolumeCreationMode = iMode; }

  void SetPoints(const KELMathPoint& iFirst, const KELMathPoint& iSecond);
  const KELMathPoint& GetFirstPoint() const { return _FirstPoint; }
  const KELMathPoint& GetSecondPoint() const { return _SecondPoint; }
  bool GetVolumeCreationMode() const { return _VolumeCreationMode; }

 private:
  KELMathPoint _FirstPoint;
  KELMathPoint _SecondPoint;
  bool _VolumeCreationMode;   // a volume cell inside a closed block
};

class KELZEBGeoCreateCube : public KELZEBGeoOperator {
 public:
  // Null (soft assertion) for a null container or path, or a path whose
  // reference can hold no geometric container.
  static KELZEBGeoCreateCube* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoCreateCube* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  virtual void SetPoints(KELMathPoint& iFirst, KELMathPoint& iSecond);
  virtual void SetVolumeCreationMode(bool iMode);
  virtual void SetHostComponent(KELZEBComponent* iComponent);
  virtual KELZEBBody* GetResultingZEBBody();

  KELZEBGeoCreateCubeExt* GetCubeExt() const { return static_cast<KELZEBGeoCreateCubeExt*>(GetExt()); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoCreateCube(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoCreateCubeExt* iExt)
      : KELZEBGeoOperator(iContainer, iTopData, iExt) {}
  KELZEBGeoCreateCube(KELTopData* iTopData, KELZEBGeoCreateCubeExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {}
};

// The replay loader of the cube creation.
extern "C" KELZEBGeoCreateCube* KELLoadKELZEBGeoCreateCube(KELPYLStream& ioStream, short iUnused, short iVersion);
