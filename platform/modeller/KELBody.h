// A modeller body: its cells of every dimension in a stable order and its
// domains (lumps, shells, wires, vertex domains). Cells are shared between
// bodies, so adjacency is asked of a body: the cells' own back links,
// filtered to the body's cells and put in the body's order. Owned by its
// factory; cells and domains are the factory's too, the body holds them as
// parts.
#pragma once

#include <unordered_map>
#include <vector>

#include "KELCell.h"
#include "KELFlatMap.h"
#include "KELIPYLObject.h"

class KELDomain;
class KELEdge;
class KELFace;
class KELVertex;
class KELVolume;

class KELBody : public KELIPYLObject {
 public:
  // Number of cells of the dimension, or of all dimensions for -1.
  int GetNbCells(int iDimension = -1) const;
  // Cells of a dimension (all for -1, vertices first), in the order they
  // entered the body. Appends.
  void GetAllCells(int iDimension, std::vector<KELCell*>& oCells) const;
  bool ContainsCell(const KELCell* iCell) const;

  // New cells of this body's factory, entered into the body.
  KELVertex* CreateVertex(KELGeometry* iPoint = nullptr);
  KELEdge* CreateEdge();
  KELFace* CreateFace();
  KELVolume* CreateVolume();
  // New domains, not yet added anywhere: a loop for a face (kind 1 outer,
  // -1 inner, 2 lying), a shell for a volume or a body, or a domain of a
  // dimension (0 vertices, 1 wire, 2 shell, 3 lump) from its descriptors.
  KELDomain* CreateLoop(short iKind);
  KELDomain* CreateShell(short iKind = 0);
  KELDomain* CreateDomain(short iDimension, short iDescriptor2, short iDescriptor3);

  // Enters a cell (with everything that bounds it or lies in it) into the
  // body; cells of another factory are refused.
  bool AddCell(KELCell* iCell);
  // Adds a domain of the body (lump, shell, wire, vertex domain) and enters
  // its cells; the mode is the modeller's and passed on unchanged.
  bool AddDomain(KELDomain* iDomain, int iMode = 3);
  // A body read back: AddCell for each cell, listed each after all it is
  // made of (lying cells too), then AddDomain for each domain. On a body
  // without cells nothing in already is walked again: as nothing changes
  // the cells meanwhile, all that a cell in is made of is in too. False
  // when a domain was refused; the rest still enter.
  bool AddReadCells(const std::vector<KELCell*>& iCells, const std::vector<KELDomain*>& iDomains, int iMode = 3);
  bool RemoveDomain(KELDomain* iDomain);

  // ---- giving a new cell up ----
  // Takes a cell out of an unfinished body again, so that its factory can
  // remove it: a half-made cell that nothing else of the body is made of.
  // False (nothing changed) for another cell.
  bool RemoveCell(KELCell* iCell);
  // ---- end of giving a new cell up ----

  // ---- made from another body ----
  // Fills an empty, unfinished body with the cells and domains of iBase, in
  // iBase's order; from then on the body keeps which cells it entered that
  // iBase lacks and which of iBase's it gave up. False (nothing done) for a
  // body that has cells or domains, a null base, the body itself or a base
  // of another factory.
  bool StartFrom(KELBody* iBase);
  // True when the body was started from iBase and iBase's cells have not
  // changed since: the cells entered and given up are then all that tells
  // the two bodies apart.
  bool IsStartedFrom(const KELBody* iBase) const;
  // The cells entered since the start that the base lacks, and the base's
  // cells given up since, in no order; the given-up cells live as long as
  // the base does. Append.
  void GetCellsEntered(std::vector<KELCell*>& oCells) const;
  void GetCellsGivenUp(std::vector<KELCell*>& oCells) const;
  // The body's place of a cell in its dimension's order, -1 when it is not
  // a cell of the body.
  int GetCellPosition(const KELCell* iCell) const;
  // Changes each time a cell enters or leaves the body.
  unsigned long long GetCellEdits() const { return _CellEdits; }
  // ---- end of made from another body ----
  int GetNbDomains() const { return static_cast<int>(_Domains.size()); }
  KELDomain* GetDomain(int iPos) const;

