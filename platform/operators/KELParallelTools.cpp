#include "KELParallelTools.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>

#include <cmath>
#include <string>

#include "KELBody.h"
#include "KELError.h"
#include "KELExtTopOperator.h"
#include "KELFailureSeam.h"
#include "KELGeoFactory.h"
#include "KELLaw.h"
#include "KELPYLnull.h"
#include "occt/KELOcctBridge.h"

namespace {
[[noreturn]] void NoParallel(const char* iWhy) {
  KELTopOpIntError error("KELTopologicalOperators", "TopOpIntNoParallel", 16);
  error.SetText(iWhy);
  KELThrow(error);
}

// The area a closed planar wire encloses, whatever way it runs.
double EnclosedArea(const gp_Pln& iPlane, const TopoDS_Wire& iWire) {
  BRepBuilderAPI_MakeFace face(iPlane, iWire, true);
  if (!face.IsDone()) return -1.0;
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face.Face(), props);
  return std::abs(props.Mass());
}

double EnclosedArea(const gp_Pln& iPlane, const TopoDS_Shape& iWires) {
  double area = 0.0;
  for (TopExp_Explorer it(iWires, TopAbs_WIRE); it.More(); it.Next()) {
    const double one = EnclosedArea(iPlane, TopoDS::Wire(it.Current()));
    if (one < 0.0) return -1.0;
    area += one;
  }
  return area;
}
}  // namespace

// The parallel on the support's plane, through the planar offset of the
// wire: the side is found by the enclosed area, which the offset of a
// closed wire grows on one side and shrinks on the other.
class KELNONL1ParallelLightExt : public KELExtTopOperator {
 public:
  KELNONL1ParallelLightExt(KELExtrapolParallelTool* iTool, KELBody* iWire) : _Tool(iTool), _Wire(iWire) {}

  const char* GetOperatorId() override { return "KELNONL1ParallelLight"; }

  int RunOperator() override {
    KELTopEuclidianDistanceTool* distanceTool = _Tool->GetDistanceTool();
    double distance = 0.0;
    if (!distanceTool || !distanceTool->GetLaw() || !distanceTool->GetLaw()->Evaluate(0.0, distance))
      NoParallel("no distance law");
    if (!std::isfinite(distance) || distance <= 0.0) NoParallel("no distance");
    if (!_ClosedWire) NoParallel("open wires are not offset");
    KELOcctCellMap supportMap, wireMap;
    const TopoDS_Shape support = KELOcctBridge::ToShape(_Tool->GetSupport(), supportMap);
    TopExp_Explorer faces(support, TopAbs_FACE);
    if (!faces.More()) NoParallel("the support has no face");
    BRepAdaptor_Surface surface(TopoDS::Face(faces.Current()));
    if (surface.GetType() != GeomAbs_Plane) NoParallel("the support is not planar");
    const gp_Pln plane = surface.Plane();
    const TopoDS_Shape edges = KELOcctBridge::ToShape(_Wire, wireMap);
    BRepBuilderAPI_MakeWire making;
    for (TopExp_Explorer it(edges, TopAbs_EDGE); it.More(); it.Next()) making.Add(TopoDS::Edge(it.Current()));
    if (!making.IsDone() || !making.Wire().Closed()) NoParallel("the wire is not closed");
    const TopoDS_Wire wire = making.Wire();
    const double before = EnclosedArea(plane, wire);
    if (before <= 0.0) NoParallel("the wire bounds nothing");
    const bool inward = distanceTool->GetSign() > 0;
    TopoDS_Shape result;
    try {
      // The side of a signed offset follows the wire's way round: try one,
      // take the other when the area moved the wrong way.
      for (double value : {-distance, distance}) {
        BRepOffsetAPI_MakeOffset offset(wire, GeomAbs_Arc, false);
        offset.Perform(value);
        if (!offset.IsDone() || offset.Shape().IsNull()) continue;
        const double after = EnclosedArea(plane, offset.Shape());
        if (after <= 0.0 || (inward ? after >= before : after <= before)) continue;
        result = offset.Shape();
        break;
      }
    } catch (const Standard_Failure& failure) {
      NoParallel(failure.GetMessageString());
    }
    if (result.IsNull()) NoParallel("no parallel at that distance");
    BRepLib::BuildCurves3d(result);
    KELOcctCellMap made;
    SetResult(KELOcctBridge::ToBody(result, GetInputFactory(), nullptr, made));
    return 0;
  }

  bool _ClosedWire = false;
  double _LawTolerance = 0.0;

 private:
  KELExtrapolParallelTool* _Tool;  // the caller's
  KELBody* _Wire;                  // the factory's
};

const KELMetaClass* KELNONL1ParallelLight::MetaObject() {
  static const KELMetaClass meta("KELNONL1ParallelLight", KELTopOperator::MetaObject(), "KELTopologicalObjects");
  return &meta;
}

const KELMetaClass* KELNONL1ParallelLight::GetMetaObject() const { return MetaObject(); }

KELNONL1ParallelLight::KELNONL1ParallelLight(KELGeoFactory* iFactory, KELTopData* iTopData,
                                             KELNONL1ParallelLightExt* iExt)
    : KELTopOperator(iFactory, iTopData, 1, iExt), _Parallel(iExt) {
  iExt->Release();  // the base holds it
}

KELNONL1ParallelLight::~KELNONL1ParallelLight() = default;

void KELNONL1ParallelLight::SetClosedWire(bool iOn) { _Parallel->_ClosedWire = iOn; }
void KELNONL1ParallelLight::SetLawTolerance(double iTolerance) { _Parallel->_LawTolerance = iTolerance; }

KELTopEuclidianDistanceTool* KELCreateTopEuclidianDistanceTool(KELGeoFactory* iFactory, KELTopData*, int iSign,
                                                                KELLaw* iLaw) {
  if (!iFactory || !iLaw || iLaw->GetFactory() != iFactory || (iSign != 1 && iSign != -1)) return KELPYLNULL(), nullptr;
  return new KELTopEuclidianDistanceTool(iSign, iLaw);
}

KELExtrapolParallelTool* CreateExtrapolParallelTool(KELGeoFactory* iFactory, KELTopData* iTopData,
                                                    KELTopEuclidianDistanceTool* iDistance, KELBody* iSupport, int) {
  if (!iFactory || !iDistance || !iSupport || iSupport->GetFactory() != iFactory) return KELPYLNULL(), nullptr;
  return new KELExtrapolParallelTool(iFactory, iTopData, iDistance, iSupport);
}

KELNONL1ParallelLight* CreateNONL1ParallelLight(KELExtrapolParallelTool* iTool, KELBody* iWire) {
  if (!iTool || !iWire || iWire->GetFactory() != iTool->GetFactory()) return KELPYLNULL(), nullptr;
  // The modeller may refuse to make the operator at all.
  if (KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator)) return nullptr;
  return new KELNONL1ParallelLight(iTool->GetFactory(), iTool->GetTopData(),
                                   new KELNONL1ParallelLightExt(iTool, iWire));
}
