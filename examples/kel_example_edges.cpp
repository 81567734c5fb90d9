/*
 * Draws a closed outline of four vertices and four edges in a sketch on an empty model, reports
 * the face found in it, and exports the sketch body to the model. The status guards the loops, so
 * the first vertex or edge that cannot be made stops the drawing and skips the export. The sketch
 * is destroyed before the model's container on the common way out.
 */
#include "kel_example_edges.h"

#include <cstdio>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkToolkit.h"
#include "KELBody.h"
#include "KELMathDirection.h"
#include "KELPYLJournalList.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"

int KELExampleSketchEdges() {
  KELZEBGeoContainer* model = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!model) return 1;
  KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(model, model->GetGeoFactory(), nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr, 2);
  KEL3DSkBody* body = KEL3DSkToolkit::CreateBody(sketch);
  int status = body ? 0 : 1;
  KEL3DSkCell* corners[4] = {};
  // The corners of a 4 by 3 rectangle in order round the outline; all are placed at z = 1.
  const double at[4][2] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  for (int i = 0; status == 0 && i < 4; ++i) {
    corners[i] = KEL3DSkToolkit::CreateVertex(body, at[i][0], at[i][1], 1.0);
    if (!corners[i]) status = 1;
  }
  // The remainder closes the outline: for i = 3 the second corner is (3 + 1) % 4 = 0.
  for (int i = 0; status == 0 && i < 4; ++i)
    if (!KEL3DSkToolkit::CreateEdge(body, corners[i], corners[(i + 1) % 4], nullptr)) status = 1;
  if (status == 0) {
    KELListPtrKEL3DSkCell faces;
    KEL3DSkToolkit::GetAllCells(body, KEL3DSkFaceDimension, faces);
    // A plane is asked for only when the outline gave exactly one face.
    KEL3DSkPlane* plane = faces.Size() == 1 ? KEL3DSkToolkit::GetPlane(faces[1]) : nullptr;
    KELMathDirection normal;
    if (plane) KEL3DSkToolkit::GetNormal(plane, normal);
    std::printf("sketch edges           4 vertices, 4 edges, %d face(s), normal (%g, %g, %g)\n", faces.Size(),
                normal.GetX(), normal.GetY(), normal.GetZ());
    KELPYLJournalList journal(nullptr);
    KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
    const unsigned char kept = KEL3DSkToolkit::Visualize(body, 0, &journal, 1, 0, 1, &diagnostic);
    KELBody* exported = kept ? KEL3DSkToolkit::GetPYLBody(body) : nullptr;
    // The model body is found through the modeller body that the export produced, so nothing is
    // looked up when the export was not kept.
    KELZEBBody* made = exported ? KELZEBGeoIntUtilities::FindZEBBody(model, exported, nullptr) : nullptr;
    static const char* const outcomes[] = {"exported", "collision found", "out of scale", "export failed"};
    // The range test keeps a diagnostic outside 0 to 3 from indexing the table.
    std::printf("visualisation          %s\n",
                diagnostic >= 0 && diagnostic <= 3 ? outcomes[diagnostic] : "not exported");
    if (made) {
      std::printf("new model body         %s: %d vertices, %d edges, %d faces; journal %d item(s)\n", made->GetName(),
                  exported->GetNbCells(0), exported->GetNbCells(1), exported->GetNbCells(2), journal.GetNbItems());
    }
  }
  KEL3DSkToolkit::DestroyContainer(sketch);
  model->Release();
  return status;
}
