/*
 * Drags vertices and edges of a body by one vector each and rebuilds the faces they touch. The
 * caller gives the cells, any images already made and the container before the run. RunOperator
 * then collects the touched cells, has their faces refilled, joins these with the untouched rest
 * of the body and checks the joined body for collisions. Reports go to a journal of the run's own,
 * which reaches the caller's journal only on success; a refused run removes what it made from the
 * factories.
 */
#include "KELFreeDrag.h"

#include <algorithm>
#include <memory>

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkErase.h"
#include "KEL3DSkToolkit.h"
#include "KELAssemble.h"
#include "KELBody.h"
#include "KELBodyChecker.h"
#include "KELCell.h"
#include "KELCompatible.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELFreeDragSupport.h"
#include "KELGeoFactory.h"
#include "KELPYLJournalItem.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELString.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "ListPOfKELZEBGeometry.h"

namespace {
constexpr const char* KELDashes = "-----------------------------------------------\n";
constexpr int KELDragRefused = 1;
constexpr int KELFaceDimension = 2;
}  // namespace

KELFreeDragExt::KELFreeDragExt() : _Vectors(nullptr), _IntersectMode(false), _ZEBGeoContainer(nullptr) {
  SetFlag(KELLibraryOperatorFlag);
}

KELFreeDragExt::~KELFreeDragExt() { delete[] _Vectors; }

const char* KELFreeDragExt::GetOperatorId() { return "KELFreeDrag"; }

void KELFreeDragExt::WriteInput(KELPYLStream&) {}

void KELFreeDragExt::Dump(KELPYLOutput& ioOutput) {
  ioOutput << KELDashes << " Operator " << GetOperatorId() << "\n" << KELDashes;
}

// Cells, bodies and vectors run in parallel, but the lists count from 1 and the array from 0: with
// two cells held, the new vector goes to index 2 and belongs to _Cells[3]. The array is copied
// into one that is an entry longer at each call.
void KELFreeDragExt::AddCell(KELBody* iBody, KELCell* iCell, const KELMathVector& iVector) {
  if (!iBody || !iCell || _Cells.Size() != _Bodies.Size()) {
    KELPYLNULL();
    return;
  }
  const int count = _Cells.Size();
  auto* vectors = new KELMathVector[static_cast<size_t>(count) + 1];
  std::copy(_Vectors, _Vectors + count, vectors);
  vectors[count] = iVector;
  delete[] _Vectors;
  _Vectors = vectors;
  _Cells.Append(iCell);
  _Bodies.Append(iBody);
}

// Pairs are kept by dimension, a source and its image at the same place in their two lists.
// Collect looks the sources up to leave those cells alone.
void KELFreeDragExt::AddCellImage(KELBody* iBody, KELCell* iCell, KELCell* iImage, KELBody* iImageBody) {
  if (!iCell || !iImage || iCell->GetDimension() != iImage->GetDimension()) {
    KELPYLNULL();
    return;
  }
  switch (iCell->GetDimension()) {
    case 0:
      _SourceVertices.Append(static_cast<KELVertex*>(iCell));
      _ImageVertices.Append(static_cast<KELVertex*>(iImage));
      break;
    case 1:
      _SourceEdges.Append(static_cast<KELEdge*>(iCell));
      _ImageEdges.Append(static_cast<KELEdge*>(iImage));
      break;
    case KELFaceDimension:
      _SourceFaces.Append(static_cast<KELFace*>(iCell));
      _ImageFaces.Append(static_cast<KELFace*>(iImage));
      break;
    default: KELPYLNULL(); return;
  }
  // Reached only for an accepted pair. The body lists follow the order of the calls, so their
  // places do not match those of the vertex, edge or face lists.
  _SourceBodies.Append(iBody);
  _ImageBodies.Append(iImageBody);
}

// Appends vertices, then edges, then faces, without emptying the outputs; a source and its image
// land at the same place when both lists come in with equal sizes.
void KELFreeDragExt::GetImagePairs(KELListPtrKELCell& oSources, KELListPtrKELCell& oImages) const {
  for (int i = 1; i <= _SourceVertices.Size(); ++i) {
    oSources.Append(_SourceVertices[i]);
    oImages.Append(_ImageVertices[i]);
  }
  for (int i = 1; i <= _SourceEdges.Size(); ++i) {
    oSources.Append(_SourceEdges[i]);
    oImages.Append(_ImageEdges[i]);
  }
  for (int i = 1; i <= _SourceFaces.Size(); ++i) {
    oSources.Append(_SourceFaces[i]);
    oImages.Append(_ImageFaces[i]);
  }
}

