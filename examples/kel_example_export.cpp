/*
 * Edits a box twice in one sketch and exports after each edit, to show a refused export and then
 * one that moves a whole face. An edit sets the sketch geometry directly and marks the moved
 * vertices for export; VisualizeAndReport then runs the export and prints the state of the
 * modeller body, the model body and the journal. The second edit starts from the box as the first
 * export left it, since it looks up the corners at their original positions.
 */
#include "kel_example_export.h"

#include <cmath>
#include <cstdio>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVertex.h"
#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELCell.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELPYLJournalList.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "ListPOfKELZEBBody.h"

namespace {
// Indexed by the export diagnostic, so its users check for 0 to 3 first.
const char* const KELDiagnostics[] = {"exported", "collision found", "out of scale", "export failed"};

// Compares with the vertex's present position in the sketch, so a vertex that has been moved is no
// longer found at its old place. Null if none lies within 1e-9.
KEL3DSkVertex* VertexAt(KEL3DSkBody* iBody, const KELMathPoint& iPoint) {
  KELListPtrKEL3DSkCell vertices;
  iBody->GetAllCells(KEL3DSkVertexDimension, vertices);
  for (int i = 1; i <= vertices.Size(); ++i) {
    auto* vertex = static_cast<KEL3DSkVertex*>(vertices[i]);
    KELMathPoint p;
    vertex->EvaluateGeometry(p);
    if (p.DistanceTo(iPoint) < 1e-9) return vertex;
  }
  return nullptr;
}

void ReportModellerBody(KELZEBGeoContainer* iContainer, KELBody* iBody) {
  std::printf("modeller body          %d vertices, %d edges, %d faces, %d volumes, %d domains\n",
              iBody->GetNbCells(0), iBody->GetNbCells(1), iBody->GetNbCells(2), iBody->GetNbCells(3),
              iBody->GetNbDomains());
  auto* configuration = new KELSoftwareConfiguration();
  bool valid = false;
  {
    KELTopData topData(configuration, nullptr);
    valid = KELZEBGeoIntUtilities::CheckCollisions(iContainer->GetGeoFactory(), &topData, iBody, nullptr);
  }
  configuration->Release();
  std::printf("body checker           %s\n", valid ? "valid" : "faulty");
  std::printf("volume                 %g\n", KELBodyMeasures::GetVolume(iBody));
}

// Walks all geometries of the model body and counts those whose cell belongs to the new modeller
// body; a geometry without a cell counts in the total only. A full match, such as 26 of 26, shows
// that the model has been moved over completely.
void ReportModelBody(KELZEBBody* iBody, KELBody* iOld, KELBody* iNew) {
  int atoms = 0, onNew = 0;
  for (KELZEBAtom* a = iBody->GetNextAtom(nullptr, ZEBGeometryType); a; a = iBody->GetNextAtom(a, ZEBGeometryType)) {
    ++atoms;
    if (KELCell* cell = static_cast<KELZEBGeometry*>(a)->GetPYLCell()) onNew += iNew->ContainsCell(cell) ? 1 : 0;
  }
  // The old body is compared first, so when old and new are the same, as after an export that
  // changed nothing, the answer is \"previous\".
  const char* which = iBody->GetPYLBody() == iOld ? "previous" : iBody->GetPYLBody() == iNew ? "new" : "another";
  std::printf("model body             %s on the %s modeller body, %d of %d geometries on its cells\n",
              iBody->GetName(), which, onNew, atoms);
}

// The face whose four vertices lie at the height.
KEL3DSkFace* TopFace(KEL3DSkBody* iBody, double iHeight) {
  KELListPtrKEL3DSkCell faces;
  iBody->GetAllCells(KEL3DSkFaceDimension, faces);
  for (int i = 1; i <= faces.Size(); ++i) {
    KELListPtrKEL3DSkCell vertices;
    faces[i]->GetAllBoundaryCells(KEL3DSkVertexDimension, vertices, 0, 0);
    // Demands exactly four vertices, so a face without any does not pass as high. On a box, a side
    // face fails at its first lower corner.
    bool high = vertices.Size() == 4;
    for (int j = 1; j <= vertices.Size() && high; ++j) {
      KELMathPoint p;
      static_cast<KEL3DSkVertex*>(vertices[j])->EvaluateGeometry(p);
      high = std::abs(p.GetZ() - iHeight) < 1e-9;
    }
    if (high) return static_cast<KEL3DSkFace*>(faces[i]);
  }
  return nullptr;
}

// Visualises the body under a new journal and prints what came of it.
bool VisualizeAndReport(KELZEBGeoContainer* iContainer, KEL3DSkBody* iBody, KELZEBBody* iModel) {
  // Read before the export, which may put the sketch body on another modeller body.
  KELBody* previous = iBody->GetPYLBody();
  auto* configuration = new KELSoftwareConfiguration();
  auto* journal = new KELPYLJournalList(configuration, nullptr);
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  const unsigned char kept = iBody->Visualize(journal, 1, 0, 1, 1, &diagnostic);
  std::printf("visualisation          %s, %s\n", kept ? "kept" : "refused",
              diagnostic >= 0 && diagnostic <= 3 ? KELDiagnostics[diagnostic] : "not exported");
  KELBody* shown = iBody->GetPYLBody();
  ReportModellerBody(iContainer, shown);
  ReportModelBody(iModel, previous, shown);
  std::printf("journal                %d item(s)\n", journal->GetNbItems());
  // The journal was made with the configuration, so it is deleted before that is released.
  delete journal;
  configuration->Release();
  // A refusal with a diagnostic counts as a run that worked, which the first edit relies on. Only
  // an export that was not kept and gave no outcome makes this false.
  return kept || diagnostic != KEL3DSkNotExported;
}
}  // namespace

