// Helper the host gives the solver to record the geometry it cannot write itself.
// Owned by the host, deleted after the solver.
#pragma once

class KELCSCurve;
class KELCSGeometry;

class KELCSStreamTool {
 public:
  virtual ~KELCSStreamTool() = default;
  virtual int BeginStream(const char* iPath);
  virtual int EndStream();
  virtual int BeginUnStream(const char* iPath);
  virtual int EndUnStream();
  virtual unsigned Stream2DCurve(KELCSGeometry* iCurve, unsigned& oId);
  virtual unsigned Stream3DCurve(KELCSCurve* iCurve, unsigned& oId);
  virtual KELCSCurve* Unstream3DCurve(unsigned iId);
  virtual KELCSGeometry* Unstream2DCurve(unsigned iId);
};
