// Private to the modeller: any modeller curve seen as an OCCT 3D curve
// adaptor (for extrema and arc length). Owned by the code that makes it;
// the curve is not held and must outlive it.
#pragma once

#include <Adaptor3d_Curve.hxx>

class KELCurve;

class KELOcctCurveAdaptor : public Adaptor3d_Curve {
 public:
  // The curve between two of its parameters.
  KELOcctCurveAdaptor(const KELCurve* iCurve, double iLow, double iHigh);

  Standard_Real FirstParameter() const override { return _Low; }
  Standard_Real LastParameter() const override { return _High; }
  GeomAbs_Shape Continuity() const override { return GeomAbs_C2; }
  Standard_Integer NbIntervals(const GeomAbs_Shape) const override { return 1; }
  void Intervals(TColStd_Array1OfReal& oT, const GeomAbs_Shape) const override;
  Handle(Adaptor3d_Curve) Trim(const Standard_Real iFirst, const Standard_Real iLast, const Standard_Real) const override;
  Standard_Boolean IsClosed() const override;
  Standard_Boolean IsPeriodic() const override;
  Standard_Real Period() const override;
  gp_Pnt Value(const Standard_Real iU) const override;
  void D0(const Standard_Real iU, gp_Pnt& oP) const override;
  void D1(const Standard_Real iU, gp_Pnt& oP, gp_Vec& oV) const override;
  void D2(const Standard_Real iU, gp_Pnt& oP, gp_Vec& oV1, gp_Vec& oV2) const override;
  void D3(const Standard_Real iU, gp_Pnt& oP, gp_Vec& oV1, gp_Vec& oV2, gp_Vec& oV3) const override;
  gp_Vec DN(const Standard_Real iU, const Standard_Integer iN) const override;
  Standard_Real Resolution(const Standard_Real iR3d) const override;
  GeomAbs_CurveType GetType() const override { return GeomAbs_OtherCurve; }

 private:
  const KELCurve* _Curve;  // the evaluated curve
  double _Low, _High;      // the adapted interval
};
