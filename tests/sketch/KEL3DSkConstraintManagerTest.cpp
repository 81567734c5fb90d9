// The sketch solve on imported bodies: which cells enter the problem, what the solver
// moves, the rigid set and the degrees of freedom of a dragged face, the host's debug
// constraints, and what a manager leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "KEL3DSkConstraint.h"
#include "KEL3DSkConstraintManager.h"
#include "KEL3DSkConstraintSolver.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkVORCoincidence.h"
#include "KEL3DSkVORPlane.h"
#include "KEL3DSkVORRigidSet.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELMathAxis.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELPYLnull.h"
#include "KELVertex.h"
#include "KELZEBComponent.h"
#include "KELZEBDistance.h"
#include "KELZEBDoFImp.h"
#include "KELZEBDouble.h"
#include "KELZEBGeometry.h"
#include "KELZEBGeoIntUtilities.h"
#include "ListPOfKEL3DSkCell.h"
#include "ListPOfKEL3DSkConstraint.h"

namespace {

using V3 = std::array<double, 3>;

class ConstraintManagerTest : public SketchImportTest {
 protected:
  void Import(const KELBodyBuilder& iBuilder) {
    _Model = AddModelBody(iBuilder);
    ASSERT_NE(_Model, nullptr);
    MakeSketch();
  }
  // The sketch cell of a dimension whose vertices' mean is at the point.
  KEL3DSkCell* CellAt(int iDimension, const V3& iCentre) {
    if (KELCell* c = ModelCellAt(_Model, iDimension, iCentre)) return _Sketch->Get3DSkCell(c);
    ADD_FAILURE() << "no cell of dimension " << iDimension;
    return nullptr;
  }
  // A manager in the mode on the user cells, moved by t when given.
  std::unique_ptr<KEL3DSkConstraintManager> Manager(int iMode, std::vector<KEL3DSkCell*> iCells,
                                                    const V3* iTranslation) {
    auto manager = std::make_unique<KEL3DSkConstraintManager>(_Sketch);
    manager->SetMoveMode(iMode);
    KELListPtrKEL3DSkCell cells;
    for (KEL3DSkCell* c : iCells) cells.Append(c);
    manager->SetUserMovedCells(cells);
    if (iTranslation) {
      KELRawColldouble deltas;
      manager->SetUserTransfo(
          KELMathTransformation(KELMathVector((*iTranslation)[0], (*iTranslation)[1], (*iTranslation)[2])),
          deltas);
    }
    return manager;
  }
  static std::vector<KEL3DSkCell*> Moved(const KEL3DSkConstraintManager& iManager) {
    KELListPtrKEL3DSkCell cells;
    iManager.GetCellsToMove(cells);
    std::vector<KEL3DSkCell*> out;
    for (int i = 1; i <= cells.Size(); ++i) out.push_back(cells[i]);
    return out;
  }
  static std::vector<KEL3DSkCell*> Touched(const KEL3DSkConstraintManager& iManager) {
    std::vector<KEL3DSkCell*> out;
    for (int i = 1; i <= iManager.GetTouchedCells().Size(); ++i) out.push_back(iManager.GetTouchedCells()[i]);
    return out;
  }
  // Where the solve put the plane of a face: the image of one of its points.
  static KELMathPoint Image(KEL3DSkCell* iFace, const KELMathPoint& iPoint) {
    auto* plane = dynamic_cast<KEL3DSkVORPlane*>(iFace->ReadVORGeometry());
    EXPECT_NE(plane, nullptr);
    KELMathTransformation t;
    if (plane) plane->GetTransformation(t);
    return t * iPoint;
  }

  KELZEBBody* _Model = nullptr;
};

// A sketch update with no constraint and no move: nothing enters, nothing moves.
TEST_F(ConstraintManagerTest, AnUpdateWithoutConstraintsMovesNothing) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  auto manager = Manager(KEL3DSkConstraintManager::KELPlainSolve, {}, nullptr);
  manager->Run();
  EXPECT_NE(manager->GetSolver(), nullptr);
  EXPECT_TRUE(Touched(*manager).empty());
  EXPECT_TRUE(Moved(*manager).empty());
  EXPECT_EQ(manager->GetRigidSet(), nullptr);
  EXPECT_EQ(manager->GetNbSolverObjects(), 0);
}

