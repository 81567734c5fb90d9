/*
 * Brings model bodies (KELZEBBody) in line with the modeller bodies (KELBody) that an operation
 * produced, and prepares or checks modeller cells around such operations. Creating, replacing and
 * merging all end in a run of KELZEBGeoUpdateBody, where the journal tells how old cells became
 * new ones and the log collects what changed in the model. UpdateGeometryList follows such a
 * journal to translate a list of geometries into their images. The remaining functions work on
 * modeller data directly: they test cells against the model box, transform a body, and build or
 * read domains with the orientation of their cells.
 */
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathBox.h"
#include "KELPYLHashTableWithAssoc.h"
#include "KELPYLJournalList.h"
#include "KELPYLJournalRequest.h"
#include "KELPYLOutput.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopCreateDomains.h"
#include "KELTopData.h"
#include "KELTransfoManager.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUpdateBody.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBLog.h"
#include "KELZEBMerge.h"
#include "KELZEBSysUtilities.h"

namespace {
constexpr int KELRemoveWithBoundary = 1;
// Differs from 1 and -1, the two orientations compared below, so a value that was never filled in
// counts as neither.
constexpr short KELUnsetOrientation = 2;
// Preset before GetLoop, so the comparison with the requested location never reads an
// indeterminate value.
constexpr short KELUnsetLocation = 10;
// Requests of the journal searches under the boolean switch.
constexpr int KELBooleanFirsts = 5;
constexpr int KELBooleanLasts = 1;

// The body is dereferenced without a test, so callers check for null first.
void TraceBody(const char* iText, const KELBody* iBody) {
  KELPYLOutput::GetOut() << iText << iBody->GetPersistentTag() << " UseCount= " << iBody->GetUseCount() << "\n";
}

// An empty or missing modeller result must never reach a model body: its
// update would delete every atom with its constraints and textures.
[[noreturn]] void RefuseResult(const char* iText) {
  KELError error("KELZEBGeoIntUtilities", "UpdateZEB", 1);
  error.SetText(iText);
  KELThrow(error);
}

// Shared last step of the updates here. iOtherOld is a second modeller body to register as old;
// only a merge has one, the others pass null. A failed HRESULT is turned into a thrown error, so
// callers have no result to test.
void RunUpdate(KELZEBGeoContainer* iContainer, KELZEBBody* iBody, KELBody* iNewBody, KELPYLJournalList* iJournal,
               KELBody* iOtherOld, KELZEBLog* iLog) {
  std::unique_ptr<KELZEBGeoUpdateBody> update(KELZEBGeoUpdateBody::Create(iContainer));
  if (!update) {
    KELPYLNULL();
    return;
  }
  update->SetBody(iBody, iNewBody, iJournal);
  if (iOtherOld) update->AddOtherOldPYLBody(iOtherOld);
  update->SetZEBLog(iLog);
  if (FAILED(update->Run())) RefuseResult("the model body could not be updated");
}

// The point a cell stands for in the model box: a vertex's point, an
// edge's curve point halfway between its ends. False for anything else.
bool ScalePoint(KELGeometry* iCell, KELMathPoint& oPoint) {
  if (iCell->IsATypeOf(KELPYLTypeCode::Edge)) {
    const auto* edge = static_cast<KELEdge*>(iCell);
    // An edge without a curve, or with geometry of another class, makes the cast null, and the
    // edge then has no scale point.
    const auto* curve = dynamic_cast<const KELCurve*>(edge->GetCurve());
    if (!curve) return false;
    // This is the middle of the parameter range, not of the arc length: with ends at 2 and 6 the
    // curve is evaluated at 4.
    oPoint = curve->EvalPoint(0.5 * (edge->GetStartParam() + edge->GetEndParam()));
    return true;
  }
  if (iCell->IsATypeOf(KELPYLTypeCode::Vertex)) {
    const auto* point = dynamic_cast<const KELPoint*>(static_cast<KELVertex*>(iCell)->GetPoint());
    return point && point->GetMathPoint(oPoint);
  }
  return false;
}

// Null and objects that are no cells yield -1, which lets callers compare dimensions without a
// type test of their own.
short DimensionOf(KELIPYLObject* iObject) {
  return iObject && iObject->IsATypeOf(KELPYLTypeCode::Cell) ? static_cast<KELCell*>(iObject)->GetDimension() : -1;
}
}  // namespace

