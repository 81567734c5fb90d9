// The modeller's body checker: valid topology, vertices on their edges'
// curves, p-curves on their faces' surfaces along their edges, and no
// collision between the body's faces, each fault naming its cells. Made by
// KELCreateBodyChecker and deleted by its maker; it reads the body only.
#pragma once

#include <memory>
#include <vector>

#include "KELChecker.h"
#include "KELTopData.h"
#include "KELTopologyCheck.h"
#include "ListPOfKELCell.h"

class KELBody;
class KELCell;
class KELGeoFactory;

class KELBodyChecker : public KELChecker {
 public:
  // iCells, when given and not empty, limits the collision check to the
  // collisions that involve one of them (or a cell next to one).
  KELBodyChecker(KELGeoFactory* iFactory, const KELTopData* iTopData, KELBody* iBody, const KELListPtrKELCell* iCells);
  ~KELBodyChecker() override;

  // Runs every check; the collision check only on a body that passes the
  // others, since its faces cannot be intersected otherwise.
  int Run() override;
  const std::vector<KELTopologyFault>& GetFaults() const { return _Faults; }

  // Limits the checks of single cells (topology, vertices on curves,
  // p-curves, loop orientations, areas and volumes) to these cells of the
  // body; the topology's checks of the body's domains stay whole. For a
  // body known to pass them but for these cells: the cells an edit made and
  // every cell of the body they bound or lie in.
  void SetScope(const std::vector<KELCell*>& iCells);

  // The checks, one per invariant; each appends its faults.
  void CheckTopology();
  // Each edge's ends lie on its curve at its extremity parameters.
  void CheckVerticesOnCurves();
  // Each p-curve of a face's edge is on the face's surface and runs along
  // the edge's curve.
  void CheckPCurvesOnSurfaces();
  // Each outer loop of a face turns counterclockwise about the face's
  // normal, each inner loop clockwise.
  void CheckLoopOrientations();
  // Each face bounds some area, each volume's shells enclose some volume on
  // the side their faces point away from (a volume turned inside out
  // encloses a negative one).
  void CheckAreasAndVolumes();
  // No two faces (edges, vertices) of the body meet where the topology does
  // not say so, computed on the body's B-rep.
  void CheckSelfCollisions();
  // No face of iFaces (every face of the body when empty) has loops that
  // cross or touch, themselves or each other, away from the vertices they
  // share: a collision within one cell, which no collision mode lets pass.
  void CheckFacesCrossingThemselves(const std::vector<const KELCell*>& iFaces);

 private:
  void Fault(const char* iCheck, std::vector<const KELCell*> iCells, const char* iText);
  bool Concerns(const std::vector<const KELCell*>& iCells) const;
  // The body's cells of a dimension, or those of the scope. Appends.
  void CellsToCheck(int iDimension, std::vector<KELCell*>& oCells) const;
  // The body's B-rep, made once for the checks that measure it; null (with
  // a fault) when it cannot be made.
  struct BRep;
  const BRep* GetBRep(const char* iCheck);

  KELTopData _TopData;            // copy of the caller's
  KELBody* _Body;                 // the factory's
  std::vector<KELCell*> _Cells;   // the cells the collision check is about; all when empty
  bool _Scoped = false;
  std::vector<KELCell*> _Scope;   // the cells the other checks are about, when scoped
  double _Tolerance;              // distance tolerance of the body's factory
  std::vector<KELTopologyFault> _Faults;
  std::unique_ptr<BRep> _BRep;    // made on demand
};

// A body checker for the body with intermediate objects in iImplicitFactory,
// limited as KELBodyChecker says. Null, with the soft assertion, for a null
// factory or body. The caller deletes it.
KELChecker* KELCreateBodyChecker(KELGeoFactory* iImplicitFactory, KELTopData* iTopData, KELBody* iBody,
                                 KELListPtrKELCell* iCells);
