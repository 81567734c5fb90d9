// The modeller's geometry factory: every modeller object (geometry and
// topology) lives in exactly one factory, which tags it, enumerates it and
// alone frees it. Reference counted; a root factory is owned by whoever holds
// references on it (a geometric container), its implicit factory by the root.
#pragma once

#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "KELBaseUnknown.h"
#include "KELFlatMap.h"
#include "KELTagMap.h"
#include "KELTagSet.h"
#include "KELMetaClass.h"
#include "KELTolerance.h"

class KELIPYLObject;
class KELBody;

class KELGeoFactory : public KELBaseUnknown {
  KELDeclareClass
 public:
  // The class name that root factory creation expects.
  static const char* ClassName();

  // A new root factory of a scale category, holding one reference for the
  // caller; null when the category is not one a modeller accepts.
  static KELGeoFactory* CreateRoot(int iScaleCategory);

  const KELTolerance& GetTolerance() const { return _Tolerance; }
  int GetScaleCategory() const { return _Tolerance.GetScaleCategory(); }
  // Distance resolution for kind 0; every kind answers the resolution so far.
  double GetResolution(int iKind = 0) const;
  // The length that resolution is divided by to give the angle tolerance.
  double GetModelSize() const;

  // The factory for intermediate objects of the same scale, made on first
  // use; the implicit factory of an implicit factory is itself.
  KELGeoFactory* GetImplicitFactory();
  bool IsImplicit() const { return _Root != nullptr; }
  // The root of this factory and of its implicit factory: itself for a root.
  KELGeoFactory* GetRootFactory() { return _Root ? _Root : this; }

  // A new empty body.
  KELBody* CreateBody(int iExplicitMode = 1, const char* iLabel = "Unknown");

