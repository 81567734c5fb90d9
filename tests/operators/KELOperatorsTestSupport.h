// Shared set-up of the operator tests: a root factory per test, a model
// container with what its operators run with, and counts and measures of
// OCCT shapes. Owned by each test.
#pragma once

#include <gtest/gtest.h>

#include <TopoDS_Shape.hxx>

#include <vector>

#include "KELGeoFactory.h"
#include "KELMathTransformation.h"
#include "KELSoftwareConfiguration.h"
#include "KELTolerance.h"
#include "KELTopData.h"
#include "KELZEBGeoContainer.h"

class KELOperatorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Factory = PYLCreateRootContainer(nullptr, KELGeoFactory::ClassName(), KELToleranceDefaultCategory);
    ASSERT_NE(_Factory, nullptr);
  }
  void TearDown() override { _Factory->Release(); }
  KELGeoFactory* _Factory = nullptr;
};

// A model container per test, with a configuration and top data for the
// operators run on it.
class KELModelTest : public ::testing::Test {
 public:
  void SetUp() override {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
  }
  void TearDown() override {
    _Configuration->Release();
    _Container->Release();
  }
  KELZEBGeoContainer* _Container = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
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
// The areas of a shape's faces, smallest first.
std::vector<double> KELFaceAreas(const TopoDS_Shape& iShape);

// A rigid motion of the model: a case's data and its expected places moved
// alike.
struct KELMotion {
  const char* Name;
  KELMathTransformation Move;
};
// No motion, a quarter turn about Z, a turn of a third about (1,1,1), each
// turn with a shift.
std::vector<KELMotion> KELRigidMotions();