// ioBody and iUpdate select the case. With both, the body is updated in place; with a body alone,
// only the removal at the end is considered; with iUpdate alone, a body is created and handed back
// through ioBody; with neither, nothing happens. The removal concerns iOldBody and takes place
// only when its use count is zero.
void KELZEBGeoIntUtilities::UpdateZEB(KELZEBGeoContainer* iContainer, KELZEBLog* iLog, KELPYLJournalList* iJournal,
                                      KELBody* iOldBody, KELBody* iNewBody, KELZEBBody*& ioBody, bool iUpdate) {
  const bool debug = KELZEBSysUtilities::Is_ZEB_Debug_Activated();
  if (ioBody) {
    if (iUpdate) {
      if (!iJournal || !iNewBody) KELPYLNULL();
      // Both refusals come before RunUpdate, so the throw leaves the model body and the old
      // modeller body as they were.
      if (!iNewBody) RefuseResult("no new modeller body");
      // Dimension -1 asks for cells of every dimension, so zero means nothing at all and not
      // merely no volume: a body of one vertex passes.
      if (iNewBody->GetNbCells(-1) == 0) RefuseResult("an empty new modeller body");
      RunUpdate(iContainer, ioBody, iNewBody, iJournal, nullptr, iLog);
      if (debug) {
        if (iOldBody)
          TraceBody(" KELZEBGeoIntUtilities::UpdateZEB KELZEBGeoIntUtilities::ReplaceBodyInZEBSystems OldTag = ",
                    iOldBody);
        TraceBody(" KELZEBGeoIntUtilities::UpdateZEB KELZEBGeoIntUtilities::ReplaceBodyInZEBSystems CurTag = ",
                  iNewBody);
      }
    }
    if (!iOldBody) {
      KELPYLNULL();
      return;
    }
  } else {
    if (!iUpdate) return;
    ioBody = KELZEBGeoUtilities::CreateZEBBody(iContainer, iNewBody, iLog, nullptr, iJournal);
    if (!ioBody) KELPYLNULL();
    if (debug) {
      if (iOldBody) TraceBody(" KELZEBGeoIntUtilities::UpdateZEB KELZEBGeoIntUtilities::CreateZEBBody OldTag = ", iOldBody);
      if (iNewBody) TraceBody(" KELZEBGeoIntUtilities::UpdateZEB KELZEBGeoIntUtilities::CreateZEBBody CurTag = ", iNewBody);
    }
    // A newly created model body may have no predecessor, so a missing old body is no error here,
    // unlike in the update branch.
    if (!iOldBody) return;
  }
  // The old modeller body leaves its factory once nothing uses it.
  if (iOldBody->GetUseCount() != 0) return;
  // Traced before the removal, as the tag can't be read from a removed body.
  if (debug) TraceBody(" KELZEBGeoIntUtilities::UpdateZEB GeoFactory->Remove(OldPYLBody) OldTag = ", iOldBody);
  KELGeoFactory* factory = iOldBody->GetFactory();
  if (!factory) {
    KELPYLNULL();
    return;
  }
  factory->Remove(iOldBody, KELRemoveWithBoundary);
}

// Works on an existing body only: unlike UpdateZEB it never creates one, and it leaves the old
// modeller body in its factory. A null journal, body or new body is reported and nothing changes.
void KELZEBGeoIntUtilities::ReplaceBodyInZEBSystems(KELZEBGeoContainer* iContainer, KELZEBBody* iBody,
                                                    KELBody* iNewBody, KELPYLJournalList* iJournal, KELZEBLog* iLog) {
  if (!iJournal || !iBody || !iNewBody) {
    KELPYLNULL();
    return;
  }
  RunUpdate(iContainer, iBody, iNewBody, iJournal, nullptr, iLog);
}

