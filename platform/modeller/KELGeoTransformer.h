// Makes the images of modeller objects under a similitude in a target
// factory: geometry with the parameter maps the motion implies, and bodies
// with new cells and domains. Owned by the clone and transformation managers
// (and made on the fly by the geometry's transformation calls); the images
// belong to the target factory.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "KELMathTransformation.h"
#include "KELMathTransformation1D.h"
#include "KELMathTransformation2D.h"

class KELBody;
class KELCell;
class KELCurve;
class KELEdgeCurve;
class KELGeoFactory;
class KELGeometry;
class KELIPYLObject;
class KELPCurve;
class KELSurface;

class KELGeoTransformer {
 public:
  KELGeoTransformer(const KELMathTransformation& iTransformation, KELGeoFactory* iTarget);

  const KELMathTransformation& GetTransformation() const { return _T; }
  KELGeoFactory* GetTargetFactory() const { return _Target; }
  // The motion is an invertible similitude k Q + t: only those carry
  // lines, circles and the canonical surfaces onto their own kind.
  bool IsSimilitude() const { return _Ratio > 0.0; }

  // A declared image: used as it is, never made.
  void SetImage(const KELIPYLObject* iObject, KELIPYLObject* iImage);
  // The image made or declared so far; null when none.
  KELIPYLObject* GetImage(const KELIPYLObject* iObject) const;
  // Declared parameter maps from an object's parameters to its image's.
  void SetSurfaceMap(const KELSurface* iSurface, const KELMathTransformation2D& iMap);
  void SetCurveMap(const KELCurve* iCurve, const KELMathTransformation1D& iMap);
  // The map in use: the declared one, else the one the motion implies.
  // False for an object of no known kind.
  bool GetSurfaceMap(const KELSurface* iSurface, KELMathTransformation2D& oMap) const;
  bool GetCurveMap(const KELCurve* iCurve, KELMathTransformation1D& oMap) const;

  // The image of a body, cell, curve, surface or point, made when there is
  // none yet (with the images of everything it stands on). Null with the
  // soft assertion when the target factory refuses a part of it; a body
  // begun is then removed again.
  KELIPYLObject* MakeImage(const KELIPYLObject* iObject);

  // The p-curve carried onto iSurface by a map of its parameter plane, and
  // the map of its own parameter. Null with the soft assertion when the map
  // cannot carry it (singular, or not a similitude for a p-circle).
  KELPCurve* MapPCurve(const KELPCurve* iPCurve, KELSurface* iSurface, const KELMathTransformation2D& iMap,
                       KELMathTransformation1D& oMap) const;

 private:
  KELGeometry* MakeGeometry(const KELGeometry* iGeometry);
  KELCurve* MakeCurve(const KELCurve* iCurve);
  KELEdgeCurve* MakeEdgeCurve(const KELEdgeCurve* iCurve);
  KELSurface* MakeSurface(const KELSurface* iSurface);
  KELGeometry* MakePoint(const KELGeometry* iPoint);
  KELBody* MakeBody(const KELBody* iBody);
  KELCell* MakeCell(KELBody* ioBody, const KELCell* iCell);
  // Takes back a body whose carrying failed, with the cells made for it.
  void DropBody(KELBody* ioBody, size_t iFirstMapped);
  void MapPCurvesOfFace(const KELCell* iFace, KELCell* iImage);
  // The map a curve's parameter undergoes, the declared ones aside.
  bool GetNaturalCurveMap(const KELCurve* iCurve, KELMathTransformation1D& oMap) const;
  bool GetNaturalSurfaceMap(const KELSurface* iSurface, KELMathTransformation2D& oMap) const;

  KELMathTransformation _T;  // the motion
  KELMath3x3Matrix _Q;       // its orthogonal part
  double _Ratio;             // its ratio k; 0 when not an invertible similitude
  bool _Direct;              // det Q > 0; a mirror turns face normals over
  KELGeoFactory* _Target;    // where images are made; not referenced
  std::map<const KELIPYLObject*, KELIPYLObject*> _Images;  // made or declared
  std::map<const KELSurface*, KELMathTransformation2D> _SurfaceMaps;  // declared
  std::map<const KELCurve*, KELMathTransformation1D> _CurveMaps;      // declared
  std::vector<const KELCell*> _MappedCells;  // sources of the cell images made
};
