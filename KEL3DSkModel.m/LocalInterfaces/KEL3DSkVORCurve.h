// The solver's general curve for a sketch edge or model edge that is neither
// straight nor circular: evaluates the modeller edge's curve and records the
// motion the solver gives it. Owned by the sketch edge that made it, or by
// the model-level solve.
#pragma once

#include "KEL3DSkVORGeometry.h"
#include "KELCSGeometry.h"

class KEL3DSkEdge;
class KELCurve;
class KELEdge;

class KEL3DSkVORCurve : public KEL3DSkVORGeometry<KELCSCurve, KEL3DSkEdge> {
 public:
  explicit KEL3DSkVORCurve(KEL3DSkEdge* iEdge) : KEL3DSkVORGeometry(iEdge) {}
  explicit KEL3DSkVORCurve(KELZEBGeometry* iGeometry) : KEL3DSkVORGeometry(iGeometry) {}

  // Always bounded (1), also without curve (the outputs are then not written).
  KELVORParamType GetLimits(double& oStart, double& oEnd) override;
  void Evaluate(double iT, double* oPoint, double* oD1, double* oD2, double* oD3) override;
  void Evaluate(double iT, double* oPoint, double* oD1, double* oD2) override;
  // The curve is handed over as smooth: it has no discontinuity to evaluate.
  int GetNbOfDiscontinuities() override { return 0; }
  void GetDiscontinuitiesParams(double*) override {}
  void EvaluateAtDiscontinuity(int, int, double*, double*, double*, double*) override {}
  void EvaluateAtDiscontinuity(int, int, double*, double*, double*) override {}

  KEL3DSkEdge* GetEdge() const { return _Cell; }
  KELEdge* GetPYLEdge() const;
  // The curve of the modeller edge read; null with a soft assertion without one.
  KELCurve* GetPYLCurve() const;
};