// Finds what stands for each geometry of iIn after the operation and appends it to iOut. A
// geometry with a modeller cell is followed through the journal; one without a cell is replaced by
// the objects the log associates with it, provided the log lists it as released. Entries already
// in iOut stay, and a geometry without an image adds nothing.
void KELZEBGeoIntUtilities::UpdateGeometryList(KELZEBGeoContainer* iContainer, KELListPtrKELZEBBody* iBodies,
                                               KELPYLJournalList* iJournal, KELListPtrKELZEBGeometry* iIn,
                                               KELListPtrKELZEBGeometry* iOut, KELZEBLog* iLog) {
  // Either source is enough for finding images: the container, or a list with at least one body.
  if (!iContainer && (!iBodies || iBodies->Size() == 0)) KELPYLNULL();
  if (!iJournal || !iIn || !iOut || !iLog) KELPYLNULL();
  if (!iIn || iIn->Size() == 0) return;
  const bool boolean = KELZEBSysUtilities::Is_PYL_Boolean_Activated();
  const int firstsRequest = boolean ? KELBooleanFirsts : KELPYLJournalModifications;
  const int lastsRequest = boolean ? KELBooleanLasts : KELPYLJournalModifications;
  for (int i = 1; i <= iIn->Size(); ++i) {
    KELZEBGeometry* geometry = (*iIn)[i];
    if (!geometry) continue;
    KELListPtrKELZEBObject found;
    if (KELGeometry* cell = geometry->GetPYLGeometry()) {
      if (!iJournal) continue;
      const short dimension = DimensionOf(cell);
      std::vector<KELIPYLObject*> firsts;
      // The search goes from the cell to its firsts and from each first to its lasts. One cell can
      // thus reach several images, and the same image by several ways: 2 firsts with 2 lasts each
      // give up to 4 candidates.
      iJournal->FindFirsts(cell, firsts, firstsRequest);
      for (KELIPYLObject* first : firsts) {
        // Only cells of equal dimension count as images, so a face (2) is never replaced by an
        // edge (1) that the journal links to it.
        if (DimensionOf(first) != dimension) continue;
        std::vector<KELIPYLObject*> lasts;
        iJournal->FindLasts(first, lasts, lastsRequest);
        for (KELIPYLObject* last : lasts) {
          if (!last || DimensionOf(last) != dimension) continue;
          auto* lastCell = static_cast<KELGeometry*>(last);
          KELZEBGeometry* image = nullptr;
          // Runs from the end of the list, so the last body that knows the cell wins. The
          // container is searched only when no listed body does.
          for (int b = iBodies ? iBodies->Size() : 0; b >= 1 && !image; --b)
            if ((*iBodies)[b]) image = (*iBodies)[b]->FindGeometry(lastCell);
          if (!image && iContainer) image = FindZEBGeometry(iContainer, lastCell, nullptr);
          // List positions start at 1 and Locate gives 0 for an absent entry, so an image reached
          // twice is kept once.
          if (image && found.Locate(image, 1) == 0) found.Append(image);
        }
      }
    } else if (iLog && iLog->IsReleasedObject(geometry)) {
      iLog->GetAssociatedZEBObjects(geometry, found);
    }
    if (!iOut) continue;
    for (int k = 1; k <= found.Size(); ++k) {
      KELZEBObject* object = found[k];
      // The list holds general objects and static_cast checks nothing, hence the type test before
      // the cast.
      if (!object || !object->IsA(ZEBGeometryType)) {
        KELPYLNULL();
        continue;
      }
      auto* image = static_cast<KELZEBGeometry*>(object);
      if (iOut->Locate(image, 1) == 0) iOut->Append(image);
    }
  }
}

// Makes one model body out of those that mirror iFirst and iSecond, then updates it to iResult.
// Each model body is looked up and, if there is none, created. The merge has to come before the
// update, so that the journal is applied to a body that already stands for both.
void KELZEBGeoIntUtilities::MergeAndUpdateZEBBodies(KELZEBGeoContainer* iContainer, KELBody* iFirst,
                                                    KELBody* iSecond, KELPYLJournalList* iJournal, KELBody* iResult,
                                                    KELZEBLog* iLog) {
  if (!iContainer || !iJournal || !iFirst || !iSecond || !iResult) KELPYLNULL();
  // A missing or empty result would empty the surviving body.
  if (!iResult) RefuseResult("no merged modeller body");
  if (iResult->GetNbCells(-1) == 0) RefuseResult("an empty merged modeller body");
  KELZEBBody* bodies[2] = {nullptr, nullptr};
  KELBody* pyl[2] = {iFirst, iSecond};
  for (int k = 0; k < 2; ++k) {
    if (!pyl[k]) continue;
    bodies[k] = FindZEBBody(iContainer, pyl[k], nullptr);
    // No journal is passed, because a body filled for the first time has no earlier cells to
    // follow.
    if (!bodies[k]) bodies[k] = KELZEBGeoUtilities::CreateZEBBody(iContainer, pyl[k], iLog, nullptr, nullptr);
    if (!bodies[k]) KELPYLNULL();
  }
  KELZEBBody* survivor = nullptr;
  if (bodies[0] && bodies[1] && bodies[0] != bodies[1]) {
    if (iLog) iLog->LogReleasedObject(bodies[1], nullptr, 0);
    // The second body lets go of its modeller body for the merge. Both failure paths below put
    // iSecond back, so a new way out between here and the merge's success must do the same.
    bodies[1]->SetPYLBody(nullptr, 0);
    std::unique_ptr<KELZEBMerge> merge(KELZEBMerge::Create(iContainer));
    if (merge) {
      merge->SetZEBLog(iLog);
      merge->AddSystem(bodies[0]);
      merge->AddSystem(bodies[1]);
      // The second body stays what it was when the merge fails, by its
      // result or by an error.
      HRESULT merged = E_FAIL;
      KELTry { merged = merge->Run(); }
      KELCatchOthers {
        bodies[1]->SetPYLBody(iSecond, 0);
        KELRethrow;
      }
      KELEndTry
      if (FAILED(merged)) {
        bodies[1]->SetPYLBody(iSecond, 0);
        RefuseResult("the model bodies could not be merged");
      }
      // The survivor is asked from the merge and not assumed to be the first body; the type test
      // guards the downcast.
      KELZEBSystem* result = merge->GetResultingSystem();
      if (result && result->GetType() == ZEBBodyType) survivor = static_cast<KELZEBBody*>(result);
    }
  }
  if (!survivor) KELPYLNULL();
  // The second model body no longer refers to iSecond, so the update is told of it separately.
  RunUpdate(iContainer, survivor, iResult, iJournal, iSecond, iLog);
}

