#include "kel_example_export.h"

#include <cstdio>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVertex.h"
#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELCell.h"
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
const char* const KELDiagnostics[] = {"exported", "collision found", "out of scale", "export failed"};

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

void ReportModelBody(KELZEBBody* iBody, KELBody* iOld, KELBody* iNew) {
  int atoms = 0, onNew = 0;
  for (KELZEBAtom* a = iBody->GetNextAtom(nullptr, ZEBGeometryType); a; a = iBody->GetNextAtom(a, ZEBGeometryType)) {
    ++atoms;
    if (KELCell* cell = static_cast<KELZEBGeometry*>(a)->GetPYLCell()) onNew += iNew->ContainsCell(cell) ? 1 : 0;
  }
  const char* which = iBody->GetPYLBody() == iOld ? "previous" : iBody->GetPYLBody() == iNew ? "new" : "another";
  std::printf("model body             %s on the %s modeller body, %d of %d geometries on its cells\n",
              iBody->GetName(), which, onNew, atoms);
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
  // By hand: the far corner slides along the box's diagonal in the plane
  // of its top face, and is flagged for the export.
  KELMathPoint moved(iSize * 1.5, iSize * 1.5, iSize);
  corner->SetPoint(moved);
  corner->SetPYLVertexToBeExported(1, 0);
  std::printf("moved corner           (%g, %g, %g) to (%g, %g, %g)\n", iSize, iSize, iSize, moved.GetX(), moved.GetY(),
              moved.GetZ());

  auto* configuration = new KELSoftwareConfiguration();
  auto* journal = new KELPYLJournalList(configuration, nullptr);
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  const unsigned char kept = body->Visualize(journal, 1, 0, 1, 1, &diagnostic);
  std::printf("visualisation          %s, %s\n", kept ? "kept" : "refused",
              diagnostic >= 0 && diagnostic <= 3 ? KELDiagnostics[diagnostic] : "not exported");
  KELBody* shown = kept ? body->GetPYLBody() : iBox;
  ReportModellerBody(iContainer, shown);
  ReportModelBody(model, iBox, shown);
  std::printf("journal                %d item(s)\n", journal->GetNbItems());
  delete journal;
  configuration->Release();
  KEL3DSkToolkit::DestroyContainer(sketch);
  return kept || diagnostic != KEL3DSkNotExported ? 0 : 1;
}