int KELExampleSketchExport(KELZEBGeoContainer* iContainer, KELBody* iBox, double iSize) {
  KELZEBBody* model = KELZEBGeoUtilities::CreateZEBBody(iContainer, iBox, nullptr, nullptr, nullptr);
  if (!model) return 1;
  KELListPtrKELZEBBody bodies;
  bodies.Append(model);
  KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(iContainer, iContainer->GetGeoFactory(), nullptr,
                                                             nullptr, nullptr, nullptr, &bodies, nullptr, 1);
  if (!sketch) return 1;
  KEL3DSkBody* body = KEL3DSkToolkit::Get3DSkBody(sketch, iBox);
  KEL3DSkVertex* corner = body ? VertexAt(body, KELMathPoint(iSize, iSize, iSize)) : nullptr;
  if (!corner) {
    KEL3DSkToolkit::DestroyContainer(sketch);
    return 1;
  }
  // By hand: the far corner alone goes up. Its three faces can no longer
  // be planar, so the export is refused and the box comes back as it was.
  KELMathPoint lifted(iSize, iSize, iSize * 1.5);
  corner->SetPoint(lifted);
  corner->SetPYLVertexToBeExported(1, 0);
  std::printf("moved corner           (%g, %g, %g) to (%g, %g, %g)\n", iSize, iSize, iSize, lifted.GetX(),
              lifted.GetY(), lifted.GetZ());
  bool ran = VisualizeAndReport(iContainer, body, model);

  // The whole top face goes up instead: its four corners and its plane.
  KEL3DSkFace* top = TopFace(body, iSize);
  if (top && top->Get3DSkPlane()) {
    // The plane is changed in place and keeps both directions, so its normal stays the same and
    // only its height changes. It has to move together with the corners, or they would no longer
    // lie on it.
    KELMathPlane* plane = top->Get3DSkPlane()->GetMathPlane();
    *plane = KELMathPlane(KELMathPoint(0, 0, iSize * 1.5), plane->GetFirstDirection(), plane->GetSecondDirection());
    top->Get3DSkPlane()->ReleasePYLObject();
    // These are the corners before the move. Each is looked up at its old height and raised by
    // itself, which does not disturb the search for those still to come.
    for (const KELMathPoint& p : {KELMathPoint(0, 0, iSize), KELMathPoint(iSize, 0, iSize),
                                  KELMathPoint(iSize, iSize, iSize), KELMathPoint(0, iSize, iSize)}) {
      KEL3DSkVertex* vertex = VertexAt(body, p);
      if (!vertex) continue;
      KELMathPoint raised(p.GetX(), p.GetY(), iSize * 1.5);
      vertex->SetPoint(raised);
      vertex->SetPYLVertexToBeExported(1, 0);
    }
    std::printf("raised top face        to z = %g\n", iSize * 1.5);
    // The export stands on the left of the && so that it runs even when the first one has failed.
    // With a side of 10, the raised box would have a volume of 10 x 10 x 15 = 1500.
    ran = VisualizeAndReport(iContainer, body, model) && ran;
  }
  KEL3DSkToolkit::DestroyContainer(sketch);
  return ran ? 0 : 1;
}