  // ---- geometry creation (points, curves, surfaces): KELGeoFactoryGeometry.cpp ----
  // Every creation checks its data: null, foreign, non-finite or degenerate
  // input gives the soft assertion and null. Parameters and limits are as
  // each class's header says.
  // A point with coordinates; an empty point (representations added later).
  class KELPoint* CreatePoint(double iX, double iY, double iZ);
  class KELPoint* CreatePoint();
  // A point on an edge curve at a parameter of iCurve, the edge curve itself
  // or one of the curves under it.
  class KELPointOnEdgeCurve* CreatePointOnEdgeCurve(class KELCurve* iCurve, const class KELCrvParam& iParam,
                                                    class KELEdgeCurve* iEdgeCurve);
  class KELPointOnSurface* CreatePointOnSurface(class KELSurface* iSurface, const class KELSurParam& iParam);
  // The line from iStart to iEnd, limits 0 to their distance.
  class KELLine* CreateLine(const class KELMathPoint& iStart, const KELMathPoint& iEnd);
  // The line through iOrigin along iDirection (made unit), limited.
  class KELLine* CreateLine(const KELMathPoint& iOrigin, const class KELMathVector& iDirection, double iLow,
                            double iHigh);
  // The circle of centre and plane frame iAxis (first and second
  // directions), limited in angle.
  class KELCircle* CreateCircle(const class KELMathAxis& iAxis, double iRadius, double iStart, double iEnd);
  // A B-spline curve from its data (weights empty: polynomial), or the
  // cubic one through at least two distinct points.
  class KELSplineCurve* CreateSplineCurve(const std::vector<KELMathPoint>& iPoles, const std::vector<double>& iKnots,
                                          const std::vector<int>& iMults, int iDegree,
                                          const std::vector<double>& iWeights = {});
  class KELSplineCurve* CreateSplineCurve(const std::vector<KELMathPoint>& iPoints);
  // A law of one value over [iLow, iHigh] (KELMathInfinite bounds for the
  // whole line), and a law made of pieces between breaks (ascending, one
  // more than the pieces, each piece's interval holding its stretch), which
  // holds its pieces. Null with the soft assertion for non-finite values, an
  // empty interval, pieces of another factory or breaks that do not fit.
  class KELConstantLaw* CreateConstantLaw(double iValue, double iLow, double iHigh);
  class KELCompositeLaw* CreateCompositeLaw(const std::vector<class KELLaw*>& iPieces,
                                            const std::vector<double>& iBreaks);
  // A p-line on a surface between two parameter points.
  class KELPLine* CreatePLine(KELSurface* iSurface, const KELSurParam& iStart, const KELSurParam& iEnd);
  // A p-line from its origin along a direction (made unit unless it is unit
  // to rounding already, so that a read p-line writes the bytes it read).
  class KELPLine* CreatePLine(KELSurface* iSurface, const class KELMathPoint2D& iOrigin,
                              const class KELMathVector2D& iDirection);
  // A p-circle: centre parameters, radius in parameter units, angle limits.
  class KELPCircle* CreatePCircle(KELSurface* iSurface, const KELSurParam& iCenter, double iRadius, double iStart,
                                  double iEnd);
  // A general p-curve from its 2D B-spline data; iTypeCode, a p-curve code
  // other than p-line and p-circle, marks its kind (0: the general code).
  class KELPCurve* CreatePCurve(KELSurface* iSurface, const std::vector<class KELMathPoint2D>& iPoles,
                                const std::vector<double>& iKnots, const std::vector<int>& iMults, int iDegree,
                                const std::vector<double>& iWeights = {}, unsigned int iTypeCode = 0);
  // An edge curve of several representations of one curve: each curve with
  // its limits and its orientation against the first, their ends meeting
  // within the larger of iTolerance and the resolution.
  class KELEdgeCurve* CreateMergedCurve(const std::vector<KELCurve*>& iCurves,
                                        const std::vector<class KELCrvLimits>& iLimits,
                                        const std::vector<short>& iOrientations, double iTolerance);
  // A plane, its limits +-GetModelSize() unless given.
  class KELPlane* CreatePlane(const class KELMathPlane& iPlane);
  class KELPlane* CreatePlane(const KELMathPlane& iPlane, const class KELSurLimits& iLimits);
  // The canonical surfaces on an axis system (origin, first, second, third
  // direction; the third is the axis). Angles in radians.
  class KELCylinder* CreateCylinder(const KELMathAxis& iAxis, double iRadius, double iAxialStart, double iAxialEnd,
                                    double iAngleStart, double iAngleEnd);
  // iRadius at height 0; iAngle between the plane normal to the axis and a
  // generatrix, in (0, pi/2): the half-angle is pi/2 - iAngle.
  class KELCone* CreateCone(const KELMathAxis& iAxis, double iRadius, double iAngle, double iAxialStart,
                            double iAxialEnd, double iAngleStart, double iAngleEnd);
  class KELSphere* CreateSphere(const KELMathAxis& iAxis, double iRadius, double iUStart, double iUEnd,
                                double iVStart, double iVEnd);
  class KELTorus* CreateTorus(const KELMathAxis& iAxis, double iMajorRadius, double iUStart, double iUEnd,
                              double iMinorRadius, double iVStart, double iVEnd);
  // A B-spline surface: iNbU x iNbV poles row by row (weights laid out
  // alike, or empty).
  class KELSplineSurface* CreateSplineSurface(const std::vector<KELMathPoint>& iPoles, int iNbU, int iNbV,
                                              const std::vector<double>& iUKnots, const std::vector<int>& iUMults,
                                              const std::vector<double>& iVKnots, const std::vector<int>& iVMults,
                                              int iUDegree, int iVDegree, const std::vector<double>& iWeights = {});
  // A copy in this factory of a curve (with the surfaces of its p-curves)
  // or a surface of any factory; null for other objects.
  class KELGeometry* CreateCopy(const KELGeometry* iGeometry);
  // ---- end of geometry creation ----

  // ---- topology creation (cells, domains): KELGeoFactoryTopology.cpp ----
  // ---- end of topology creation ----

  // Objects in creation order (tags ascending). With a type code, only
  // those of that kind (IsATypeOf).
  int GetNbObjects(unsigned int iTypeCode = 0) const;
  void GetObjects(std::vector<KELIPYLObject*>& oObjects, unsigned int iTypeCode = 0) const;
  void GetBodies(std::vector<KELBody*>& oBodies) const;
  // The object of a persistent tag; null when none.
  KELIPYLObject* FindObject(int iTag) const;
  // Whether the pointer names a live object of this factory; the pointer
  // is not read, so a freed one is safe to ask about.
  bool Contains(const KELIPYLObject* iObject) const;
  // The last tag handed out in the family (a root and its implicit
  // factory tag from one counter, so a tag names one object of the two):
  // objects newer than a mark have greater tags.
  int GetLastTag() const { return *_LastTag; }

  // Gives a live object another tag (unique in the family); the objects
  // stay in tag order and the last tag handed out is at least the new one.
  bool Retag(KELIPYLObject* iObject, int iTag);

  // Removes an object of this factory. Mode 0 the object alone; mode 1 also
  // its parts that nothing else uses. An object in use (use count above 0,
  // or part of another object) is never freed: false then.
  bool Remove(KELIPYLObject* iObject, int iMode = 0);

