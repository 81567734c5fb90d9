// The middle stage of the free drag: moved vertices, rebuilt edges (through
// the creation operators, nested), their vertices shared by assembly, and
// each touched face refilled in its outer loop of rebuilt edges.
#include <exception>
#include <memory>
#include <vector>

#include "KEL3DSkUtilities.h"
#include "KELAssemble.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELFreeDrag.h"
#include "KELFreeDragSupport.h"
#include "KELGeoFactory.h"
#include "KELPYLJournalItem.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELSurface.h"
#include "KELTopologicalFill.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCreateEdge.h"
#include "KELZEBGeoCreateSpline.h"
#include "KELZEBGeoCreateVertex.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "ListPOfKELZEBBody.h"

namespace {
constexpr short KELDescriptor = 3;
constexpr int KELBodyDomainMode = 3;
constexpr int KELRemoveWithParts = 1;
constexpr short KELOuterLoop = 1;

// Throws instead of returning a default point: a null vertex, geometry that is no KELPoint and a
// failed GetMathPoint all end in the same error. No position computed in this stage can therefore
// rest on a point that was never read.
KELMathPoint PointOf(const KELVertex* iVertex) {
  KELMathPoint point;
  const auto* p = dynamic_cast<const KELPoint*>(iVertex ? iVertex->GetPoint() : nullptr);
  if (!p || !p->GetMathPoint(point)) {
    KELError error("KELZEBGeometry", "FreeDragNoPoint");
    KELThrow(error);
  }
  return point;
}

// Used for states the rebuild cannot continue from. The error is raised as a KELError, so inside
// Rebuild it lands in the first catch and becomes a refusal after the clean-up; it does not reach
// the caller.
[[noreturn]] void Broken(const char* iWhat) {
  KELPYLNULL();
  KELError error("KELZEBGeometry", "FreeDragBroken");
  error.SetText(iWhat);
  KELThrow(error);
}

// The creation operators run nested, so that they open no undo action and
// run no check-up of their own even when the drag runs outside an operator.
class KELNestedRun {
 public:
  // The level is only ever raised: a saved 0 becomes 1, while a saved 2 stays 2.
  KELNestedRun() : _Saved(KELZEBGeoOperator::_CallRecursivityLevel) {
    if (_Saved < 1) KELZEBGeoOperator::_CallRecursivityLevel = 1;
  }
  // Restoring in the destructor keeps the level right when an operator throws. The object must
  // therefore live in the same scope as the operator run it covers.
  ~KELNestedRun() { KELZEBGeoOperator::_CallRecursivityLevel = _Saved; }
  KELNestedRun(const KELNestedRun&) = delete;
  KELNestedRun& operator=(const KELNestedRun&) = delete;

