// Internal services of the geometric model shared by its classes: use
// counts on modeller objects, attribute keys, lookups. Static services; they
// own nothing.
#pragma once

#include "ListPOfKELCell.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeometry.h"

class KELBody;
class KELGeometry;
class KELIPYLObject;
class KELVertex;
class KELZEBGeoContainer;
class KELZEBGeometry;
class KELZEBSystem;

class KELZEBGeoIntUtilities {
 public:
  // The factory scale named by the environment, read on the first call:
  // ZEB_PYLFactory_Scale as an integer (0 when unset or negative), 1 when
  // ZEB_StandardScaleForYKT is set at all.
  static int GetPYLFactoryScaleVariable();

  // The model body mirroring a modeller body, among the bodies under the
  // system (every system of the container without one); the one gathered
  // last wins. Null when none.
  static KELZEBBody* FindZEBBody(KELZEBGeoContainer* iContainer, KELBody* iBody, KELZEBSystem* iSystem);
  // The model geometry wrapping a modeller cell, searched the same way.
  static KELZEBGeometry* FindZEBGeometry(KELZEBGeoContainer* iContainer, KELGeometry* iCell, KELZEBSystem* iSystem);
  // Maps cells to geometries, appending each geometry (a null one too) once.
  static void FindZEBGeometry(KELZEBGeoContainer* iContainer, KELListPtrKELCell& iCells,
                              KELListPtrKELZEBGeometry& ioGeometries, KELZEBSystem* iSystem);
  // Every model body under the system, or under every system of the
  // container; each once. Empties the list first.
  static void GetAllZEBBodies(KELZEBGeoContainer* iContainer, KELListPtrKELZEBBody& oBodies, KELZEBSystem* iSystem);
  // The modeller cells of the geometries, position for position.
  static void GetPYLCellList(KELListPtrKELZEBGeometry& iGeometries, KELListPtrKELCell& oCells);
  // The end vertices of a geometry's modeller edge; false when it has none.
  static bool GetPYLVertices(KELZEBGeometry* iGeometry, KELVertex*& oFirst, KELVertex*& oSecond);
  // Reverse links of every body of the container, on once more / all off.
  static void ReverseLinkActivation(KELZEBGeoContainer* iContainer);
  static void ReverseLinkDeactivation(KELZEBGeoContainer* iContainer);

  // Takes one use of a modeller object (null: nothing).
  static void AddRefPYLGeometry(KELIPYLObject* iObject);
  // Gives one use back; at 0 uses the object leaves its factory when iMode
  // is 1 or it is a plane or a cylinder (null: nothing).
  static void ReleasePYLGeometry(KELIPYLObject* iObject, int iMode);

  // The modeller-to-model link key, made on the first call.
  static int ReadPYLToZEBLinkKey();
  // The four keys of the body update with their sizes (4, 8, 8, 8): state,
  // image, owner and source marks.
  static void GetUpdateKeys(int& oStateKey, int& oStateSize, int& oImageKey, int& oImageSize, int& oOwnerKey,
                            int& oOwnerSize, int& oSourceKey, int& oSourceSize);

  // ---- lookups, collections and deletion (KELZEBGeoIntUtilitiesLookup.cpp) ----
  // ---- end of lookups ----

  // ---- geometric queries on model cells (KELZEBGeoIntUtilitiesQueries.cpp) ----
  // ---- end of geometric queries ----

  // ---- neighbourhoods, tangency and contact (KELZEBGeoIntUtilitiesNeighbours.cpp) ----
  // ---- end of neighbourhoods ----

 private:
  friend class KELZEBGeoSessionScaleGuard;
  static int _PYLFactoryScale;  // -1 until read
};
