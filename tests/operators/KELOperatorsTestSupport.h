// Shared set-up of the operator tests: a root factory per test, and counts
// and measures of OCCT shapes. Owned by each test.
#pragma once

#include <gtest/gtest.h>

#include <TopoDS_Shape.hxx>

#include "KELGeoFactory.h"
#include "KELTolerance.h"

class KELOperatorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Factory = PYLCreateRootContainer(nullptr, KELGeoFactory::ClassName(), KELToleranceDefaultCategory);
    ASSERT_NE(_Factory, nullptr);
  }
  void TearDown() override { _Factory->Release(); }
  KELGeoFactory* _Factory = nullptr;
};

// Vertex, edge, face and solid counts of a shape.
struct KELShapeCounts {
  int Vertices, Edges, Faces, Solids;
  bool operator==(const KELShapeCounts&) const = default;
};
KELShapeCounts KELCountShape(const TopoDS_Shape& iShape);
// Volume, area and length of a shape.
double KELShapeVolume(const TopoDS_Shape& iShape);
double KELShapeArea(const TopoDS_Shape& iShape);
double KELShapeLength(const TopoDS_Shape& iShape);