// True means that the cells fit, despite the name. Cells without a scale point are passed over, so
// an empty list fits, and an edge is judged by its middle point alone. The box is a cube around
// the origin: a model size of 1000 spans -1000 to 1000 on each axis, with the distance tolerance
// applied in the containment test.
bool KELZEBGeoIntUtilities::CheckOutOfScaleGeometry(KELZEBGeoContainer* iContainer, KELListPtrKELGeometry& iCells) {
  if (!iContainer) {
    KELPYLNULL();
    return false;
  }
  const double tolerance = iContainer->GetDistanceTolerance();
  const double size = iContainer->GetModelSize();
  const KELMathBox box(KELMathPoint(-size, -size, -size), KELMathPoint(size, size, size));
  for (int i = 1; i <= iCells.Size(); ++i) {
    KELMathPoint point;
    if (!iCells[i] || !ScalePoint(iCells[i], point)) continue;
    if (!box.IsContaining(point, tolerance)) return false;
  }
  return true;
}

// Feeds the check above from the log. Modified and new atoms are requested, and only geometries
// that have a modeller cell are kept; true again means that they fit.
bool KELZEBGeoIntUtilities::CheckOutOfScaleGeometry(KELZEBGeoContainer* iContainer, KELZEBLog* iLog) {
  if (!iContainer || !iLog) {
    KELPYLNULL();
    return false;
  }
  KELListPtrKELZEBObject objects;
  iLog->GetModifiedObjects(objects, ZEBAtomType);
  iLog->GetNewObjects(objects, ZEBAtomType);
  KELListPtrKELGeometry cells;
  for (int i = 1; i <= objects.Size(); ++i) {
    KELZEBObject* object = objects[i];
    if (!object || object->GetType() != ZEBGeometryType) continue;
    if (KELGeometry* cell = static_cast<KELZEBGeometry*>(object)->GetPYLGeometry()) cells.Append(cell);
  }
  return CheckOutOfScaleGeometry(iContainer, cells);
}

