#include "KELOperatorsTestSupport.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

KELShapeCounts KELCountShape(const TopoDS_Shape& iShape) {
  auto count = [&](TopAbs_ShapeEnum iType) {
    TopTools_IndexedMapOfShape shapes;
    TopExp::MapShapes(iShape, iType, shapes);
    return shapes.Extent();
  };
  return {count(TopAbs_VERTEX), count(TopAbs_EDGE), count(TopAbs_FACE), count(TopAbs_SOLID)};
}

double KELShapeVolume(const TopoDS_Shape& iShape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(iShape, props);
  return props.Mass();
}

double KELShapeArea(const TopoDS_Shape& iShape) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(iShape, props);
  return props.Mass();
}

double KELShapeLength(const TopoDS_Shape& iShape) {
  GProp_GProps props;
  BRepGProp::LinearProperties(iShape, props);
  return props.Mass();
}