// The work list grows while it is walked: a vertex brings in its edges, an
// edge its faces. A cell that already has an image is neither moved nor
// rebuilt, but a source vertex's edges are still walked. Each collected
// cell keeps the vector that reached it first.
bool KELFreeDragExt::Collect(KELBody* iBody, Collected& oCollected, Moves& oMoves) const {
  // The caller's cells fill the first _Cells.Size() places, so their own vectors are met before
  // any vector passed on by a vertex.
  std::vector<KELCell*> work;
  std::vector<KELMathVector> vectors;
  for (int i = 1; i <= _Cells.Size(); ++i) {
    work.push_back(_Cells[i]);
    vectors.push_back(_Vectors[i - 1]);
  }
  std::vector<const KELCell*> walked;
  for (size_t k = 0; k < work.size(); ++k) {
    KELCell* cell = work[k];
    // A null cell or one of another body is skipped and the others still count.
    if (!cell || !iBody->ContainsCell(cell)) {
      KELPYLNULL();
      continue;
    }
    // An edge whose two ends are both dragged is queued twice but collected once.
    if (std::find(walked.begin(), walked.end(), cell) != walked.end()) continue;
    walked.push_back(cell);
    std::vector<KELCell*> bound;
    if (cell->GetDimension() == 1) {
      auto* edge = static_cast<KELEdge*>(cell);
      // Leaves before the faces are gathered: a face next to this edge comes in only through
      // another collected edge.
      if (_SourceEdges.Locate(edge, 1) != 0) continue;
      // Places below _Cells.Size() are the caller's own, and only those edges take their vector;
      // the others get a default one, which keeps EdgeVectors in step with Edges.
      oCollected.Edges.Append(edge);
      // An edge reached through a vertex is not dragged itself.
      oMoves.EdgeVectors.push_back(k < static_cast<size_t>(_Cells.Size()) ? vectors[k] : KELMathVector());
      iBody->GetBoundCells(edge, bound);
      for (KELCell* face : bound) {
        if (face->GetDimension() != KELFaceDimension) continue;
        auto* touched = static_cast<KELFace*>(face);
        if (oCollected.Faces.Locate(touched, 1) == 0 && _SourceFaces.Locate(touched, 1) == 0)
          oCollected.Faces.Append(touched);
      }
    } else if (cell->GetDimension() == 0) {
      auto* vertex = static_cast<KELVertex*>(cell);
      if (_SourceVertices.Locate(vertex, 1) == 0) {
        oCollected.Vertices.Append(vertex);
        oMoves.VertexVectors.push_back(vectors[k]);
      }
      iBody->GetBoundCells(vertex, bound);
      for (KELCell* edge : bound) {
        if (edge->GetDimension() != 1) continue;
        work.push_back(edge);
        // The vector goes along to keep both work lists the same length, although the edge does
        // not use it.
        vectors.push_back(vectors[k]);
      }
    } else {
      KELPYLNULL();  // only vertices and edges are dragged
    }
  }
  // False when each usable cell given has an image already and no edge without one was reached:
  // there is nothing to rebuild.
  return oCollected.Vertices.Size() + oCollected.Edges.Size() > 0;
}