// Applies the transformation to iBody in the container's implicit factory; iFlag selects copy mode
// instead of move mode. False has two meanings that oResult tells apart: it is null when no image
// was made, and set when the image exists but a checked vertex lies outside the model box. If a
// journal is given, the images of the cells are reported to it.
bool KELZEBGeoIntUtilities::UseTransfoManager(KELZEBGeoContainer* iContainer, KELMathTransformation& iTransformation,
                                              KELBody* iBody, KELBody*& oResult, KELPYLJournalList*& ioJournal,
                                              bool iFlag) {
  oResult = nullptr;
  KELGeoFactory* factory = iContainer ? iContainer->GetGeoFactory() : nullptr;
  KELGeoFactory* implicit = factory ? factory->GetImplicitFactory() : nullptr;
  if (!iBody || !implicit) {
    KELPYLNULL();
    return false;
  }
  // Released on every way out, a thrown error's too.
  auto release = [](KELSoftwareConfiguration* iConfiguration) { iConfiguration->Release(); };
  std::unique_ptr<KELSoftwareConfiguration, decltype(release)> configuration(new KELSoftwareConfiguration(), release);
  bool finished = true;
  KELTry {
    if (!iBody->IsCompleted()) iBody->Completed(true, "", 0);
  }
  KELCatch(KELError, error) {
    // An error while completing the body is flushed and becomes a false result, whereas an error
    // in the run below goes on to the caller. The return waits until after KELEndTry, outside the
    // error block.
    Flush(error);
    finished = false;
  }
  KELEndTry;
  if (!finished) return false;
  // Declared outside the block below because the vertices are checked after the manager is gone.
  std::vector<KELCell*> toCheck;
  {
    KELTransfoManager manager(iTransformation, implicit, iFlag ? KELTransfoManagerCopy : KELTransfoManagerMove,
                              configuration.get());
    manager.Add(iBody, nullptr);
    // What a failed run made goes with it.
    const int mark = implicit->GetLastTag();
    // Starts as a failure; only a 0 from Run counts as success.
    int ran = 1;
    KELTry {
      ran = manager.Run();
    }
    KELCatchOthers {
      implicit->RemoveUnusedNewerThan(mark, true);
      KELRethrow;
    }
    KELEndTry
    if (ran != 0) {
      implicit->RemoveUnusedNewerThan(mark, true);
      return false;
    }
    KELIPYLObject* image = manager.ReadImage(iBody);
    if (image && image->IsATypeOf(KELPYLTypeCode::Body)) oResult = static_cast<KELBody*>(image);
    if (!oResult) {
      KELPYLNULL();
      return false;
    }
    // An identity applied to a body already in the implicit factory moves nothing, so the scale
    // check can be skipped. A body from another factory is checked even under the identity.
    const bool unmoved = iBody->GetFactory() == implicit && iTransformation.IsIdentity();
    if (ioJournal) {
      std::vector<KELCell*> cells;
      iBody->GetAllCells(-1, cells);
      for (KELCell* cell : cells) {
        // Volumes stay out of the journal; faces, edges and vertices go in.
        if (cell->GetDimension() >= 3) continue;
        KELIPYLObject* moved = manager.ReadImage(cell);
        // A cell that is its own image hasn't changed, so it is neither reported nor checked.
        if (!moved || moved == cell) continue;
        ioJournal->Report(KELPYLJournalModification, {cell}, {moved}, nullptr);
        if (!unmoved && cell->GetDimension() == 0) toCheck.push_back(static_cast<KELCell*>(moved));
      }
    } else if (!unmoved) {
      // Without a journal the cells aren't walked one by one, so the vertices (dimension 0) are
      // taken straight from the result.
      oResult->GetAllCells(0, toCheck);
    }
  }
  if (toCheck.empty()) return true;
  KELListPtrKELGeometry vertices;
  for (KELCell* vertex : toCheck) vertices.Append(vertex);
  return CheckOutOfScaleGeometry(iContainer, vertices);
}

// Maps each cell to its orientation, kept in the pointer value itself and not behind an address:
// -1 is stored as an intptr_t of -1 and cast back in ExportDomains. The caller owns the table. An
// empty list or lists of different sizes give null.
KELPYLHashTableWithAssoc* KELZEBGeoIntUtilities::StoreOrientAttributes(KELListPtrKELCell& iCells,
                                                                      KELRawCollint& iOrientations) {
  if (iCells.Size() < 1 || iCells.Size() != iOrientations.Size()) return nullptr;
  auto* table = new KELPYLHashTableWithAssoc(iCells.Size());
  for (int i = 1; i <= iCells.Size(); ++i)
    if (iCells[i]) table->Insert(iCells[i], reinterpret_cast<void*>(static_cast<intptr_t>(iOrientations[i])));
  return table;
}

