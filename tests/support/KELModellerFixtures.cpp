#include "KELModellerFixtures.h"

#include <array>

#include "KELBody.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELVertex.h"
#include "KELVolume.h"

namespace KELFixtures {
KELBody* MakeUnitBox(KELGeoFactory* iFactory, bool iComplete) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  // Vertex i sits at (i&1, (i>>1)&1, (i>>2)&1).
  std::array<KELVertex*, 8> v{};
  for (KELVertex*& vertex : v) vertex = body->CreateVertex();
  // The 12 edges as vertex pairs: 4 along x, 4 along y, 4 along z.
  const int ends[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  std::array<KELEdge*, 12> e{};
  for (int i = 0; i < 12; ++i) {
    e[i] = body->CreateEdge();
    e[i]->AddVertex(v[ends[i][0]], -1, 0.0);
    e[i]->AddVertex(v[ends[i][1]], 1, 1.0);
  }
  // Each face as four (edge, orientation) around its outward normal.
  const int faces[6][4][2] = {
      {{4, 1}, {1, 1}, {5, -1}, {0, -1}},   // z = 0, normal -z
      {{2, 1}, {7, 1}, {3, -1}, {6, -1}},   // z = 1
      {{0, 1}, {9, 1}, {2, -1}, {8, -1}},   // y = 0
      {{10, 1}, {3, 1}, {11, -1}, {1, -1}}, // y = 1
      {{8, 1}, {6, 1}, {10, -1}, {4, -1}},  // x = 0
      {{5, 1}, {11, 1}, {7, -1}, {9, -1}},  // x = 1
  };
  KELVolume* volume = body->CreateVolume();
  KELDomain* shell = body->CreateShell();
  volume->AddShell(shell);
  for (const auto& f : faces) {
    KELFace* face = body->CreateFace();
    KELDomain* loop = body->CreateLoop(KELLoopOuter);
    face->AddLoop(loop);
    for (const auto& member : f) face->AddEdge(loop, e[member[0]], static_cast<short>(member[1]), nullptr);
    volume->AddFace(shell, face, 1);
  }
  KELDomain* lump = body->CreateDomain(3, 3, 3);
  lump->AddCell(volume, 1);
  body->AddDomain(lump, 3);
  if (iComplete) body->Completed(true, "", 0);
  return body;
}
}  // namespace KELFixtures
