// Example host program: opens a model the way a modelling application does,
// creates a box with the cube operator, reports what the geometric layer
// holds, runs operators and sketches on it, and closes the model.
#include <array>
#include <cstdio>
#include <vector>

#include "KELBody.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathPlane.h"
#include "KELPlane.h"
#include "KELMathStreamImpl.h"
#include "KELPYLStream.h"
#include "KELPoint.h"
#include "KELVertex.h"
#include "KELVolume.h"
#include "KELZEBAtom.h"
#include "KELMathDirection.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBSession.h"
#include "kel_example_cube.h"
#include "kel_example_drag.h"
#include "kel_example_delete.h"
#include "kel_example_dimension.h"
#include "kel_example_manager.h"
#include "kel_example_edges.h"
#include "kel_example_export.h"
#include "kel_example_extrude.h"
#include "kel_example_files.h"
#include "kel_example_import.h"
#include "kel_example_loops.h"
#include "kel_example_operators.h"
#include "kel_example_refusals.h"
#include "kel_example_sketch.h"
#include "kel_example_split.h"
#include "kel_example_texture.h"
#include "kel_example_copy.h"
#include "kel_example_copilot.h"
#include "kel_example_circle.h"
#include "kel_example_offset.h"
#include "kel_example_free_drag.h"
#include "kel_example_creations.h"
#include "kel_example_faces.h"
#include "kel_example_spline.h"
#include "kel_example_provider.h"
#include "kel_example_instance.h"
#include "kel_example_walk.h"
#include "kel_example_extract.h"
#include "kel_example_clipboard.h"
#include "kel_example_geo_drag.h"
#include "kel_example_pipeline.h"
#include "kel_example_freedragop.h"
#include "kel_example_isolate.h"
#include "kel_example_copypaste.h"
#include "kel_example_lines.h"
#include "kel_example_arcs.h"
#include "kel_example_widening.h"
#include "kel_example_drag_replay.h"
#include "kel_example_extrude_operator.h"

