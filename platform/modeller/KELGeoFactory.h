// The modeller's geometry factory: every modeller object (geometry and
// topology) lives in exactly one factory, which tags it, enumerates it and
// alone frees it. Reference counted; a root factory is owned by whoever holds
// references on it (a geometric container), its implicit factory by the root.
#pragma once

#include <vector>

#include "KELBaseUnknown.h"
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

  // A new empty body.
  KELBody* CreateBody(int iExplicitMode = 1, const char* iLabel = "Unknown");

  // ---- geometry creation (points, curves, surfaces): KELGeoFactoryGeometry.cpp ----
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
  bool Contains(const KELIPYLObject* iObject) const;
  // The last tag handed out: objects newer than a mark have greater tags.
  int GetLastTag() const { return _LastTag; }

  // Removes an object of this factory. Mode 0 the object alone; mode 1 also
  // its parts that nothing else uses. An object in use (use count above 0,
  // or part of another object) is never freed: false then.
  bool Remove(KELIPYLObject* iObject, int iMode = 0);

  // Removes the unused objects whose tag is above the mark; explicit ones
  // stay unless iAlsoExplicit. Newest first, repeated until nothing more
  // goes, so that parts freed by their whole go too. Returns the count.
  int RemoveUnusedNewerThan(int iTagMark, bool iAlsoExplicit);

 protected:
  ~KELGeoFactory() override;

 private:
  KELGeoFactory(int iScaleCategory, KELGeoFactory* iRoot);
  friend class KELIPYLObject;
  // Called by every object's constructor: tags and lists it.
  void Register(KELIPYLObject* iObject);
  // Held by another live object of the factory as one of its parts.
  bool IsPartOfOther(const KELIPYLObject* iObject) const;
  void Free(KELIPYLObject* iObject);

  KELTolerance _Tolerance;               // scale of every object made here
  KELGeoFactory* _Root;                  // null for a root; not referenced
  KELGeoFactory* _Implicit;              // owned by a root; null until asked
  std::vector<KELIPYLObject*> _Objects;  // owned, creation order
  int _LastTag;                          // last persistent tag handed out
};

// Creates a root container of the modeller by class name (only
// "KELGeoFactory" is known) at a scale category; null for an unknown class or
// a category the modeller does not accept. The first argument, a parent, must
// be null for a root.
KELGeoFactory* PYLCreateRootContainer(void* iParent, const char* iClassName, int iScaleCategory);
