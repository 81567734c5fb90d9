// Shared by the benchmarks on plates: a modeller plate of square faces with
// lines and p-lines, as an operator would leave it. Header only.
#pragma once

#include <utility>
#include <vector>

#include "KELBody.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELPLine.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSurParam.h"
#include "KELVertex.h"

// side x side unit squares of the plane z = 0, each with p-lines, in one
// shell, and the isolated vertex (-1, -1, 0) in a vertex domain.
inline KELBody* MakeGeometricPlate(KELGeoFactory* iFactory, int iSide) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  // Points along one side: iSide squares need iSide + 1. Vertices are numbered row by row, j * n +
  // i, so with iSide 2 vertex 5 is (2, 1, 0).
  const int n = iSide + 1;
  const KELMathPlane frame(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  KELPlane* plane = iFactory->CreatePlane(frame);
  std::vector<KELVertex*> v(static_cast<size_t>(n * n));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(j * n + i)] = body->CreateVertex(iFactory->CreatePoint(i, j, 0));
  auto at = [&](int iIndex) {
    return KELMathPoint(iIndex % n, iIndex / n, 0);
  };
  auto edge = [&](int iA, int iB) {
    KELEdge* e = body->CreateEdge();
    e->SetGeometry(iFactory->CreateLine(at(iA), at(iB)), 1);
    e->AddVertex(v[static_cast<size_t>(iA)], KELEdgeStartSide, 0.0);
    e->AddVertex(v[static_cast<size_t>(iB)], KELEdgeEndSide, 1.0);
    return e;
  };
  // The frame has its origin at 0 and the x and y unit vectors as axes, so the grid numbers serve
  // as surface parameters too.
  auto param = [&](int iIndex) { return KELSurParam(iIndex % n, iIndex / n, plane); };
  // The ends are kept beside the edges, index for index, so that a face can build its p-line from
  // vertex numbers.
  std::vector<KELEdge*> rows, columns;
  std::vector<std::pair<int, int>> rowEnds, columnEnds;
  for (int j = 0; j <= iSide; ++j)
    for (int i = 0; i < iSide; ++i) {
      rows.push_back(edge(j * n + i, j * n + i + 1));
      rowEnds.emplace_back(j * n + i, j * n + i + 1);
    }
  for (int j = 0; j < iSide; ++j)
    for (int i = 0; i <= iSide; ++i) {
      columns.push_back(edge(j * n + i, (j + 1) * n + i));
      columnEnds.emplace_back(j * n + i, (j + 1) * n + i);
    }
  KELDomain* shell = body->CreateShell();
  for (int j = 0; j < iSide; ++j)
    for (int i = 0; i < iSide; ++i) {
      KELFace* face = body->CreateFace();
      face->SetSurface(plane, 1);
      KELDomain* loop = body->CreateLoop(KELLoopOuter);
      face->AddLoop(loop);
      // The p-line follows the edge's own direction, start to end, even when the loop runs against
      // it; only the side says so.
      auto use = [&](KELEdge* iEdge, std::pair<int, int> iEnds, short iSide) {
        face->AddEdge(loop, iEdge, iSide, iFactory->CreatePLine(plane, param(iEnds.first), param(iEnds.second)));
      };
      // A row holds iSide horizontal edges but n vertical ones, hence the two strides. With iSide
      // 2, face i = 1, j = 0 takes rows 1 and 3, columns 1 and 2.
      const size_t bottom = static_cast<size_t>(j * iSide + i), top = static_cast<size_t>((j + 1) * iSide + i);
      const size_t left = static_cast<size_t>(j * n + i), right = left + 1;
      // Counterclockwise round the square; that face passes vertices 1, 2, 5, 4. An inner edge
      // serves two faces with opposite sides, each with its own p-line.
      use(rows[bottom], rowEnds[bottom], 1);
      use(columns[right], columnEnds[right], 1);
      use(rows[top], rowEnds[top], -1);
      use(columns[left], columnEnds[left], -1);
      shell->AddCell(face, 1);
    }
  body->AddDomain(shell);
  KELDomain* isolated = body->CreateDomain(0, 3, 3);
  // Off the grid, whose coordinates start at 0, so it meets no plate vertex.
  isolated->AddCell(body->CreateVertex(iFactory->CreatePoint(-1, -1, 0)), 1);
  body->AddDomain(isolated);
  body->Completed(true, "", 0);
  return body;
}