// The top face pushed up by 0.5 moves alone: its straight edges on planes need no coincidence,
// and the box's corners are fixed by their three perpendicular planes.
TEST_F(ConstraintManagerTest, AFacePushedAlongItsNormalMovesAloneInItsRigidSet) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KEL3DSkCell* top = CellAt(2, {0.5, 0.5, 1});
  const V3 up{0, 0, 0.5};
  auto manager = Manager(KEL3DSkConstraintManager::KELDynamicMove, {top}, &up);
  manager->Run();
  EXPECT_EQ(Touched(*manager), std::vector<KEL3DSkCell*>{top});
  EXPECT_NE(manager->GetRigidSet(), nullptr);
  EXPECT_FALSE(manager->IsSizeMove());
  ASSERT_EQ(Moved(*manager), std::vector<KEL3DSkCell*>{top});
  const KELMathPoint moved = Image(top, KELMathPoint(0.5, 0.5, 1));
  EXPECT_NEAR(moved.GetZ(), 1.5, 1e-6);

  // Nothing holds the face: all six motions stay free, the translations along its
  // normal and its plane's two parameter directions once post-processed.
  manager->ComputeDoF();
  std::unique_ptr<KELZEBDoFImp> dof(manager->GetDoF());
  ASSERT_NE(dof, nullptr);
  EXPECT_EQ(dof->GetNbTranslations(), 3);
  EXPECT_EQ(dof->GetNbRotations(), 3);
  EXPECT_EQ(dof->GetNbScrews(), 0);
  KELListPtrKEL3DSkCell cells;
  cells.Append(top);
  dof->PostProcess(cells);
  const V3 axes[3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  for (int k = 1; k <= 3; ++k) {
    KELZEBDoFType type = -1;
    KELMathPoint p;
    KELMathVector v;
    double value = 0;
    dof->GetDoF(k, type, p, v, value);
    EXPECT_EQ(type, 0);
    EXPECT_NEAR(v.GetX(), axes[k - 1][0], 1e-9) << k;
    EXPECT_NEAR(v.GetY(), axes[k - 1][1], 1e-9) << k;
    EXPECT_NEAR(v.GetZ(), axes[k - 1][2], 1e-9) << k;
  }
}

// Moves that build the problem and do not solve it.
TEST_F(ConstraintManagerTest, WithoutTransformationOrWithAnotherModeNothingIsSolved) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KEL3DSkCell* top = CellAt(2, {0.5, 0.5, 1});
  const V3 up{0, 0, 0.5};
  struct Case {
    const char* name;
    int mode;
    const V3* move;
    bool rigidSet;
  } cases[] = {
      {"drag without transformation", KEL3DSkConstraintManager::KELDynamicMove, nullptr, true},
      {"mode 2", 2, &up, false},
  };
  for (const Case& c : cases) {
    auto manager = Manager(c.mode, {top}, c.move);
    manager->Run();
    EXPECT_EQ(manager->GetRigidSet() != nullptr, c.rigidSet) << c.name;
    EXPECT_TRUE(Moved(*manager).empty()) << c.name;
    auto* plane = dynamic_cast<KEL3DSkVORPlane*>(top->ReadVORGeometry());
    if (c.rigidSet) {
      ASSERT_NE(plane, nullptr) << c.name;
      EXPECT_FALSE(plane->IsMoved()) << c.name;
    }
  }
}

// The host's constraints replace the model's: top and bottom held 2 apart. The host's
// list stays usable for a second solve.
TEST_F(ConstraintManagerTest, DebugConstraintsAreSolvedAndStayTheHosts) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KEL3DSkCell* top = CellAt(2, {0.5, 0.5, 1});
  KEL3DSkCell* bottom = CellAt(2, {0.5, 0.5, 0});
  KEL3DSkConstraint distance(1);
  KELListPtrKEL3DSkCell pair;
  pair.Append(top);
  pair.Append(bottom);
  distance.SetCells(pair);
  distance.SetTargetValue(2.0);
  KELListPtrKEL3DSkConstraint debug;
  debug.Append(&distance);
  _Sketch->SetConstraintsDebug(debug);
  for (int run = 0; run < 2; ++run) {
    auto manager = Manager(KEL3DSkConstraintManager::KELPlainSolve, {}, nullptr);
    manager->Run();
    EXPECT_EQ(manager->GetNbSolverObjects(), 1);
    const std::vector<KEL3DSkCell*> touched = Touched(*manager);
    ASSERT_GE(touched.size(), 2u);
    EXPECT_EQ(touched[0], top);
    EXPECT_EQ(touched[1], bottom);
    EXPECT_FALSE(Moved(*manager).empty()) << run;
    const double zTop = top->ReadVORGeometry() && static_cast<KEL3DSkVORPlane*>(top->ReadVORGeometry())->IsMoved()
                            ? Image(top, KELMathPoint(0, 0, 1)).GetZ()
                            : 1.0;
    const double zBottom =
        static_cast<KEL3DSkVORPlane*>(bottom->ReadVORGeometry())->IsMoved() ? Image(bottom, KELMathPoint(0, 0, 0)).GetZ()
                                                                            : 0.0;
    EXPECT_NEAR(zTop - zBottom, 2.0, 1e-6) << run;
  }
  KELListPtrKEL3DSkCell cells;
  distance.GetCells(cells);
  EXPECT_EQ(cells.Size(), 2);
  KELListPtrKEL3DSkConstraint none;
  _Sketch->SetConstraintsDebug(none);
}