  // The cells of this body that the cell bounds (or lies in, orientation 0),
  // with the orientation of the cell in each. Appends.
  void GetBoundCells(const KELCell* iCell, std::vector<KELCell*>& oCells,
                     std::vector<short>* oOrientations = nullptr) const;
  // The domain of the body, of one of its faces or of one of its volumes
  // that holds the cell, with the cell's orientation there; null when none.
  KELDomain* GetDomainOf(const KELCell* iCell, short* oOrientation = nullptr) const;

  // Finishes the body: its cells are frozen and the body is not edited in
  // place any more.
  void Completed(bool iFreeze = true, const char* iLabel = "", int iMode = 0);
  bool IsCompleted() const { return _Completed; }
  // A box a measure found for the finished body, kept with it: a finished
  // body's cells and their geometry never change. Low corner then high
  // corner; false when none is kept. A body not finished keeps none.
  bool GetKeptBox(double oLimits[6]) const;
  void KeepBox(const double iLimits[6]) const;

  // Kept by a check of the whole body's validity that the finished body
  // passed, so that a check of a body made from it may look at the cells
  // that changed only: a cache, as the box is. A body not finished keeps
  // none.
  void KeepPassedChecks() const { _PassedChecks = _Completed; }
  void ForgetPassedChecks() const { _PassedChecks = false; }
  bool HasPassedChecks() const { return _PassedChecks; }

  // Called when a first user outside the modeller takes the body: from then
  // on it is a body of a model.
  void FirstUse() { _InModel = true; }
  bool IsInModel() const { return _InModel; }
  // Told by undo and redo: 7 the body leaves the model, 8 it comes back.
  void SetModelState(int iMode) {
    if (iMode == KELBodyLeavesModel) _InModel = false;
    else if (iMode == KELBodyEntersModel) _InModel = true;
  }
  static constexpr int KELBodyLeavesModel = 7;
  static constexpr int KELBodyEntersModel = 8;

  void GetParts(std::vector<KELIPYLObject*>& oParts) const override;

 protected:
  friend class KELGeoFactory;
  explicit KELBody(KELGeoFactory* iFactory);
  ~KELBody() override;

 private:
  void CheckEditable() const;
  // iSince, when given, holds each dimension's cell count when the walk of
  // one domain began: a cell entered since has had its links walked then.
  void Enter(KELCell* iCell, const size_t* iSince = nullptr);
  // Bookkeeping of a cell that entered or left.
  void Entered(KELCell* iCell);
  void GaveUp(KELCell* iCell);
  // Where a domain of the holding cells of iCell sits in the body's search
  // order (body domains, then loops of faces, then shells of volumes);
  // false when the body does not reach it.
  bool DomainRank(const KELDomain* iDomain, long long& oRank) const;

  std::vector<KELCell*> _Cells[4];   // per dimension, entry order
  KELFlatMap<const KELCell*, int> _CellPos;  // the same: position in its dimension
  std::vector<KELDomain*> _Domains;  // the body's own domains
  std::unordered_map<const KELDomain*, int> _DomainPos;  // the same: position
  bool _Completed;                   // frozen: edits raise an error
  bool _InModel;                     // a model has used it
  unsigned long long _CellEdits = 0;  // cells entered or left so far
  // The box kept by KeepBox: a cache, no part of the body's data.
  mutable double _KeptBox[6] = {};
  mutable bool _HasKeptBox = false;
  mutable bool _PassedChecks = false;  // kept by KeepPassedChecks
  // The body started from: never followed (it may be gone), only compared
  // together with its tag, which the factory never gives twice.
  const KELBody* _Base = nullptr;
  int _BaseTag = 0;
  unsigned long long _BaseEdits = 0;  // the base's cell edits at the start
  KELFlatMap<KELCell*, char> _Entered;  // cells the base lacks
  KELFlatMap<KELCell*, char> _GivenUp;  // cells of the base that left
};
