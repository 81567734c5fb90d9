/*
 * Rebuilds a body's faces as solids with BOPAlgo_MakerVolume and converts the outcome to a new
 * body if it holds more solids than the input did. The cell maps passed to the two bridge
 * conversions are kept until the end, because the history report needs both to relate old cells to
 * new ones. Unsuitable input and an unchanged number of volumes end in null, while an OCCT
 * exception from the maker is rethrown as a KELTopOpIntError.
 */
#include "KELFillVolumes.h"

#include <BOPAlgo_MakerVolume.hxx>
#include <BRepTools_History.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>

#include <vector>

#include "KELBody.h"
#include "KELError.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "occt/KELOcctBridge.h"

KELBody* KELFillVolumes(KELGeoFactory* iFactory, KELTopData* iTopData, KELBody* iBody) {
  if (!iFactory || !iBody) return KELPYLNULL(), nullptr;
  // Loose edges or vertices would be lost in the regions' body.
  std::vector<KELCell*> faces, edges, vertices;
  iBody->GetAllCells(2, faces);
  if (faces.empty()) return nullptr;
  KELOcctCellMap input, output;
  const TopoDS_Shape shape = KELOcctBridge::ToShape(iBody, input);
  TopTools_IndexedMapOfShape shapeFaces, solids, faceEdges, allEdges;
  TopExp::MapShapes(shape, TopAbs_FACE, shapeFaces);
  TopExp::MapShapes(shape, TopAbs_SOLID, solids);
  TopExp::MapShapes(shape, TopAbs_EDGE, allEdges);
  for (int i = 1; i <= shapeFaces.Extent(); ++i) TopExp::MapShapes(shapeFaces(i), TopAbs_EDGE, faceEdges);
  // The edges of faces are a subset of all edges, so unequal counts reveal an edge outside the
  // faces. A cube gives 12 and 12; with one loose edge it gives 12 and 13 and is refused.
  if (faceEdges.Extent() != allEdges.Extent()) return nullptr;
  TopoDS_Shape result;
  Handle(BRepTools_History) history;
  try {
    BOPAlgo_MakerVolume maker;
    maker.SetRunParallel(false);
    TopTools_ListOfShape arguments;
    for (int i = 1; i <= shapeFaces.Extent(); ++i) arguments.Append(shapeFaces(i));
    maker.SetArguments(arguments);
    // The faces meet along their edges already.
    maker.SetIntersect(Standard_False);
    maker.Perform();
    if (maker.HasErrors()) return nullptr;
    result = maker.Shape();
    history = maker.History();
  } catch (const Standard_Failure& failure) {
    KELTopOpIntError error("KELTopologicalOperators", "TopOpIntBadTopology", 15);
    error.SetText(failure.GetMessageString());
    KELThrow(error);
  }
  // Counts are compared with the input's. A solid box of 6 faces with 5 more closing a second box
  // on its side goes from 1 solid to 2 and keeps its 11 faces, so it passes; 12 faces would mean
  // one was split.
  TopTools_IndexedMapOfShape made, madeFaces;
  TopExp::MapShapes(result, TopAbs_SOLID, made);
  TopExp::MapShapes(result, TopAbs_FACE, madeFaces);
  // Nothing new enclosed, or a region the faces were cut for: no body.
  if (made.Extent() <= solids.Extent() || madeFaces.Extent() != shapeFaces.Extent()) return nullptr;
  KELBody* body = KELOcctBridge::ToBody(result, iFactory, &input, output);
  // A missing top data or journal skips only the report; the body is still completed and returned.
  if (KELPYLJournalList* journal = iTopData ? iTopData->GetJournal() : nullptr)
    if (!history.IsNull()) KELOcctBridge::ReportHistory(*history, input, output, journal);
  body->Completed();
  return body;
}