namespace {
// Only reads the container, so it can run at any point after the session is open. A container may
// have no factory; the scale category is then printed as 0 instead of going through a null
// pointer.
void ReportContainer(const KELZEBGeoContainer& iContainer) {
  std::printf("session scale          %g\n", KELZEBGeoContainer::GetSessionScale());
  const KELGeoFactory* factory = iContainer.GetGeoFactory();
  std::printf("factory scale category %d\n", factory ? factory->GetScaleCategory() : 0);
  std::printf("distance tolerance     %g\n", iContainer.GetDistanceTolerance());
  std::printf("angle tolerance        %g\n", iContainer.GetAngleTolerance());
  std::printf("length-test epsilon    %g\n", iContainer.GetEpsgForLengthTest());
  std::printf("large length epsilon   %g\n", iContainer.GetLargeEpsgForLengthTest());
  std::printf("model size             %g\n", iContainer.GetModelSize());
  std::printf("topological rule       %d\n", static_cast<int>(iContainer.GetTopoRule()));
}

// A box of the given size at the origin, with points, lines and planes: each
// face is a loop of four corners listed counter-clockwise seen from outside.
KELBody* BuildBox(KELGeoFactory& ioFactory, double iSize) {
  // Built from the bottom up: points and vertices first, then edges as the faces ask for them,
  // then faces into one shell of one volume, and last a lump that ties the volume to the body. The
  // body lives in the factory passed in, so the caller picks the factory to suit the code that
  // will use the box.
  KELBody* body = ioFactory.CreateBody(1, "Unknown");
  std::array<KELMathPoint, 8> corners;
  std::array<KELVertex*, 8> vertices{};
  for (int i = 0; i < 8; ++i) {
    // The bits of the index are the coordinates: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 is
    // binary 101, so it lies at (iSize, 0, iSize). The face table below depends on this numbering,
    // and vertices uses the same indices.
    corners[i] = KELMathPoint(iSize * (i & 1), iSize * ((i >> 1) & 1), iSize * ((i >> 2) & 1));
    vertices[i] = body->CreateVertex(ioFactory.CreatePoint(corners[i].GetX(), corners[i].GetY(), corners[i].GetZ()));
  }
  // Neighbours in a row, the last and first included, differ in one bit, so each step runs along a
  // box edge and never across a diagonal. Over the six rows each of the 12 edges is walked twice,
  // once in each direction; a row listed the other way round would break that pairing and turn its
  // normal inwards.
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  // Edges are shared by two faces: find one running either way, or make it.
  struct Made {
    // The direction in which the edge was created, as corner indices; it decides the side reported
    // to the second face.
    int From, To;
    KELEdge* Edge;
  };
  std::vector<Made> edges;
  // Gives the edge between corners a and b, with oSide 1 if it runs from a to b and -1 if it runs
  // from b to a. The bottom row ends with 1 to 0 and creates that edge, side 1; the third row
  // starts with 0 to 1, finds the same edge and gets -1. Without the search each face would have
  // its own edges and the box faces would not be connected.
  auto edgeBetween = [&](int a, int b, short& oSide) {
    for (const Made& m : edges)
      if ((m.From == a && m.To == b) || (m.From == b && m.To == a)) {
        oSide = m.From == a ? 1 : -1;
        return m.Edge;
      }
    KELEdge* edge = body->CreateEdge();
    KELLine* line = ioFactory.CreateLine(corners[a], corners[b]);
    edge->SetGeometry(line, 1);
    // The two ends carry opposite sides, 1 at the start and -1 at the end. Their parameters are
    // distances from corner a: neighbouring corners are exactly iSize apart, so the end lies at
    // iSize. A box with unequal sides would need the real length here.
    edge->AddVertex(vertices[a], 1, 0.0);
    edge->AddVertex(vertices[b], -1, iSize);
    edges.push_back({a, b, edge});
    oSide = 1;
    return edge;
  };
  KELVolume* volume = body->CreateVolume();
  KELDomain* shell = body->CreateShell();
  volume->AddShell(shell);
  for (const auto& f : faces) {
    KELFace* face = body->CreateFace();
    // Corners 0, 1 and 3 of the row span the plane from its first corner. For the bottom these are
    // box corners 0, 2 and 1: +y followed by +x, whose cross product is -z, out of the box.
    face->SetSurface(ioFactory.CreatePlane(KELMathPlane(corners[f[0]], corners[f[1]], corners[f[3]])), 1);
    KELDomain* loop = body->CreateLoop(KELLoopOuter);
    face->AddLoop(loop);
    for (int k = 0; k < 4; ++k) {
      short side = 1;
      // The remainder closes the loop: for k = 3 the edge goes from the fourth corner back to the
      // first.
      KELEdge* edge = edgeBetween(f[k], f[(k + 1) % 4], side);
      face->AddEdge(loop, edge, side, nullptr);
    }
    volume->AddFace(shell, face, 1);
  }
  KELDomain* lump = body->CreateDomain(3, 3, 3);
  lump->AddCell(volume, 1);
  body->AddDomain(lump, 3);
  // Comes last, when the lump with its volume, shell and faces is already in the body.
  body->Completed(true, "", 0);
  return body;
}

// Used for the original body and again for the one read back in RoundTrip, so that the two
// printouts can be compared.
void ReportBody(KELZEBBody& iBody) {
  // Indexed by cell dimension, 0 for vertices up to 3 for volumes. Volumes are counted but not
  // printed; the slot keeps their index inside the array.
  int counts[4] = {0, 0, 0, 0};
  // A null atom starts the walk and a null result ends it. Geometries without a cell are left out
  // of the counts.
  for (KELZEBAtom* a = iBody.GetNextAtom(nullptr, ZEBGeometryType); a; a = iBody.GetNextAtom(a, ZEBGeometryType))
    if (KELCell* cell = static_cast<KELZEBGeometry*>(a)->GetPYLCell()) ++counts[cell->GetDimension()];
  std::printf("model body             %s\n", iBody.GetName());
  std::printf("model geometries       %d vertices, %d edges, %d faces\n", counts[0], counts[1], counts[2]);
}
// For each face: its canonicity, its plane and the faces next to it.
void ReportFaces(KELZEBBody& iBody) {
  for (KELZEBAtom* a = iBody.GetNextAtom(nullptr, ZEBGeometryType); a; a = iBody.GetNextAtom(a, ZEBGeometryType)) {
    KELZEBGeometry* face = static_cast<KELZEBGeometry*>(a);
    // Vertices and edges are geometries of the model body too, so they are passed over here.
    if (!face->GetPYLFace()) continue;
    std::printf("face %-3d canonicity %d", face->GetTag(), static_cast<int>(KELZEBGeoCellTools::GetCanonicity(face)));
    KELMathPlane plane;
    short orientation = 0;
    // A face for which no plane is found still gets its line, just without this part.
    if (KELZEBGeoIntUtilities::GetMathPlane(face, plane, &orientation)) {
      const KELMathDirection& n = plane.GetNormal();
      const KELMathPoint& o = plane.GetOrigin();
      std::printf("  plane at (%g, %g, %g) normal (%g, %g, %g)", o.GetX(), o.GetY(), o.GetZ(), n.GetX(), n.GetY(),
                  n.GetZ());
    }
    // Faces across each edge, in the modeller body the model body mirrors.
    KELListPtrKELZEBGeometry neighbours;
    // Declared inside the loop, so each face starts with an empty list; the same holds for the
    // cells around each edge.
    std::vector<KELCell*> edges;
    face->GetPYLCell()->GetBoundaryCells(1, edges);
    for (KELCell* edge : edges) {
      std::vector<KELCell*> around;
      // The cells around an edge include the face itself, which is dropped, as is anything that is
      // not of dimension 2. What remains is translated from modeller cell to model geometry, and
      // cells without one are skipped. Locate keeps a face that shares several edges from being
      // listed twice. On a box each face ends up with four neighbours, all but the opposite one.
      iBody.GetPYLBody()->GetBoundCells(edge, around);
      for (KELCell* other : around)
        if (other != face->GetPYLCell() && other->GetDimension() == 2)
          if (KELZEBGeometry* atom = iBody.FindGeometry(other))
            if (!neighbours.Locate(atom, 1)) neighbours.Append(atom);
    }
    std::printf("  neighbours");
    // This list counts from 1, unlike the vectors above.
    for (int i = 1; i <= neighbours.Size(); ++i) std::printf(" %d", neighbours[i]->GetTag());
    std::printf("\n");
  }
}
// Writes the model to a memory block and reads it back into a new container
// without factory, as a host does when it saves and reopens a document.
void RoundTrip(KELZEBGeoContainer& ioContainer) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBGeoStream writer(&out);
  // Nothing has been created for reading yet, so this early return has no copy to release.
  if (FAILED(ioContainer.Stream(&writer, 0))) {
    std::printf("write failed\n");
    return;
  }
  const KELMathStreamImpl* bytes = out.GetImpl();
  std::printf("written                %zu bytes\n", static_cast<size_t>(bytes->GetLength()));
  // The reader works on the bytes held by the output stream, which stays in scope until the
  // reading is over.
  KELPYLStream in(bytes->GetData(), bytes->GetLength());
  KELZEBGeoStream reader(&in);
  KELZEBGeoContainer* copy = KELZEBGeoContainer::CreateContainer(nullptr, nullptr);
  if (FAILED(copy->UnStream(&reader, 0, 0))) {
    std::printf("read failed\n");
  } else {
    std::printf("read back              %d system(s), factory scale category %d\n", copy->GetNbSystems(),
                copy->GetGeoFactory() ? copy->GetGeoFactory()->GetScaleCategory() : 0);
    // Systems are numbered from 1. The type test must come before the cast, as a container can
    // hold systems that are not bodies.
    for (int i = 1; i <= copy->GetNbSystems(); ++i)
      if (copy->GetSystem(i)->IsA(ZEBBodyType)) ReportBody(*static_cast<KELZEBBody*>(copy->GetSystem(i)));
  }
  // Reached after a failed read as well as a good one, so the copy is given back in both cases.
  copy->Release();
}
}  // namespace

