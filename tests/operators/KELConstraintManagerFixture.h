// A bare geometric container for the model-level constraint manager's tests:
// bodies made by builders, their cells found by centre, model relations on
// them, and the problem the manager posed read back through the solver's
// probe.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "KEL3DSkConstraintSolver.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELGeoFactory.h"
#include "KELModellerFixtures.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVORProbe.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBDouble.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeoConstraintManagerPeer.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

using Peer = KELZEBGeoConstraintManagerPeer;
using Manager = KELZEBGeoConstraintManager;

struct KELManagerDeleter {
  void operator()(Manager* iManager) const { delete iManager; }
};
using ManagerPtr = std::unique_ptr<Manager, KELManagerDeleter>;
using Builder = std::function<KELBody*(KELGeoFactory*)>;
using Centre = std::array<double, 3>;

// Everything here hangs on the container _Geo: the factory comes from it and managers, bodies and
// relations are made on it. Managers also keep to _TopData's address, so a test should let its
// ManagerPtr go before TearDown releases the container.
class KELConstraintManagerModelTest : public ::testing::Test {
 public:
  void SetUp() override {
    _Geo = KELZEBGeoContainer::CreateContainer(nullptr);
    ASSERT_NE(_Geo, nullptr);
    _Factory = _Geo->GetGeoFactory()->GetImplicitFactory();
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration, nullptr);
    _Component = nullptr;
  }
  void TearDown() override {
    // Gives back the reference each loose geometry got from Create, while the container they were
    // created on is still held.
    for (KELZEBGeometry* g : _Loose) g->Release();
    _Loose.clear();
    _Configuration->Release();
    _Geo->Release();
  }

  ManagerPtr Make() { return ManagerPtr(new Manager(_Geo, &_TopData)); }
  // For tests that need the solver in place from the start. With a manager that has no solver,
  // Listing comes back empty.
  ManagerPtr MakeWithSolver() {
    ManagerPtr manager = Make();
    Peer::MakeSolver(*manager);
    return manager;
  }

  KELZEBBody* Add(const Builder& iBuilder) {
    return KELZEBGeoUtilities::CreateZEBBody(_Geo, iBuilder(_Factory), nullptr, nullptr, nullptr);
  }
  // Returns null when the body has no cell of that dimension at the centre, so callers must check
  // before using the result.
  static KELZEBGeometry* Cell(KELZEBBody* iBody, int iDimension, const Centre& iCentre) {
    KELCell* cell = KELFixtures::CellAt(iBody->GetPYLBody(), iDimension, iCentre);
    return cell ? iBody->FindGeometry(cell) : nullptr;
  }
  // The vertex of a point body.
  KELZEBGeometry* Point(double iX, double iY, double iZ) {
    // Capturing by reference is fine here because Add runs the builder before it returns.
    KELZEBBody* body = Add([&](KELGeoFactory* f) { return KELFixtures::MakePointBody(f, iX, iY, iZ); });
    return Cell(body, 0, {iX, iY, iZ});
  }
  // The only cell of a dimension of a body.
  static KELZEBGeometry* Only(KELZEBBody* iBody, int iDimension) {
    std::vector<KELCell*> cells;
    iBody->GetPYLBody()->GetAllCells(iDimension, cells);
    // Null for no cell and for several alike, so an ambiguous body does not quietly yield its
    // first cell.
    return cells.size() == 1 ? iBody->FindGeometry(cells[0]) : nullptr;
  }
  // A model geometry on a modeller cell of no model body.
  KELZEBGeometry* Loose(KELGeometry* iCell) {
    KELZEBGeometry* geometry = KELZEBGeometry::Create(_Geo);
    // A null cell is allowed and leaves a model geometry with no modeller geometry set on it.
    if (iCell) geometry->SetPYLGeometry(iCell, 0);
    _Loose.push_back(geometry);
    return geometry;
  }

  // Made on first use and shared by all later values of the test. The fixture drops its own
  // reference once the container has the component, so _Component is a borrowed pointer and
  // TearDown does not release it.
  KELZEBComponent* Component() {
    if (!_Component) {
      _Component = KELZEBComponent::Create(_Geo);
      _Geo->AddSystem(_Component, 0);
      _Component->Release();
    }
    return _Component;
  }
  // A model relation on the geometries (in handle order, the last with its
  // role), with a value when given.
  template <class Relation>
  Relation* Relate(std::initializer_list<KELZEBGeometry*> iGeometries, const double* iValue = nullptr,
                   int iLastRole = 0) {
    Relation* relation = Relation::Create(_Geo);
    int k = 0;
    for (KELZEBGeometry* g : iGeometries) {
      ++k;
      // k counts from 1, so only the last geometry gets iLastRole: three geometries with role 2
      // are added with 0, 0 and 2.
      relation->AddHandle(g, k == static_cast<int>(iGeometries.size()) ? iLastRole : 0);
    }
    // Passed by pointer so that no value differs from a value of 0.0. The value's handle always
    // follows those of the geometries.
    if (iValue) {
      KELZEBDouble* value = KELZEBDouble::Create(_Geo);
      value->SetValue(*iValue);
      Component()->AddAtomW(value, nullptr);
      value->Release();
      relation->AddHandle(value, 1);
    }
    _Geo->AddRelation(relation);
    relation->Release();
    // The reference from Create has been given up, so the caller borrows the relation from the
    // container and must not release it.
    return relation;
  }

  // The problem the manager's solver holds.
  static KELVORProbe::Listing Listing(Manager& iManager) {
    KELVORProbe::Listing listing;
    if (KEL3DSkConstraintSolver* solver = Peer::Solver(iManager)) KELVORProbe::Problem(*solver, listing);
    return listing;
  }
  // The result points into iListing, so the listing must be kept in a variable. Calling this on a
  // temporary leaves a dangling pointer once the statement ends.
  static const KELVORProbe::Geometry* Posed(const KELVORProbe::Listing& iListing, const KELCSGeometryLeaf* iLeaf) {
    for (const KELVORProbe::Geometry& g : iListing.geometries)
      if (g.leaf == iLeaf) return &g;
    return nullptr;
  }
  // The geometry is dereferenced unchecked, so a result of Cell, Point or Only must be known not
  // to be null first.
  static KELCSGeometryLeaf* Leaf(Manager& iManager, KELZEBGeometry* iGeometry) {
    return iManager.ReadAttributeOnPYL(iGeometry->GetPYLGeometry());
  }

  KELZEBGeoContainer* _Geo = nullptr;
  KELGeoFactory* _Factory = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  KELZEBComponent* _Component = nullptr;
  std::vector<KELZEBGeometry*> _Loose;
};