// A manager leaves no adapter and no touched mark behind.
TEST_F(ConstraintManagerTest, DestructionClearsTheTouchedCells) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KEL3DSkCell* corner = CellAt(0, {1, 1, 1});
  const V3 move{0.1, 0.2, 0.3};
  std::vector<KEL3DSkCell*> touched;
  {
    auto manager = Manager(KEL3DSkConstraintManager::KELDynamicMove, {corner}, &move);
    manager->Run();
    touched = Touched(*manager);
    // The corner, its three faces and every corner of those faces, then the other three
    // faces through those corners; the far corner sits on three perpendicular planes of
    // faces not next to the moved vertex, so it needs no point of its own.
    EXPECT_EQ(touched.size(), 13u);
    for (const V3& p : {V3{1, 0, 0}, V3{0, 1, 0}, V3{0, 0, 1}, V3{1, 1, 0}, V3{1, 0, 1}, V3{0, 1, 1}})
      EXPECT_EQ(CellAt(0, p)->GetVORTouched(), 1) << p[0] << p[1] << p[2];
    EXPECT_EQ(CellAt(0, {0, 0, 0})->GetVORTouched(), 0);
    for (KEL3DSkCell* c : touched) EXPECT_EQ(c->GetVORTouched(), 1);
  }
  for (KEL3DSkCell* c : touched) {
    EXPECT_EQ(c->GetVORTouched(), 0);
    EXPECT_EQ(c->ReadVORGeometry(), nullptr);
  }
}

// An edge sliding along itself in the plane of its one face, with straight neighbours and
// no constraint: only the edge, its two vertices and their coincidences.
TEST_F(ConstraintManagerTest, AnEdgeSlidingInItsFacesPlaneTakesOnlyItsVertices) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f); });
  KEL3DSkCell* edge = CellAt(1, {1.5, 0, 0});
  const V3 along{0.5, 0, 0};
  auto manager = Manager(KEL3DSkConstraintManager::KELDynamicMove, {edge}, &along);
  manager->Run();
  const std::vector<KEL3DSkCell*> touched = Touched(*manager);
  ASSERT_EQ(touched.size(), 3u);
  EXPECT_EQ(touched[0], edge);
  EXPECT_EQ(manager->GetNbSolverObjects(), 2) << "one coincidence per vertex";
  for (KEL3DSkCell* v : {touched[1], touched[2]}) EXPECT_TRUE(v->IsATypeOf(KEL3DSkVertexType));

  // Pushed across its face's plane, the edge brings in the face and its vertices.
  KEL3DSkCell* other = CellAt(1, {3, 1.5, 0});
  const V3 up{0, 0, 0.5};
  auto across = Manager(KEL3DSkConstraintManager::KELDynamicMove, {other}, &up);
  manager.reset();
  across->Run();
  EXPECT_GT(Touched(*across).size(), 3u);
}

// For an extrusion only edges are propagated: a dragged face brings nothing in.
TEST_F(ConstraintManagerTest, ExtrusionModeHandlesEdgesOnly) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KEL3DSkCell* top = CellAt(2, {0.5, 0.5, 1});
  const V3 up{0, 0, 0.5};
  auto manager = Manager(KEL3DSkConstraintManager::KELDynamicMove, {top}, &up);
  manager->SetDragForExtrudeMode(1);
  manager->Run();
  EXPECT_EQ(Touched(*manager), std::vector<KEL3DSkCell*>{top});
  EXPECT_EQ(manager->GetNbSolverObjects(), 0);
}

