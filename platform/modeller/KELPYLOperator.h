// Base of every modeller operator: runs its implementation and answers the
// replay queries. Owned by whoever made it (deleted directly); holds one
// reference on its implementation.
#pragma once

#include "KELMetaClass.h"

class KELExtGeoOperator;
class KELPYLOutput;
class KELPYLStream;

class KELPYLOperator {
 public:
  virtual ~KELPYLOperator();
  KELPYLOperator(const KELPYLOperator&) = delete;
  KELPYLOperator& operator=(const KELPYLOperator&) = delete;

  // Runs the operator; 0 for success. Errors are thrown as KELError.
  virtual int Run();
  // The implementation; with a null one stored a KELError is raised.
  KELExtGeoOperator* RequireExtensible() const;
  KELExtGeoOperator* GetExtensible() const { return _Extensible; }

  // Replay: whether the run can be recorded, its output record and its
  // check against a record read back (non-zero when it validates; the
  // base has nothing to check).
  virtual bool IsRecordable() const { return false; }
  virtual void WriteOutput(KELPYLStream& ioStream);
  virtual int ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput, int iMode);

  virtual const KELMetaClass* GetMetaObject() const;
  static const KELMetaClass* MetaObject();

 protected:
  // Takes a reference on the implementation (null allowed).
  explicit KELPYLOperator(KELExtGeoOperator* iExtensible);
  // The run of the operator itself; the implementation's by default.
  virtual int RunOperator();

 private:
  KELExtGeoOperator* _Extensible;  // one reference held
};