 private:
  int _Saved;
};

// Old cells with their new ones, in parallel.
template <class T>
struct KELTable {
  // Old[i] belongs to New[i]. Set keeps both the same length and lets an old cell occur once, so
  // Find may stop at the first match.
  std::vector<T*> Old, New;
  T* Find(const T* iOld) const {
    for (size_t i = 0; i < Old.size(); ++i)
      if (Old[i] == iOld) return New[i];
    return nullptr;
  }
  // A later image replaces an earlier one. Rebuild relies on this: a vertex first maps to its
  // free-standing copy, then perhaps to a given image, and at last to the vertex of the edge
  // rebuilt most recently.
  void Set(T* iOld, T* iNew) {
    for (size_t i = 0; i < Old.size(); ++i)
      if (Old[i] == iOld) {
        New[i] = iNew;
        return;
      }
    Old.push_back(iOld);
    New.push_back(iNew);
  }
};

// What the evaluation of an edge finds.
struct KELEdgeMove {
  // Rebuild takes a positive value as the edge running along its curve, and swaps the two ends
  // otherwise.
  short Orientation = 1;
  KELVertex *Start = nullptr, *End = nullptr;
  // S, M and T are the old start, middle and end; the New points are where they go.
  KELMathPoint S, M, T, NewS, NewT, NewM;
  bool StartMoved = false, EndMoved = false, NewMiddle = false, StaysLine = false;
  bool NeedsNewGeometry() const { return StartMoved || EndMoved || NewMiddle; }
};

// Works out where the start, middle and end of an edge go and whether it can remain a straight
// line. It only reads, and takes moved ends from iVertices, so the table must already hold the
// vertex images.
KELEdgeMove Evaluate(const KELEdge* iEdge, const KELMathVector& iOwnVector, const KELTable<KELVertex>& iVertices,
                     double iResolution) {
  KELEdgeMove move;
  auto* curve = dynamic_cast<KELCurve*>(iEdge->GetCurve(&move.Orientation));
  if (!curve || !iEdge->GetStartVertex() || !iEdge->GetEndVertex()) Broken("edge without curve or vertices");
  move.Start = iEdge->GetStartVertex();
  move.End = iEdge->GetEndVertex();
  move.S = PointOf(move.Start);
  move.T = PointOf(move.End);
  // The middle is taken at the mean parameter, which need not be halfway along the length.
  move.M = curve->EvalPoint(0.5 * (iEdge->GetStartParam() + iEdge->GetEndParam()));
  // The middle follows its own vector plus half of each end's move. With no own vector, a start
  // moved by 10 and a fixed end move it by 5; both ends moved by 10 move it by 10.
  KELMathVector translation = iOwnVector;
  move.NewS = move.S;
  move.NewT = move.T;
  if (KELVertex* moved = iVertices.Find(move.Start)) {
    move.NewS = PointOf(moved);
    // The flag says that the vertex has an image, not that its position differs: the ends of an
    // edge rebuilt earlier count as moved even when they stayed in place.
    move.StartMoved = true;
    translation = translation + 0.5 * (move.NewS - move.S);
  }
  if (KELVertex* moved = iVertices.Find(move.End)) {
    move.NewT = PointOf(moved);
    move.EndMoved = true;
    translation = translation + 0.5 * (move.NewT - move.T);
  }
  const bool endMoved = move.StartMoved || move.EndMoved;
  const KELMathVector middle = endMoved ? translation : iOwnVector;
  move.NewM = move.M + middle;
  move.NewMiddle = true;
  if (KEL3DSkUtilities::IsCanonicalLine(curve, nullptr)) {
    const KELMathVector along = move.NewT - move.NewS;
    const KELMathVector offset = move.NewM - move.NewS;
    const double length = along.GetNorm();
    // Distance of the new middle from the line through the new ends. With ends (0,0,0) and
    // (10,0,0) and middle (5,0,3), the cross product has norm 30, and 30 / 10 gives 3. Coinciding
    // ends give no direction, so the distance to the start is used.
    const double distance = length > 0.0 ? (offset ^ along).GetNorm() / length : offset.GetNorm();
    if (distance < iResolution) {
      move.StaysLine = true;
      // This is the one case in which NeedsNewGeometry turns false and the edge is kept.
      if (middle.GetNorm() > iResolution && !endMoved) move.NewMiddle = false;  // it slides along itself
    }
  }
  return move;
}
}  // namespace