// A face pushed along its normal (within half a degree) takes along the smooth edge it shares
// with a coplanar face; pushed across, it does not.
TEST_F(ConstraintManagerTest, PushedAlongItsNormalAFaceTakesItsSmoothEdgesAlong) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeSplitSquare(f); });
  KEL3DSkCell* left = CellAt(2, {0.5, 0.5, 0});
  KEL3DSkCell* shared = CellAt(1, {1, 0.5, 0});
  const double tilt = std::tan(0.4 * M_PI / 180), far = std::tan(0.6 * M_PI / 180);
  struct Case {
    const char* name;
    V3 move;
    bool takesEdge;
  } cases[] = {
      {"along the normal", {0, 0, 0.5}, true},
      {"0.4 degree off", {0.5 * tilt, 0, 0.5}, true},
      {"0.6 degree off", {0.5 * far, 0, 0.5}, false},
      {"across", {0.5, 0, 0}, false},
  };
  for (const Case& c : cases) {
    auto manager = Manager(KEL3DSkConstraintManager::KELDynamicMove, {left}, &c.move);
    manager->Run();
    const std::vector<KEL3DSkCell*> touched = Touched(*manager);
    ASSERT_FALSE(touched.empty()) << c.name;
    EXPECT_EQ(touched[0], left) << c.name;
    const bool tookEdge = touched.size() > 1 && touched[1] == shared;
    EXPECT_EQ(tookEdge, c.takesEdge) << c.name;
    if (c.takesEdge) {
      const std::vector<KEL3DSkCell*> moved = Moved(*manager);
      EXPECT_NE(std::find(moved.begin(), moved.end(), shared), moved.end()) << c.name;
    }
  }
}

// A single half circle dragged is held at its radius by a size move; its smooth neighbour
// of the same radius joins it as coincident, and the DoF are its own adapter's.
TEST_F(ConstraintManagerTest, ADraggedArcIsASizeMoveAndItsSmoothTwinCoincides) {
  const KELMathAxis frame(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                          KELMathVector(0, 0, 1));
  Import([&](KELGeoFactory* f) { return KELFixtures::MakeSplitCircle(f, frame, 2.0); });
  std::vector<KELCell*> edges;
  _Model->GetPYLBody()->GetAllCells(1, edges);
  ASSERT_EQ(edges.size(), 2u);
  KEL3DSkCell* arc = _Sketch->Get3DSkCell(edges[0]);
  KEL3DSkCell* twin = _Sketch->Get3DSkCell(edges[1]);
  const V3 move{0.3, 0, 0};
  auto manager = Manager(KEL3DSkConstraintManager::KELDynamicMove, {arc}, &move);
  manager->Run();
  EXPECT_TRUE(manager->IsSizeMove());
  EXPECT_EQ(manager->GetRigidSet(), nullptr);
  const std::vector<KEL3DSkCell*> touched = Touched(*manager);
  ASSERT_EQ(touched.size(), 4u);
  EXPECT_EQ(touched[0], arc);
  EXPECT_NE(std::find(touched.begin(), touched.end(), twin), touched.end());
  // Each arc on its two vertices, and the two arcs on one circle.
  EXPECT_EQ(manager->GetNbSolverObjects(), 5);
  int coincidences = 0;
  for (int i = 1; i <= manager->GetNbSolverObjects(); ++i)
    coincidences += dynamic_cast<KEL3DSkVORCoincidence*>(manager->GetSolverObject(i)) != nullptr;
  EXPECT_EQ(coincidences, 5) << "no tangency between arcs of one circle";
  manager->ComputeDoF();
  std::unique_ptr<KELZEBDoFImp> dof(manager->GetDoF());
  ASSERT_NE(dof, nullptr);
  EXPECT_LE(dof->GetNbDoF(), 6);
}


