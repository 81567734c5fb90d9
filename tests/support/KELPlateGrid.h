// A plate of side x side square faces on shared edges built cell by cell
// (topology only, no volume), for the tests and benchmarks that need a body
// of many faces. The body is made in the factory given, which owns it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "KELBody.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELVertex.h"

// The faces in the order they were made; the body is not completed.
inline KELBody* KELPlateGrid(KELGeoFactory* iFactory, int iSide, std::vector<KELFace*>* oFaces = nullptr,
                             int iExplicitMode = 0) {
  KELBody* body = iFactory->CreateBody(iExplicitMode);
  std::vector<KELVertex*> v((iSide + 1) * (iSide + 1));
  for (KELVertex*& vertex : v) vertex = body->CreateVertex();
  auto at = [&](int i, int j) { return v[j * (iSide + 1) + i]; };
  auto edge = [&](KELVertex* a, KELVertex* b) {
    KELEdge* e = body->CreateEdge();
    e->AddVertex(a, KELEdgeStartSide, 0.0);
    e->AddVertex(b, KELEdgeEndSide, 1.0);
    return e;
  };
  std::vector<KELEdge*> horizontal, vertical;
  for (int j = 0; j <= iSide; ++j)
    for (int i = 0; i < iSide; ++i) horizontal.push_back(edge(at(i, j), at(i + 1, j)));
  for (int j = 0; j < iSide; ++j)
    for (int i = 0; i <= iSide; ++i) vertical.push_back(edge(at(i, j), at(i, j + 1)));
  for (int j = 0; j < iSide; ++j)
    for (int i = 0; i < iSide; ++i) {
      KELFace* face = body->CreateFace();
      KELDomain* loop = body->CreateLoop(KELLoopOuter);
      face->AddLoop(loop);
      face->AddEdge(loop, horizontal[j * iSide + i], 1, nullptr);
      face->AddEdge(loop, vertical[j * (iSide + 1) + i + 1], 1, nullptr);
      face->AddEdge(loop, horizontal[(j + 1) * iSide + i], -1, nullptr);
      face->AddEdge(loop, vertical[j * (iSide + 1) + i], -1, nullptr);
      if (oFaces) oFaces->push_back(face);
    }
  return body;
}

// The side of a plate of about iFaces faces.
inline int KELPlateGridSide(int64_t iFaces) {
  return std::max(1, static_cast<int>(std::lround(std::sqrt(double(iFaces)))));
}
