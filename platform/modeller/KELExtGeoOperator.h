// Base of the implementation objects of the modeller's operators: reference
// counted (AddRef and Release come first), owned by the references held on
// it, the operator facade holding one.
#pragma once

#include "KELTypes.h"

class KELPYLOutput;
class KELPYLStream;

class KELExtGeoOperator {
 public:
  virtual ULONG AddRef();
  virtual ULONG Release();
  ULONG GetRefCount() const { return _RefCount; }

  // The implementation's own run; 0 for success.
  virtual int RunOperator() = 0;
  // The operator's id for replay; its class name by default.
  virtual const char* GetOperatorId();
  // Replay record of the inputs; nothing by default.
  virtual void WriteInput(KELPYLStream& ioStream);
  virtual void Dump(KELPYLOutput& ioOutput);
  // 0 when the output is sound.
  virtual int CheckOutput(KELPYLOutput& ioOutput);

  KELExtGeoOperator(const KELExtGeoOperator&) = delete;
  KELExtGeoOperator& operator=(const KELExtGeoOperator&) = delete;

 protected:
  KELExtGeoOperator();
  virtual ~KELExtGeoOperator();

 private:
  ULONG _RefCount;  // starts at 1 for the creator
};