// A distance of the model between the box's top and bottom: a plain solve meets its value;
// the host's debug constraints, when set, replace it entirely.
TEST_F(ConstraintManagerTest, ModelDimensionsAreSolvedUnlessDebugConstraintsReplaceThem) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KEL3DSkCell* top = CellAt(2, {0.5, 0.5, 1});
  KEL3DSkCell* bottom = CellAt(2, {0.5, 0.5, 0});
  KELZEBComponent* component = KELZEBComponent::Create(_Geo);
  _Geo->AddSystem(component, 0);
  component->Release();
  KELZEBDouble* value = KELZEBDouble::Create(_Geo);
  value->SetValue(2.5);
  component->AddAtomW(value, nullptr);
  value->Release();
  KELZEBDistance* distance = KELZEBDistance::Create(_Geo);
  distance->AddHandle(_Model->FindGeometry(top->GetPYLCell()), 0);
  distance->AddHandle(_Model->FindGeometry(bottom->GetPYLCell()), 0);
  distance->AddHandle(value, 1);
  _Geo->AddRelation(distance);
  // A distance to a geometry without cell behind it is dropped.
  KELZEBGeometry* loose = KELZEBGeometry::Create(_Geo);
  component->AddAtomW(loose, nullptr);
  loose->Release();
  KELZEBDistance* dropped = KELZEBDistance::Create(_Geo);
  dropped->AddHandle(_Model->FindGeometry(top->GetPYLCell()), 0);
  dropped->AddHandle(loose, 0);
  dropped->AddHandle(value, 1);
  _Geo->AddRelation(dropped);

  auto gap = [&]() {
    auto* t = static_cast<KEL3DSkVORPlane*>(top->ReadVORGeometry());
    auto* b = static_cast<KEL3DSkVORPlane*>(bottom->ReadVORGeometry());
    const double zTop = t && t->IsMoved() ? Image(top, KELMathPoint(0, 0, 1)).GetZ() : 1.0;
    const double zBottom = b && b->IsMoved() ? Image(bottom, KELMathPoint(0, 0, 0)).GetZ() : 0.0;
    return zTop - zBottom;
  };
  {
    KELPYLnullCounter soft;
    auto manager = Manager(KEL3DSkConstraintManager::KELPlainSolve, {}, nullptr);
    manager->Run();
    EXPECT_EQ(manager->GetNbSolverObjects(), 1);
    EXPECT_FALSE(Moved(*manager).empty());
    EXPECT_NEAR(gap(), 2.5, 1e-6);
    EXPECT_EQ(value->GetValue(), 2.5) << "an unbound value is not written back";
  }
  KEL3DSkConstraint replacement(1);
  KELListPtrKEL3DSkCell pair;
  pair.Append(top);
  pair.Append(bottom);
  replacement.SetCells(pair);
  replacement.SetTargetValue(4.0);
  KELListPtrKEL3DSkConstraint debug;
  debug.Append(&replacement);
  _Sketch->SetConstraintsDebug(debug);
  {
    auto manager = Manager(KEL3DSkConstraintManager::KELPlainSolve, {}, nullptr);
    manager->Run();
    EXPECT_EQ(manager->GetNbSolverObjects(), 1);
    EXPECT_NEAR(gap(), 4.0, 1e-6);
  }
  KELListPtrKEL3DSkConstraint none;
  _Sketch->SetConstraintsDebug(none);
  distance->Release();
  dropped->Release();
}

// A cylinder's flank dragged across its axis: lid and base contain the move, so the
// parallel-face step holds them for the solve. A face the user fixed stays fixed
// through the step and the degrees of freedom after it; a face only the step fixed is
// freed again.
TEST_F(ConstraintManagerTest, TheParallelFaceStepKeepsTheUsersFixes) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeSolidCylinder(f); });
  KEL3DSkCell* flank = CellAt(2, {1, 0, 0.5});
  KEL3DSkCell* lid = CellAt(2, {1, 0, 1});
  KEL3DSkCell* base = CellAt(2, {1, 0, 0});
  struct Case {
    const char* name;
    std::vector<KEL3DSkCell*> fixedByUser;
  } cases[] = {{"lid and base fixed", {lid, base}}, {"lid fixed", {lid}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<KEL3DSkConstraint>> fixes;
    KELListPtrKEL3DSkConstraint debug;
    for (KEL3DSkCell* face : c.fixedByUser) {
      fixes.push_back(std::make_unique<KEL3DSkConstraint>(KEL3DSkConstraintType(0)));
      KELListPtrKEL3DSkCell one;
      one.Append(face);
      fixes.back()->SetCells(one);
      debug.Append(fixes.back().get());
    }
    _Sketch->SetConstraintsDebug(debug);
    const V3 across{0.5, 0, 0};
    auto manager = Manager(KEL3DSkConstraintManager::KELDynamicMove, {flank}, &across);
    manager->Run();
    KEL3DSkConstraintSolver* solver = manager->GetSolver();
    ASSERT_NE(solver, nullptr);
    for (KEL3DSkCell* face : {lid, base}) EXPECT_EQ(solver->IsGeometryFixed(face->ReadVORGeometry()), 1);
    manager->ComputeDoF();
    delete manager->GetDoF();
    for (KEL3DSkCell* face : {lid, base}) {
      const bool byUser = std::find(c.fixedByUser.begin(), c.fixedByUser.end(), face) != c.fixedByUser.end();
      EXPECT_EQ(solver->IsGeometryFixed(face->ReadVORGeometry()), byUser ? 1 : 0) << (face == lid ? "lid" : "base");
    }
    KELListPtrKEL3DSkConstraint none;
    _Sketch->SetConstraintsDebug(none);
  }
}

}  // namespace