  // Removes the unused objects whose tag is above the mark; explicit ones
  // stay unless iAlsoExplicit. Newest first, repeated until nothing more
  // goes, so that parts freed by their whole go too. Returns the count.
  int RemoveUnusedNewerThan(int iTagMark, bool iAlsoExplicit);

  // Its last holder is letting it go: removals and clean-ups wait for the
  // destructor, which frees every object at once, newest first. For the
  // holder of the only reference, just before it releases it.
  void BeginClosing() { _Closing = true; }
  bool IsClosing() const { return _Closing; }

 protected:
  ~KELGeoFactory() override;

 private:
  KELGeoFactory(int iScaleCategory, KELGeoFactory* iRoot);
  friend class KELIPYLObject;
  friend class KELPYLSpecialAccess;
  // A cone of its own half-angle: the stream's reader takes it as written
  // (pi/2 - (pi/2 - a) is not always a).
  class KELCone* CreateConeOfHalfAngle(const KELMathAxis& iAxis, double iRadius, double iHalfAngle,
                                       double iAxialStart, double iAxialEnd, double iAngleStart, double iAngleEnd);
  // The other factory of the family; null for a root without one yet.
  KELGeoFactory* Sibling() const { return _Root ? _Root : _Implicit; }
  // Room in the tables for iMore objects to come.
  void Reserve(size_t iMore);
  // Called by every object's constructor: tags and lists it.
  void Register(KELIPYLObject* iObject);
  // A place that holds the object as a part, taken or given back; objects
  // of other factories are not counted.
  void AddHolder(KELIPYLObject* iPart);
  void DropHolder(KELIPYLObject* iPart);
  void DropHolderOfLive(KELIPYLObject* iPart);  // the part known to be of this factory
  // Lists the object among the unused ones, or takes it out, as its uses
  // and holders now say.
  void UpdateUnused(KELIPYLObject* iObject);
  // Marks the object doomed and drops its holds on its parts; appends the
  // parts nobody holds or uses any more. ioParts is room for the walk.
  void Doom(KELIPYLObject* iObject, std::vector<KELIPYLObject*>& oUnheld, std::vector<KELIPYLObject*>& ioParts);
  // Dooms the listed objects, each marked queued, and with iFollow the
  // parts their going leaves unheld that it accepts (queued and appended
  // in turn, each once); then frees them all and tells how many.
  template <class Follow>
  size_t DoomAndFree(std::vector<KELIPYLObject*>& ioDoomed, Follow iFollow);
  // Deletes the objects (newest first) and takes them out of the lists.
  void Free(std::vector<KELIPYLObject*>& ioDoomed);

  KELTolerance _Tolerance;               // scale of every object made here
  KELGeoFactory* _Root;                  // null for a root; not referenced
  KELGeoFactory* _Implicit;              // owned by a root; null until asked
  // The objects (owned) in tag order, null where one was freed: tags grow
  // as objects are made, so appending keeps the order; a retag that breaks
  // it leaves the order to be sorted before the next walk (Tidy).
  mutable std::vector<KELIPYLObject*> _Order;
  // Tag -> place in _Order; a freed object's entry stays until Tidy (a
  // look-up checks the place's object), a retag's new entry replaces it.
  mutable KELTagMap<int, size_t> _Places;
  size_t _Count = 0;  // objects
  mutable size_t _Holes = 0;
  mutable bool _Sorted = true;
  int _OrderEnd = 0;  // greatest tag appended
  // Drops the holes and sorts the order when a retag broke it.
  void Tidy() const;
  void Append(KELIPYLObject* iObject);
  void Unplace(const KELIPYLObject* iObject);
  // The same with their tags, to test a pointer without reading it.
  KELFlatMap<const KELIPYLObject*, int> _Live;
  // While the destructor frees them, newest first: the objects of this tag
  // and above are gone.
  int _GoneFrom = std::numeric_limits<int>::max();
  // The tags of the objects without uses or holders: what a clean-up may
  // free, found without a walk over the factory.
  KELTagSet _Unused;
  // Last persistent tag handed out, shared with the implicit factory (which
  // may outlive its root).
  std::shared_ptr<int> _LastTag;
  bool _Closing = false;
};

// Creates a root container of the modeller by class name (only
// "KELGeoFactory" is known) at a scale category; null for an unknown class or
// a category the modeller does not accept. The first argument, a parent, must
// be null for a root.
KELGeoFactory* PYLCreateRootContainer(void* iParent, const char* iClassName, int iScaleCategory);
