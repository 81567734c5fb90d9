/*
 * Counts and measures OCCT shapes and supplies the rigid motions that test cases can be repeated
 * under. Nothing is kept between calls, and the list of face areas is built by calling the
 * single-shape area on each distinct face.
 */
#include "KELOperatorsTestSupport.h"

#include <algorithm>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

KELShapeCounts KELCountShape(const TopoDS_Shape& iShape) {
  // The indexed map holds a subshape once whatever its orientation, so an edge shared by two faces
  // counts once: a closed box gives 8, 12, 6 and 1.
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

std::vector<double> KELFaceAreas(const TopoDS_Shape& iShape) {
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(iShape, TopAbs_FACE, faces);
  std::vector<double> areas;
  // OCCT's indexed maps number their entries from 1 to Extent() inclusive.
  for (int i = 1; i <= faces.Extent(); ++i) areas.push_back(KELShapeArea(faces(i)));
  std::sort(areas.begin(), areas.end());
  return areas;
}

std::vector<KELMotion> KELRigidMotions() {
  // Nine rotation coefficients come first, then the shift, here (5, -3, 2).
  const double quarter[KELMathTransformationCoefCount] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 5, -3, 2};
  const double third[KELMathTransformationCoefCount] = {0, 0, 1, 1, 0, 0, 0, 1, 0, -2, 1, 4};
  return {{"as given", KELMathTransformation()},
          {"turned a quarter about Z and shifted", KELMathTransformation(quarter)},
          {"turned a third about (1,1,1) and shifted", KELMathTransformation(third)}};
}

// Edges are visited per occurrence, so one shared by two faces adds its length twice.
double KELShapeLength(const TopoDS_Shape& iShape) {
  GProp_GProps props;
  BRepGProp::LinearProperties(iShape, props);
  return props.Mass();
}