// Returns 0 with the result set, or 1 with a null result. The body of the first cell is the one
// worked on, and Collect drops cells that are not in it.
int KELFreeDragExt::RunOperator() {
  SetResult(nullptr);
  if (_Cells.Size() == 0) return KELPYLNULL(), KELDragRefused;
  KELBody* body = _Bodies[1];
  KELGeoFactory* factory = GetInputFactory();
  KELPYLJournalList* journal = GetTopData().GetJournal();
  if (!body || !factory || !journal || !_ZEBGeoContainer) return KELPYLNULL(), KELDragRefused;
  // Tested before anything is made, so a refusal here needs no cleaning.
  for (int i = 0; i < _Cells.Size(); ++i)
    if (!KELFreeDragSupport::IsFinite(_Vectors[i])) return KELDragRefused;

  Collected collected;
  Moves moves;
  if (!Collect(body, collected, moves)) return KELDragRefused;
  KELGeoFactory* f2 = factory->GetImplicitFactory();
  // Both tags are read before the first object is made; clean removes the unused objects that are
  // newer. The input factory may itself be the implicit one and is then swept once.
  const int mark = f2->GetLastTag();
  const int inputMark = factory->GetLastTag();
  // Every report of the run goes to a journal of its own first: a refused
  // drag must leave the caller's journal as it was.
  auto* own = new KELPYLJournalList(journal->GetSoftwareConfiguration());
  GetTopData().SetJournal(own);
  Rebuilt rebuilt;
  KELBody* result = nullptr;
  // A refused or failed drag leaves nothing behind.
  auto clean = [&]() {
    // The caller's journal goes back into the topological data before the run's own is deleted, or
    // the data would keep a dangling pointer.
    GetTopData().SetJournal(journal);
    delete own;
    if (result) f2->Remove(result, 1);
    KELFreeDragSupport::RemoveBodies(f2, rebuilt.FaceBodies);
    f2->RemoveUnusedNewerThan(mark, true);
    if (factory != f2) factory->RemoveUnusedNewerThan(inputMark, true);
  };
  try {
    Rebuild(collected, moves, rebuilt);
    // Each refilled face may be sound and the shell still turned inside out
    // (a corner dragged through the body): the volume must keep its sign.
    if (!rebuilt.Refused && body->GetNbCells(3) > 0) {
      // Only a body with volumes is compared. A volume of 8 that becomes -2 or 0 is refused; one
      // that measured 0 before the drag passes.
      const double was = KELFreeDragSupport::LoopVolume(body, {});
      const double is = KELFreeDragSupport::LoopVolume(body, rebuilt.Moved);
      if ((was > 0.0 && is <= 0.0) || (was < 0.0 && is >= 0.0)) rebuilt.Refused = true;
    }
    // One refilled body is needed for each collected face, otherwise the joined body would have a
    // hole.
    if (!rebuilt.Refused && rebuilt.FaceBodies.Size() == collected.Faces.Size())
      result = Combine(body, collected, rebuilt);
    // The refilled faces were checked one by one and the rest is the body's
    // own: what is left to see is one of them pushed through the others.
    if (result && !CollidesNowhere(f2, result)) {
      f2->Remove(result, 1);
      // Set to null because clean would remove the same body a second time.
      result = nullptr;
    }
  } catch (...) {
    clean();
    throw;
  }
  if (!result) {
    clean();
    return KELDragRefused;
  }
  // From here the drag stands: the run's journal is inserted into the caller's and, unlike in
  // clean, not deleted here. A failing Tass raises a soft assertion but does not take the result
  // back.
  GetTopData().SetJournal(journal);
  journal->InsertJournal(own);
  if (!journal->Tass()) KELPYLNULL();
  SetResult(result);
  return 0;
}

// True only when the checker was made, ran with code 0 and gave a positive answer. No checker, a
// failed run or a caught error counts as a collision, so the drag is refused.
bool KELFreeDragExt::CollidesNowhere(KELGeoFactory* iF2, KELBody* iResult) {
  KELTopData topData = GetTopData();
  bool valid = false;
  KELTry {
    std::unique_ptr<KELChecker> checker(KELCreateBodyChecker(iF2, &topData, iResult, nullptr));
    auto* bodyChecker = dynamic_cast<KELBodyChecker*>(checker.get());
    if (bodyChecker) bodyChecker->SetScope({});  // no cell measured again; collisions over the whole body
    if (checker && checker->Run() == 0) valid = checker->GetLogicalResult();
  }
  KELCatch(KELError, error) {
    Flush(error);
    valid = false;
  }
  KELEndTry;
  return valid;
}

