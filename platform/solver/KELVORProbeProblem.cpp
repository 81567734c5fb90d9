// The probe's listing of a posed problem: what the host handed over, read without
// changing anything.
#include "KELCSGeomConstraint.h"
#include "KELVORProbe.h"
#include "KELVORSolverData.h"

namespace {

// Matches targets by pointer identity and scans them all without stopping, so a later match
// overwrites an earlier one. The rigid and size parts are taken independently: a rigid target
// followed by a size-only target for the same geometry leaves both flags set.
void ListMove(const KELVORSolverData& iData, const KELCSGeometry* iGeometry, KELVORProbe::Move& oMove) {
  for (const kelvor::Target& target : iData.targets) {
    if (target.geometry != iGeometry) continue;
    if (target.rigid) {
      oMove.rigid = true;
      for (int i = 0; i < 3; ++i) {
        oMove.vector[i] = target.pose.t[i];
        for (int j = 0; j < 3; ++j) oMove.matrix[i][j] = target.pose.R[i][j];
      }
    }
    if (target.size) {
      oMove.size = true;
      oMove.value1 = target.v1;
      oMove.value2 = target.v2;
    }
  }
}

}  // namespace

void KELVORProbe::Problem(KELConstraintSolver& iSolver, Listing& oListing) {
  const KELVORSolverData& data = *iSolver._Data;
  // Clears what a reused listing held, since the loops below only append.
  oListing = Listing();
  oListing.dynamicMode = data.dynamicMode;
  for (KELCSGeometryLeaf* leaf : data.leaves) {
    Geometry g;
    g.leaf = leaf;
    g.kind = leaf->GetType();
    const auto member = data.membership.find(leaf);
    g.set = member == data.membership.end() ? nullptr : member->second;
    // Looks up the leaf itself, so a leaf whose set alone is fixed reads false here; combine with
    // the set's entry through g.set. Moves follow the same rule.
    g.fixed = data.fixed.count(leaf) != 0;
    ListMove(data, leaf, g.move);
    oListing.geometries.push_back(g);
  }
  for (KELCSRigidSet* set : data.sets) {
    Set s;
    s.set = set;
    s.fixed = data.fixed.count(set) != 0;
    ListMove(data, set, s.move);
    oListing.sets.push_back(s);
  }
  for (const KELVORSolverData::ConDef& def : data.conDefs) {
    Constraint c;
    c.constraint = def.constraint;
    c.kind = def.constraint->GetType();
    for (int i = 0; i < 3; ++i) {
      c.geometries[i] = def.g[i];
      // An empty slot keeps its index, so geometries[i] and the help values at i still belong
      // together; its help flags stay false.
      if (!def.g[i]) continue;
      c.hasHelpParameter[i] = def.constraint->GetHelpParameter(def.g[i], c.helpParameter[i]);
      c.hasHelpPoint[i] = def.constraint->GetHelpPoint(def.g[i], c.helpPoint[i]);
    }
    // Constraints of other types keep orientation 0.
    if (auto* coincidence = dynamic_cast<KELCSCoincidence*>(def.constraint))
      c.orientation = coincidence->GetCircleTorusOrientation();
    oListing.constraints.push_back(c);
  }
}

int KELVORProbe::RunCount(KELConstraintSolver& iSolver) { return iSolver._Data->runCount; }