// Runs the steps in order and then cleans up on every path. A refusal is told through
// oRebuilt.Refused, not by an exception; only errors other than KELError, and errors caught while
// deleting model bodies, are thrown on. Face bodies filled before a refusal stay listed in
// oRebuilt and are not removed here.
void KELFreeDragExt::Rebuild(const Collected& iCollected, const Moves& iMoves, Rebuilt& oRebuilt) {
  KELGeoFactory* input = GetInputFactory();
  KELGeoFactory* f2 = input->GetImplicitFactory();
  KELPYLJournalList* journal = GetTopData().GetJournal();
  const double resolution = input->GetResolution(0);
  KELTable<KELVertex> vertices;
  KELTable<KELEdge> edges;
  std::vector<KELBody*> vertexBodies, edgeBodies, removals, made;
  KELListPtrKELZEBBody before;
  // Snapshot of the model before any creation operator runs. The clean-up deletes every body that
  // is absent from it, so it must be taken first.
  KELZEBGeoIntUtilities::GetAllZEBBodies(_ZEBGeoContainer, before, nullptr);
  // The lists count from 1 and the vectors from 0, so edge 1 reads EdgeVectors[0]. An edge that
  // was not collected gets the default vector.
  auto ownVector = [&](const KELEdge* iEdge) {
    for (int i = 1; i <= iCollected.Edges.Size(); ++i)
      if (iCollected.Edges[i] == iEdge) return iMoves.EdgeVectors[static_cast<size_t>(i - 1)];
    return KELMathVector();
  };
  // Declared outside the try so that the exception survives the clean-up and can be rethrown after
  // it.
  std::exception_ptr foreign;
  try {
    // Step 1: each vertex at its new place, in a body of its own.
    for (int i = 1; i <= iCollected.Vertices.Size(); ++i) {
      KELVertex* old = iCollected.Vertices[i];
      const KELMathPoint at = PointOf(old) + iMoves.VertexVectors[static_cast<size_t>(i - 1)];
      KELBody* body = input->CreateBody(1, "Unknown");
      // Noted at once, so that the body is removed even if a later call in this step throws.
      vertexBodies.push_back(body);
      KELDomain* domain = body->CreateDomain(0, KELDescriptor, KELDescriptor);
      KELVertex* vertex = body->CreateVertex(f2->CreatePoint(at.GetX(), at.GetY(), at.GetZ()));
      domain->AddCell(vertex, 1);
      body->AddDomain(domain, KELBodyDomainMode);
      body->Completed(true, "", 0);
      vertices.Set(old, vertex);
    }
    // Images supplied from outside take the place of the copies just made. Both lists are read
    // with the same index and must match in length and order.
    for (int i = 1; i <= _SourceVertices.Size(); ++i) vertices.Set(_SourceVertices[i], _ImageVertices[i]);

    // Steps 2 and 3: the edges that need new geometry, straight or a spline.
    std::vector<KELEdge*> newEdges;
    for (int i = 1; i <= iCollected.Edges.Size(); ++i) {
      KELEdge* edge = iCollected.Edges[i];
      // Each pass sees the vertices stored by the passes before it, so edges meeting in a vertex
      // are rebuilt towards the same position.
      const KELEdgeMove move = Evaluate(edge, ownVector(edge), vertices, resolution);
      if (!move.NeedsNewGeometry()) continue;
      if (move.NewS.DistanceTo(move.NewT) < resolution) {
        oRebuilt.Refused = true;  // both ends onto one point
        break;
      }
      const bool forward = move.Orientation > 0;
      // The creation operators write to this throwaway journal. The drag's own journal receives
      // just the three modifications reported below, free of the operators' intermediate steps.
      KELPYLJournalList temporary(journal->GetSoftwareConfiguration());
      KELTopData topData = GetTopData();
      topData.SetJournal(&temporary);
      KELNestedRun nested;
      KELEdge* rebuilt = nullptr;
      KELZEBBody* model = nullptr;
      if (move.StaysLine) {
        KELZEBGeometry* ends[2] = {nullptr, nullptr};
        for (int k = 0; k < 2; ++k) {
          // Points are given in the direction of the curve. Forward, k = 0 takes NewS and k = 1
          // takes NewT; reversed, k = 0 takes NewT and k = 1 takes NewS.
          KELMathPoint at = (k == 0) == forward ? move.NewS : move.NewT;
          std::unique_ptr<KELZEBGeoCreateVertex> create(KELZEBGeoCreateVertex::Create(_ZEBGeoContainer, &topData));
          if (!create) Broken("no vertex creation");
          create->SetPoint(at);
          create->Run();
          ends[k] = create->GetCreatedVertex();
          if (!ends[k]) Broken("no vertex created");
        }
        std::unique_ptr<KELZEBGeoCreateEdge> create(KELZEBGeoCreateEdge::Create(_ZEBGeoContainer, &topData));
        if (!create) Broken("no edge creation");
        create->SetStartVertex(ends[0]);
        create->SetEndVertex(ends[1]);
        create->Run();
        KELZEBGeometry* created = create->GetCreatedEdge();
        rebuilt = created ? created->GetPYLEdge() : nullptr;
        model = created ? created->GetBody() : nullptr;
      } else {
        std::unique_ptr<KELZEBGeoCreateSpline> create(KELZEBGeoCreateSpline::Create(_ZEBGeoContainer, &topData));
        if (!create) Broken("no spline creation");
        const KELMathPoint middle = move.NewMiddle ? move.NewM : move.M;
        // Three points in curve direction, so the spline passes through the moved middle.
        for (const KELMathPoint& at : forward ? std::vector{move.NewS, middle, move.NewT}
                                              : std::vector{move.NewT, middle, move.NewS}) {
          const double xyz[3] = {at.GetX(), at.GetY(), at.GetZ()};
          create->AddPoint(xyz, nullptr);
        }
        create->Run();
        model = create->GetResultingZEBBody();
        KELBody* pyl = model ? model->GetPYLBody() : nullptr;
        std::vector<KELCell*> cells;
        if (pyl) pyl->GetAllCells(1, cells);
        // The static_cast below needs exactly one cell of dimension 1; this check also covers a
        // missing model or body.
        if (cells.size() != 1) Broken("a spline body of one edge");
        rebuilt = static_cast<KELEdge*>(cells[0]);
      }
      if (!rebuilt) Broken("no edge created");
      KELBody* body = model ? model->GetPYLBody() : nullptr;
      if (!body) Broken("the new edge in no body");
      // Undoes the swap made for a reversed edge, so newStart pairs with the old start and newEnd
      // with the old end.
      KELVertex* newStart = forward ? rebuilt->GetStartVertex() : rebuilt->GetEndVertex();
      KELVertex* newEnd = forward ? rebuilt->GetEndVertex() : rebuilt->GetStartVertex();
      // A vertex equal to the old one would be journalled as a modification of itself, so the new
      // edge has to bring vertices of its own.
      if (!newStart || !newEnd || newStart == move.Start || newEnd == move.End) Broken("the new edge's vertices");
      vertices.Set(move.Start, newStart);
      vertices.Set(move.End, newEnd);
      journal->Report(KELPYLJournalModification, {edge}, {rebuilt}, nullptr);
      journal->Report(KELPYLJournalModification, {move.Start}, {newStart}, nullptr);
      journal->Report(KELPYLJournalModification, {move.End}, {newEnd}, nullptr);
      edges.Set(edge, rebuilt);
      edgeBodies.push_back(body);
      newEdges.push_back(rebuilt);
    }
    // Done after the loop so that a given image wins over an edge rebuilt here. Step 4 then leaves
    // that entry alone, since it replaces only entries that still point to a rebuilt edge.
    for (int i = 1; i <= _SourceEdges.Size(); ++i) edges.Set(_SourceEdges[i], _ImageEdges[i]);

    // Step 4: the rebuilt edges share their vertices.
    if (!oRebuilt.Refused && edgeBodies.size() > 1) {
      KELPYLJournalList* j1 = new KELPYLJournalList(journal->GetSoftwareConfiguration(), journal);
      // j2 records what the assembly does and is only queried; what has to be kept is written to
      // j1, which is created on the drag's journal.
      KELPYLJournalList j2(journal->GetSoftwareConfiguration());
      KELTopData topData = GetTopData();
      topData.SetJournal(&j2);
      KELListPtrKELBody bodies;
      for (KELBody* body : edgeBodies) bodies.Append(body);
      std::unique_ptr<KELAssemble> assemble(KELCreateTopAssemble(f2, &topData, bodies));
      if (!assemble) Broken("no assembly");
      if (assemble->Run() != 0 || !assemble->GetResult()) Broken("the edges were not assembled");
      // Listed before the wire bodies that use its edges. RemoveBodies runs backwards, so those
      // wires go first and the assembly result after them.
      removals.push_back(assemble->GetResult());
      for (size_t i = 0; i < newEdges.size(); ++i) {
        std::vector<KELIPYLObject*> lasts;
        // Exactly one last image is accepted: an edge that was split or lost in the assembly ends
        // the rebuild.
        if (j2.FindLasts(newEdges[i], lasts) != 1 || !dynamic_cast<KELEdge*>(lasts[0])) Broken("an edge's image");
        auto* image = static_cast<KELEdge*>(lasts[0]);
        short side = 1;
        // The side the edge had in its own body is carried over to the new wire; a 0 is replaced
        // by 1.
        edgeBodies[i]->GetDomainOf(newEdges[i], &side);
        // The faces look up their edges in this table, so it has to point to the shared edges
        // before step 5 starts.
        for (size_t k = 0; k < edges.New.size(); ++k)
          if (edges.New[k] == newEdges[i]) edges.New[k] = image;
        KELBody* body = f2->CreateBody(1, "Unknown");
        KELDomain* wire = body->CreateDomain(1, KELDescriptor, KELDescriptor);
        wire->AddCell(image, side ? side : 1);
        body->AddDomain(wire, KELBodyDomainMode);
        body->Completed(true, "", 0);
        edgeBodies[i] = body;
        removals.push_back(body);
        // With its vertices, so that a moved vertex reached from two edges
        // still has one last image.
        if (image != newEdges[i])
          KELFreeDragSupport::ReportEdge(*j1, KELPYLJournalModification, {newEdges[i]}, image);
        newEdges[i] = image;
      }
      if (!j1->Tass()) KELPYLNULL();
    }

    // Step 5: each touched face refilled in its outer loop.
    for (int i = 1; !oRebuilt.Refused && i <= iCollected.Faces.Size(); ++i) {
      KELFace* face = iCollected.Faces[i];
      KELDomain* loop = nullptr;
      for (int l = 1; l <= face->GetNbLoops() && !loop; ++l) {
        short location = 0;
        // The outer loop is found by its location, not by its place in the list.
        KELDomain* candidate = face->GetLoop(l, &location);
        if (location == KELOuterLoop) loop = candidate;
      }
      if (!loop) Broken("a face without outer loop");
      if (face->GetNbLoops() > 1) {
        oRebuilt.Refused = true;  // only the outer loop would be refilled: the holes would close
        break;
      }
      KELPYLJournalList j2(journal->GetSoftwareConfiguration());
      KELTopData topData = GetTopData();
      topData.SetJournal(&j2);
      std::vector<KELBody*> loopBodies;
      std::vector<KELEdge*> loopEdges;
      for (int c = 1; c <= loop->GetNbCells(); ++c) {
        short side = 1;
        auto* edge = dynamic_cast<KELEdge*>(loop->GetCell(c, &side));
        if (!edge) Broken("a loop cell that is no edge");
        // An edge without an image borders the new face as it is.
        KELEdge* placed = edges.Find(edge);
        if (!placed) placed = edge;
        // The fill takes one wire body per edge, in loop order. loopEdges is filled in step with
        // it, for the journal queries after the fill.
        KELBody* body = f2->CreateBody(1, "Unknown");
        removals.push_back(body);
        KELDomain* wire = body->CreateDomain(1, KELDescriptor, KELDescriptor);
        wire->AddCell(placed, side);
        body->AddDomain(wire, KELBodyDomainMode);
        body->Completed(true, "", 0);
        loopBodies.push_back(body);
        loopEdges.push_back(placed);
      }
      std::unique_ptr<KELTopologicalFill> fill(KELCreateTopologicalFillLight(
          f2, &topData, static_cast<int>(loopBodies.size()), loopBodies.data(), nullptr));
      if (!fill) Broken("no fill");
      // The given edges are to be kept, so that neighbouring faces filled from the same edges can
      // still share them.
      fill->SetKeepGivenEdges(1);
      // A failed run gives a null body and so no faces, which refuses the drag below without
      // throwing.
      KELBody* filled = fill->Run() == 0 ? fill->GetResult() : nullptr;
      fill.reset();
      std::vector<KELCell*> faces;
      if (filled) filled->GetAllCells(2, faces);
      if (faces.size() != 1) {
        if (filled) f2->Remove(filled, KELRemoveWithParts);
        oRebuilt.Refused = true;
        break;
      }
      auto* newFace = static_cast<KELFace*>(faces[0]);
      // A single face is not enough: it must also pass the collision check and have just one loop,
      // like the face it replaces.
      if (!KELZEBGeoIntUtilities::CheckCollisions(f2, &topData, filled, nullptr) || newFace->GetNbLoops() != 1) {
        f2->Remove(filled, KELRemoveWithParts);
        oRebuilt.Refused = true;
        break;
      }
      auto* j1 = new KELPYLJournalList(journal->GetSoftwareConfiguration(), journal);
      j1->Report(KELPYLJournalModification, {face}, {newFace}, nullptr);
      bool ambiguous = false;
      for (KELEdge* edge : loopEdges) {
        std::vector<KELIPYLObject*> lasts, edgeLasts;
        j2.FindLasts(edge, lasts);
        for (KELIPYLObject* last : lasts)
          if (dynamic_cast<KELEdge*>(last)) edgeLasts.push_back(last);
        if (edgeLasts.empty()) Broken("an edge lost in the fill");
        // With two or more last edges there is no single image to report. The loop still goes on,
        // and the filled body is removed after it.
        if (edgeLasts.size() > 1) ambiguous = true;
        if (edgeLasts[0] != edge)
          KELFreeDragSupport::ReportEdge(*j1, KELPYLJournalModification, {edge}, static_cast<KELEdge*>(edgeLasts[0]));
      }
      if (ambiguous) {
        f2->Remove(filled, KELRemoveWithParts);
        oRebuilt.Refused = true;
        break;
      }
      // Both lists grow together, so the same index gives a face's surface and its body. The body
      // is deliberately left out of removals because it is the result.
      oRebuilt.Surfaces.Append(dynamic_cast<KELSurface*>(newFace->GetSurface()));
      oRebuilt.FaceBodies.Append(filled);
    }
    // Positions are copied by value while the new cells still exist; the clean-up removes the
    // vertex bodies and wires. Vertices give their point, edges their middle, both under the old
    // cell as key.
    for (size_t i = 0; i < vertices.Old.size(); ++i) oRebuilt.Moved[vertices.Old[i]] = PointOf(vertices.New[i]);
    for (size_t i = 0; i < edges.Old.size(); ++i)
      oRebuilt.Moved[edges.Old[i]] = KELFreeDragSupport::MiddleOf(edges.New[i]);
  } catch (const KELError&) {
    oRebuilt.Refused = true;  // consumed: the clean-up runs and the drag is refused
  } catch (...) {
    // Not ours to consume: cleaned up, then passed on.
    oRebuilt.Refused = true;
    foreign = std::current_exception();
  }

  // Clean-up, whatever happened.
  KELFreeDragSupport::RemoveBodies(f2, removals);
  // Each list goes to the factory that created its bodies: the vertex bodies to the input factory,
  // the others to its implicit one.
  KELFreeDragSupport::RemoveBodies(input, vertexBodies);
  KELListPtrKELZEBBody after;
  KELZEBGeoIntUtilities::GetAllZEBBodies(_ZEBGeoContainer, after, nullptr);
  // A temporary model body must not stay in the model: a delete that fails
  // is tried once more.
  constexpr int KELDeleteAttempts = 2;
  // Runs after a successful rebuild too: the model bodies made by the creation operators were only
  // a means to get the edges.
  for (int i = after.Size(); i >= 1; --i) {
    if (before.Locate(after[i], 1) != 0) continue;
    for (int attempt = 0; attempt < KELDeleteAttempts; ++attempt) {
      KELTopData topData = GetTopData();
      KELPYLJournalList temporary(journal->GetSoftwareConfiguration());
      topData.SetJournal(&temporary);
      KELNestedRun nested;
      std::unique_ptr<KELZEBGeoDelete> remove(KELZEBGeoDelete::Create(_ZEBGeoContainer, &topData));
      if (!remove) continue;
      remove->AddBody(after[i]);
      // Unlike the main try, this one also keeps a KELError for rethrowing. The first exception
      // caught wins, so an earlier one from the rebuild is not replaced.
      try {
        remove->Run();
      } catch (...) {
        oRebuilt.Refused = true;
        if (!foreign) foreign = std::current_exception();
      }
      // The model is listed again because a run that returns without throwing does not prove the
      // body is gone. A body still present refuses the drag, even if the second attempt then
      // removes it.
      KELListPtrKELZEBBody left;
      KELZEBGeoIntUtilities::GetAllZEBBodies(_ZEBGeoContainer, left, nullptr);
      if (left.Locate(after[i], 1) == 0) break;
      oRebuilt.Refused = true;
    }
  }
  // Thrown only now, when the temporary bodies have been dealt with.
  if (foreign) std::rethrow_exception(foreign);
  if (oRebuilt.Refused) KELPYLNULL();
}