// Returns 1 only if there is no session, container or model body. A demonstration that fails
// prints a line to stderr and the next one still runs, so the exit status stays 0; look at stderr
// to find failures.
int main() {
  KELZEBPSContainer* psContainer = nullptr;
  KELZEBReference* reference = nullptr;
  KELZEBGeoContainer* container = nullptr;
  KELZEBSession* session = KELZEBGeoUtilities::CreateSession(&psContainer, &reference, &container);
  if (!session || !container) {
    std::fprintf(stderr, "could not open a session\n");
    return 1;
  }
  std::printf("session opened\n");
  ReportContainer(*container);

  KELZEBBody* body = KELExampleCube(container, 10.0);
  if (!body) {
    std::fprintf(stderr, "could not make the model body\n");
    // The session is already open here, so it has to be released before leaving.
    session->Release();
    return 1;
  }
  ReportBody(*body);
  ReportFaces(*body);
  RoundTrip(*container);
  if (KELExampleTexture(container, body) != 0) std::fprintf(stderr, "texture demonstration failed\n");
  if (KELExampleFiles(container) != 0) std::fprintf(stderr, "file demonstration failed\n");
  if (KELExampleOperators(container, body) != 0) std::fprintf(stderr, "operator demonstration failed\n");
  // The sketch takes bodies of the implicit factory, where operators make
  // theirs: the same box, built there.
  KELBody* sketchBox = BuildBox(*container->GetGeoFactory()->GetImplicitFactory(), 10.0);
  if (KELExampleSketchImport(container, sketchBox) != 0) std::fprintf(stderr, "sketch import demonstration failed\n");
  if (KELExampleSketch(container) != 0) std::fprintf(stderr, "sketch demonstration failed\n");
  // A fresh box for each demonstration that takes one, so none depends on what an earlier one did
  // to its body. The size passed along must match the one the box was built with.
  KELBody* exportedBox = BuildBox(*container->GetGeoFactory()->GetImplicitFactory(), 10.0);
  if (KELExampleSketchExport(container, exportedBox, 10.0) != 0)
    std::fprintf(stderr, "sketch export demonstration failed\n");
  if (KELExampleLoops(container) != 0) std::fprintf(stderr, "loop demonstration failed\n");
  if (KELExampleSketchEdges() != 0) std::fprintf(stderr, "sketch edge demonstration failed\n");
  if (KELExampleExtrude(container) != 0) std::fprintf(stderr, "extrusion demonstration failed\n");
  if (KELExampleDrag(container, BuildBox(*container->GetGeoFactory()->GetImplicitFactory(), 10.0), 10.0) != 0)
    std::fprintf(stderr, "drag demonstration failed\n");
  // From here on the demonstrations receive neither the container nor the body opened above.
  if (KELExampleDelete() != 0) std::fprintf(stderr, "delete demonstration failed\n");
  if (KELExampleDimension() != 0) std::fprintf(stderr, "dimension demonstration failed\n");
  if (KELExampleSplit() != 0) std::fprintf(stderr, "split demonstration failed\n");
  if (KELExampleRefusals() != 0) std::fprintf(stderr, "refusal demonstration failed\n");
  if (KELExampleConstraintManager() != 0) std::fprintf(stderr, "constraint manager demonstration failed\n");
  if (KELExampleCopy() != 0) std::fprintf(stderr, "copy demonstration failed\n");
  if (KELExampleCopilot() != 0) std::fprintf(stderr, "snapping assistant demonstration failed\n");
  if (KELExampleCircle() != 0) std::fprintf(stderr, "circle demonstration failed\n");
  if (KELExampleCreations() != 0) std::fprintf(stderr, "drawing demonstration failed\n");
  if (KELExampleFaces() != 0) std::fprintf(stderr, "face demonstration failed\n");
  if (KELExampleSpline() != 0) std::fprintf(stderr, "spline demonstration failed\n");
  if (KELExampleOffset() != 0) std::fprintf(stderr, "offset demonstration failed\n");
  if (KELExampleProvider() != 0) std::fprintf(stderr, "provider demonstration failed\n");
  if (KELExampleFreeDrag() != 0) std::fprintf(stderr, "free drag demonstration failed\n");
  if (KELExampleInstance() != 0) std::fprintf(stderr, "instance demonstration failed\n");
  if (KELExampleWalk() != 0) std::fprintf(stderr, "constrained face drag demonstration failed\n");
  if (KELExampleExtract() != 0) std::fprintf(stderr, "extraction demonstration failed\n");
  if (KELExampleClipboard() != 0) std::fprintf(stderr, "clipboard demonstration failed\n");
  if (KELExampleGeoDrag() != 0) std::fprintf(stderr, "drag operator demonstration failed\n");
  if (KELExamplePipeline() != 0) std::fprintf(stderr, "snapping magnets demonstration failed\n");
  if (KELExampleFreeDragOperator() != 0) std::fprintf(stderr, "free drag operator demonstration failed\n");
  if (KELExampleIsolate() != 0) std::fprintf(stderr, "isolate demonstration failed\n");
  if (KELExampleCopyPaste() != 0) std::fprintf(stderr, "paste demonstration failed\n");
  if (KELExampleLines() != 0) std::fprintf(stderr, "snapping tangent lines demonstration failed\n");
  if (KELExampleArcs() != 0) std::fprintf(stderr, "arc helpers demonstration failed\n");
  if (KELExampleWidening() != 0) std::fprintf(stderr, "widening demonstration failed\n");
  if (KELExampleDragReplay() != 0) std::fprintf(stderr, "drag replay demonstration failed\n");
  if (KELExampleExtrudeOperator() != 0) std::fprintf(stderr, "extrusion operator demonstration failed\n");

  // The session owns the product structure, which owns the container and
  // with it the model and its factory.
  session->Release();
  std::printf("session closed\n");
  return 0;
}
