#include "KELBodyMeasures.h"

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>

#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELError.h"
#include "KELMathBox.h"
#include "KELPYLTypeCode.h"
#include "occt/KELOcctBridge.h"

namespace {
// The shape of a body or a cell; null for anything else or a bad object.
TopoDS_Shape ShapeOf(const KELIPYLObject* iObject) {
  TopoDS_Shape shape;
  if (!iObject) return shape;
  KELTry {
    KELOcctCellMap map;
    if (iObject->IsATypeOf(KELPYLTypeCode::Body))
      shape = KELOcctBridge::ToShape(static_cast<const KELBody*>(iObject), map);
    else if (iObject->IsATypeOf(KELPYLTypeCode::Cell))
      shape = KELOcctBridge::CellToShape(static_cast<const KELCell*>(iObject), map);
  }
  KELCatch(KELError, error) {
    Flush(error);
    shape.Nullify();
  }
  KELEndTry;
  return shape;
}
}  // namespace

bool KELBodyMeasures::AddBoundingBox(const KELIPYLObject* iObject, KELMathBox& ioBox) {
  const TopoDS_Shape shape = ShapeOf(iObject);
  if (shape.IsNull()) return false;
  Bnd_Box box;
  try {
    BRepBndLib::AddOptimal(shape, box, false, false);
  } catch (const Standard_Failure&) {
    return false;
  }
  if (box.IsVoid()) return false;
  double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
  box.Get(x0, y0, z0, x1, y1, z1);
  ioBox.AddInside(KELMathBox(KELMathPoint(x0, y0, z0), KELMathPoint(x1, y1, z1)));
  return true;
}

double KELBodyMeasures::GetVolume(const KELIPYLObject* iObject) {
  if (!iObject) return 0.0;
  // A volume is what its shells enclose: faces of no volume and faces lying
  // inside one enclose nothing.
  std::vector<KELCell*> volumes;
  if (iObject->IsATypeOf(KELPYLTypeCode::Body))
    static_cast<const KELBody*>(iObject)->GetAllCells(3, volumes);
  else if (iObject->IsATypeOf(KELPYLTypeCode::Volume))
    volumes.push_back(const_cast<KELCell*>(static_cast<const KELCell*>(iObject)));
  double total = 0.0;
  for (const KELCell* volume : volumes) {
    const TopoDS_Shape shape = ShapeOf(volume);
    if (shape.IsNull()) return 0.0;
    GProp_GProps properties;
    try {
      BRepGProp::VolumeProperties(KELOcctBridge::GetEnclosingShells(shape), properties);
    } catch (const Standard_Failure&) {
      return 0.0;
    }
    total += properties.Mass();
  }
  return total;
}