// Has domains built from iCells for iBody. The tool gets one orientation per cell, a single one
// taken from the first entry, or 1 when none are given. If a single one is used although the list
// has an entry per cell, the full list goes into a table, and domains that run mostly against it
// are inverted afterwards.
void KELZEBGeoIntUtilities::ExportDomains(KELBody* iBody, KELListPtrKELCell& iCells, KELRawCollint* iOrientations,
                                          bool iOneOrientation) {
  if (iCells.Size() == 0) return;
  if (!iBody) KELPYLNULL();
  auto* configuration = new KELSoftwareConfiguration();
  auto topData = std::make_unique<KELTopData>(configuration, nullptr);
  std::unique_ptr<KELPYLHashTableWithAssoc> table;
  std::unique_ptr<KELTopCreateDomains> tool;
  KELTry {
    KELRawCollint orientations;
    if (iOrientations && iOrientations->Size() > 0) {
      if (iOneOrientation || iOrientations->Size() != iCells.Size()) {
        // Only -1 asks for the reverse direction; any other first value, 0 included, becomes 1.
        orientations.Append((*iOrientations)[1] == -1 ? -1 : 1);
        if (iOrientations->Size() == iCells.Size()) table.reset(StoreOrientAttributes(iCells, *iOrientations));
      } else {
        orientations = *iOrientations;
      }
    } else {
      orientations.Append(1);
    }
    KELListPtrKELDomain domains;
    if (iBody) tool.reset(KELCreateTopCreateDomains(iBody, iCells, orientations, domains, topData.get()));
    if (!tool) KELPYLNULL();
    if (tool) tool->Run();
    tool.reset();
    configuration->Release();
    configuration = nullptr;
    topData.reset();
    for (int d = 1; table && d <= domains.Size(); ++d) {
      KELDomain* domain = domains[d];
      if (!domain) continue;
      int agreeing = 0, opposed = 0, other = 0;
      for (int c = 1; c <= domain->GetNbCells(); ++c) {
        short inDomain = KELUnsetOrientation;
        KELCell* cell = domain->GetCell(c, &inDomain);
        bool located = false;
        const int given = static_cast<int>(reinterpret_cast<intptr_t>(table->LocateAssoc(cell, &located)));
        // A cell that isn't in the table counts as 0 and so ends up under other.
        const int stored = located ? given : 0;
        if ((stored == 1 || stored == -1) && stored == inDomain)
          ++agreeing;
        else if ((stored == 1 && inDomain == -1) || (stored == -1 && inDomain == 1))
          ++opposed;
        else
          ++other;
      }
      // Needs a strict majority of all cells in the domain: 3 opposed, 1 agreeing and 1 other
      // invert it (3 > 2), while 2 opposed, 1 agreeing and 1 other don't (2 > 2 fails).
      if (opposed > agreeing + other) domain->Invert();
    }
  }
  KELCatch(KELError, error) {
    tool.reset();
    // Null once the normal path has released it, so an error in the inversion loop doesn't release
    // it a second time.
    if (configuration) configuration->Release();
    KELRethrow;
  }
  KELEndTry;
}

// Finds the one domain that holds the cell. With no holder or several, it returns null and
// oOrientation stays at the unset value, since a shared cell has no single orientation. The loop
// therefore runs to the end instead of stopping at the first hit.
KELDomain* KELZEBGeoIntUtilities::GetDomain(KELCell* iCell, KELListPtrKELDomain& iDomains, int& oOrientation) {
  oOrientation = KELUnsetOrientation;
  KELDomain* holder = nullptr;
  short orientation = KELUnsetOrientation;
  int holders = 0;
  for (int d = 1; d <= iDomains.Size(); ++d) {
    KELDomain* domain = iDomains[d];
    if (!domain) continue;
    short inDomain = KELUnsetOrientation;
    if (!domain->Contains(iCell, &inDomain)) continue;
    ++holders;
    holder = domain;
    orientation = inDomain;
  }
  if (holders != 1) return nullptr;
  oOrientation = orientation;
  return holder;
}

// Appends the edges of the face's loops at iLocation and their orientations to two lists that grow
// in step, so entry n of one belongs to entry n of the other. If several loops match, the edges of
// all are collected and oLoop names the last; if none does, oLoop keeps the caller's value.
void KELZEBGeoIntUtilities::GetExtEdgesOffset(KELCell* iFace, KELListPtrKELCell& ioEdges,
                                              KELRawCollint& ioOrientations, KELDomain*& oLoop, short iLocation) {
  if (!iFace) {
    KELPYLNULL();
    return;
  }
  if (!iFace->IsATypeOf(KELPYLTypeCode::Face)) return;
  const auto* face = static_cast<KELFace*>(iFace);
  for (int k = 1; k <= face->GetNbLoops(); ++k) {
    short location = KELUnsetLocation;
    KELDomain* loop = face->GetLoop(k, &location);
    if (!loop || location != iLocation) continue;
    oLoop = loop;
    for (int c = 1; c <= loop->GetNbCells(); ++c) {
      short orientation = KELUnsetOrientation;
      KELCell* cell = loop->GetCell(c, &orientation);
      if (!cell || !cell->IsATypeOf(KELPYLTypeCode::Edge)) continue;
      ioEdges.Append(cell);
      ioOrientations.Append(orientation);
    }
  }
}