// Gets the body without the collected faces by erasing them in a temporary sketch container. Each
// face must have its geometry in the container and its cell in the sketch, else the result is
// null.
KELBody* KELFreeDragExt::MakeRestBody(KELBody* iBody, const Collected& iCollected, KELGeoFactory* iF2) {
  KELListPtrKELZEBGeometry geometries;
  for (int i = 1; i <= iCollected.Faces.Size(); ++i) {
    KELZEBGeometry* geometry = KELZEBGeoIntUtilities::FindZEBGeometry(_ZEBGeoContainer, iCollected.Faces[i], nullptr);
    if (!geometry) return KELPYLNULL(), nullptr;
    geometries.Append(geometry);
  }
  KEL3DSkContainer* sketch =
      KEL3DSkToolkit::CreateContainer(_ZEBGeoContainer, iF2, nullptr, nullptr, nullptr, nullptr, nullptr, &geometries, 3);
  if (!sketch) return KELPYLNULL(), nullptr;
  // Destroys the sketch on every way out. On success the body pointer is read before the
  // destructor runs.
  struct Destroy {
    KEL3DSkContainer* Sketch;
    ~Destroy() { KEL3DSkToolkit::DestroyContainer(Sketch); }
  } destroy{sketch};
  KEL3DSkCell* first = KEL3DSkToolkit::Get3DSkCell(sketch, iCollected.Faces[1]);
  if (!first || !first->GetCurrentBody()) return KELPYLNULL(), nullptr;
  KEL3DSkBody* sketchBody = first->GetCurrentBody();
  {
    // The block ends the eraser's life before the sketch body is exported and before the sketch it
    // works on is destroyed.
    std::unique_ptr<KEL3DSkErase> erase(new KEL3DSkErase(sketch, sketchBody));
    for (int i = 1; i <= iCollected.Faces.Size(); ++i) {
      KEL3DSkCell* cell = KEL3DSkToolkit::Get3DSkCell(sketch, iCollected.Faces[i]);
      if (!cell) return KELPYLNULL(), nullptr;
      erase->AddCellToErase(cell);
    }
    erase->SetSimplifyBoundaryOfFaces(false);
    erase->SetVisualizationMode(false);
    erase->Run();
  }
  KELPYLJournalList* exported = new KELPYLJournalList(GetTopData().GetJournal()->GetSoftwareConfiguration(),
                                                      GetTopData().GetJournal());
  if (!KEL3DSkToolkit::Visualize(sketchBody, false, exported, false, false, false, nullptr) || !sketchBody)
    return KELPYLNULL(), nullptr;
  (void)iBody;
  return sketchBody->GetPYLBody();
}

// Joins the rest of the body with the refilled faces. On failure it returns null and leaves the
// face bodies in ioRebuilt, where the caller's clean finds them.
KELBody* KELFreeDragExt::Combine(KELBody* iBody, const Collected& iCollected, Rebuilt& ioRebuilt) {
  KELGeoFactory* f2 = GetInputFactory()->GetImplicitFactory();
  KELPYLJournalList* journal = GetTopData().GetJournal();
  KELBody* rest = nullptr;
  if (_ImageBodies.Size() > 0) {
    // The first image body given serves as the rest. If it is null, the face bodies are joined
    // alone.
    rest = _ImageBodies[1];
  } else {
    // No rest is needed when the body consists of faces only and all are collected, as for a
    // single-face skin. A domain of another dimension, such as a volume, always leads to
    // MakeRestBody.
    bool whole = iBody->GetNbDomains() <= iCollected.Faces.Size() &&
                 iBody->GetNbCells(KELFaceDimension) == iCollected.Faces.Size();
    for (int d = 1; whole && d <= iBody->GetNbDomains(); ++d)
      whole = iBody->GetDomain(d)->GetDimension() == KELFaceDimension;
    if (!whole) {
      rest = MakeRestBody(iBody, iCollected, f2);
      if (!rest) return nullptr;
    }
  }
  KELListPtrKELBody bodies;
  if (rest) bodies.Append(rest);
  for (int i = 1; i <= ioRebuilt.FaceBodies.Size(); ++i) bodies.Append(ioRebuilt.FaceBodies[i]);
  auto* jout = new KELPYLJournalList(journal->GetSoftwareConfiguration(), journal);
  KELBody* result = nullptr;
  // A single body goes through the assembly even in intersect mode, since the other branch works
  // on pairs.
  if (!_IntersectMode || bodies.Size() < 2) {
    // The assembly reports into a journal of its own through a copy of the topological data. It
    // must come back as exactly one item with a nested journal, which is then translated into
    // jout.
    KELPYLJournalList jasm(journal->GetSoftwareConfiguration());
    KELTopData topData = GetTopData();
    topData.SetJournal(&jasm);
    std::unique_ptr<KELAssemble> assemble(KELCreateNewTopAssembleForZEB(f2, &topData, bodies));
    if (!assemble) return nullptr;
    if (assemble->Run() != 0 || !assemble->GetResult()) return nullptr;
    result = assemble->GetResult();
    if (jasm.GetNbItems() != 1 || !jasm.GetItem(1)->GetJournal()) return KELPYLNULL(), nullptr;
    KELFreeDragSupport::TranslateAssembly(*jasm.GetItem(1)->GetJournal(), *jout);
    if (!jout->Tass()) KELPYLNULL();
  } else {
    KELTopData topData = GetTopData();
    topData.SetJournal(jout);
    KELBody* current = bodies[1];
    for (int i = 2; i <= bodies.Size(); ++i) {
      std::unique_ptr<KELCompatible> compatible(KELCreateCompatibleForZEB(f2, &topData, current, bodies[i]));
      if (!compatible || compatible->Run() != 0 || !compatible->GetResult()) return nullptr;
      KELBody* next = compatible->GetResult();
      // Only intermediate results go here. With bodies A, B and C, A and B give X, X and C give Y,
      // then X is removed; A, B and C are removed after the loop.
      if (current != rest && current != bodies[1]) f2->Remove(current, 1);
      current = next;
    }
    if (!jout->Tass()) KELPYLNULL();
    result = current;
  }
  // The rest body and the face bodies are spent, but the first image body
  // given is the caller's to consume only when the result stands.
  if (rest) f2->Remove(rest, 1);
  KELFreeDragSupport::RemoveBodies(f2, ioRebuilt.FaceBodies);
  // Emptied because clean walks this list again if the collision check then refuses the result.
  ioRebuilt.FaceBodies.RemoveAll(KELCollec::ReleaseAllocation);
  return result;
}

