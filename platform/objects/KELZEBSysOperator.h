// Base of the object layer's operators: the data container they work on,
// the log they record into, a run and a protected run that marks the
// container changed. Owned (and deleted) by whoever creates the operator;
// holds one reference on its data container, none on its log.
#pragma once

#include "KELTypes.h"

class KELZEBContainer;
class KELZEBLog;

class KELZEBSysOperator {
 public:
  virtual ~KELZEBSysOperator();
  KELZEBSysOperator(const KELZEBSysOperator&) = delete;
  KELZEBSysOperator& operator=(const KELZEBSysOperator&) = delete;

  KELZEBContainer* GetDataContainer() const { return _DataContainer; }
  void SetDataContainer(KELZEBContainer* iContainer);
  KELZEBLog* GetZEBLog() const { return _Log; }
  void SetZEBLog(KELZEBLog* iLog) { _Log = iLog; }

  virtual HRESULT Run() = 0;
  // Run, with a KELError turned into E_FAIL (errors of other classes pass);
  // a successful run marks the data container changed.
  HRESULT RunSafe();
  virtual void UpdateContainerDirtyState();

 protected:
  KELZEBSysOperator();
  explicit KELZEBSysOperator(KELZEBContainer* iContainer);

 private:
  KELZEBContainer* _DataContainer;  // one reference held
  KELZEBLog* _Log;                  // not owned
};
