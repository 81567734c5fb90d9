#include "kel_example_delete.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELPYLOutput.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"

namespace {
// The strip [0,3]x[0,1] of z = 0 as three unit squares side by side, in one
// shell; answers the middle square through oMiddle.
KELBody* BuildStrip(KELGeoFactory& ioFactory, KELFace*& oMiddle) {
  KELBody* body = ioFactory.CreateBody(1, "Unknown");
  std::vector<KELVertex*> low, high;
  for (int k = 0; k <= 3; ++k) {
    low.push_back(body->CreateVertex(ioFactory.CreatePoint(k, 0, 0)));
    high.push_back(body->CreateVertex(ioFactory.CreatePoint(k, 1, 0)));
  }
  auto line = [&](KELVertex* iA, const KELMathPoint& iPa, KELVertex* iB, const KELMathPoint& iPb) {
    KELEdge* edge = body->CreateEdge();
    edge->SetGeometry(ioFactory.CreateLine(iPa, iPb), 1);
    edge->AddVertex(iA, 1, 0.0);
    edge->AddVertex(iB, -1, iPa.DistanceTo(iPb));
    return edge;
  };
  std::vector<KELEdge*> across;
  for (int k = 0; k <= 3; ++k) across.push_back(line(low[k], KELMathPoint(k, 0, 0), high[k], KELMathPoint(k, 1, 0)));
  KELPlane* plane = ioFactory.CreatePlane(KELMathPlane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
  KELDomain* shell = body->CreateShell();
  for (int k = 0; k < 3; ++k) {
    KELFace* face = body->CreateFace();
    face->SetSurface(plane, 1);
    KELDomain* loop = body->CreateLoop(KELLoopOuter);
    face->AddLoop(loop);
    face->AddEdge(loop, line(low[k], KELMathPoint(k, 0, 0), low[k + 1], KELMathPoint(k + 1, 0, 0)), 1, nullptr);
    face->AddEdge(loop, across[k + 1], 1, nullptr);
    face->AddEdge(loop, line(high[k + 1], KELMathPoint(k + 1, 1, 0), high[k], KELMathPoint(k, 1, 0)), 1, nullptr);
    face->AddEdge(loop, across[k], -1, nullptr);
    shell->AddCell(face, 1);
    if (k == 1) oMiddle = face;
  }
  body->AddDomain(shell, 3);
  body->Completed(true, "", 0);
  return body;
}

void ReportBodies(KELZEBGeoContainer* iContainer, const char* iWhen) {
  KELListPtrKELZEBBody bodies;
  KELZEBGeoIntUtilities::GetAllZEBBodies(iContainer, bodies, nullptr);
  std::printf("delete: %-22s %d bodies\n", iWhen, bodies.Size());
  for (int i = 1; i <= bodies.Size(); ++i) {
    KELBody* pyl = bodies[i]->GetPYLBody();
    std::printf("delete:   body %d               %d faces, %d edges, %d vertices\n", i, pyl ? pyl->GetNbCells(2) : 0,
                pyl ? pyl->GetNbCells(1) : 0, pyl ? pyl->GetNbCells(0) : 0);
  }
}
}  // namespace

int KELExampleDelete() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  // Bodies that fall apart become one body per piece.
  KELZEBSysSwitchGuard connexity(KELZEBSwitch::BodyConnexity, 1);
  KELFace* middle = nullptr;
  KELBody* strip = BuildStrip(*container->GetImplicitGeoFactory(), middle);
  KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(container, strip, nullptr, nullptr, nullptr);
  int result = body ? 0 : 1;
  KELFnbSessionUndo::Start();
  KELZEBGeoUndoRedoFnb::Activate(container);
  if (body) {
    ReportBodies(container, "a strip of three faces");
    KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
    KELTopData topData(configuration);
    {
      std::unique_ptr<KELZEBGeoDelete> remover(KELZEBGeoDelete::Create(container, &topData));
      remover->AddCell(body->FindGeometry(middle));
      // The operator's traces are for debugging, not for the host's user.
      KELPYLOutputCapture quiet;
      if (remover->RunSafe() != S_OK) result = 1;
    }
    configuration->Release();
    ReportBodies(container, "middle face deleted");
    if (KELZEBSysUndoRedoFnb::Undo() != S_OK) result = 1;
    ReportBodies(container, "delete undone");
  }
  KELZEBGeoUndoRedoFnb::Deactivate();
  KELFnbSessionUndo::Stop();
  container->Release();
  return result;
}