// ---- facade ----

const KELMetaClass* KELFreeDrag::MetaObject() {
  static const KELMetaClass meta("KELFreeDrag", KELTopOperator::MetaObject(), "KELZEBGeometry");
  return &meta;
}

const KELMetaClass* KELFreeDrag::GetMetaObject() const { return MetaObject(); }

KELFreeDrag::KELFreeDrag(KELGeoFactory* iFactory, KELTopData* iTopData, KELFreeDragExt* iExt)
    : KELTopOperator(iFactory, iTopData, 1, iExt), _Ext(iExt) {
  iExt->Release();  // the base holds it
}

KELFreeDrag::~KELFreeDrag() = default;

// The implementation gets its data and factory before the facade takes it over; a null factory or
// null data gives no operator.
KELFreeDrag* KELFreeDrag::Create(KELGeoFactory* iFactory, KELTopData* iTopData) {
  if (!iFactory || !iTopData) return KELPYLNULL(), nullptr;
  auto* ext = new KELFreeDragExt();
  ext->SetTopData(iTopData);
  ext->SetFactory(iFactory);
  return new KELFreeDrag(iFactory, iTopData, ext);
}

const KELString* KELFreeDrag::GetDefaultOperatorId() {
  static const KELString id("KELFreeDrag");
  return &id;
}

void KELFreeDrag::SetZEBGeoContainer(KELZEBGeoContainer* iContainer) { _Ext->SetZEBGeoContainer(iContainer); }

void KELFreeDrag::AddCellImage(KELBody* iBody, KELCell* iCell, KELCell* iImage, KELBody* iImageBody) {
  _Ext->AddCellImage(iBody, iCell, iImage, iImageBody);
}

void KELFreeDrag::AddCell(KELBody* iBody, KELCell* iCell, KELMathVector& iVector) {
  // Faces and volumes are refused at the call, before they reach the lists. A null cell passes
  // this test and is refused by the implementation.
  if (iCell && iCell->GetDimension() > 1) {
    KELPYLNULL();  // only vertices and edges are dragged
    return;
  }
  _Ext->AddCell(iBody, iCell, iVector);
}

void KELFreeDrag::SetIntersectMode(unsigned char iMode) { _Ext->SetIntersectMode(iMode); }

// Always null: WriteInput writes nothing, so there is no input to rebuild an operator from.
extern "C" KELFreeDrag* KELLoadKELFreeDrag(KELPYLStream&, short, short) { return nullptr; }
