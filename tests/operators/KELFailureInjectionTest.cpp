// Every operator run under the failure-injection seam, for every step it
// takes and every way a step can fail: the model must come out as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KELBody.h"
#include "KELContainerBytes.h"
#include "KELCell.h"
#include "KELError.h"
#include "KELFailureSeam.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELInjectionModel.h"
#include "KELMathPoint.h"
#include "KELMathStreamImpl.h"
#include "KELModellerFixtures.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoCheckup.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBFix.h"
#include "KELZEBHandle.h"
#include "KELZEBRelation.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoCreateVertex.h"
#include "KELMathDirection.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoTransfo.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBMoveCenterModelToOrigin.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"
#include "KELZEBTestOperator.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoCreateSpline.h"
#include "KELZEBGeoCopy.h"
#include "KELZEBGeoCreateCircle.h"
#include "KELZEBDistance.h"
#include "KELZEBDouble.h"
#include "KELZEBFix.h"
#include "KELZEBGeoInvertNormal.h"
#include "KELZEBGeoLoopPointProjection.h"
#include "KELZEBGeoUpdate.h"
#include "KELZEBGeoCreateEdge.h"
#include "KELZEBGeoCreateRectangle.h"
#include "KELZEBGeoOffset.h"
#include "KELZEBGeoConstraintProvider.h"
#include "KELZEBGeoCreateInstance.h"
#include "KELZEBGeoMakeReference.h"
#include "KELZEBGeoCreateGeoMesh.h"
#include "KELZEBInstancePath.h"
#include "KELUnicodeString.h"
#include "KELZEBGeoExtract.h"
#include "KELFailureInjectionRows.h"

namespace {

enum class KELOperatorKind {
  Merge, MergeOnAFace, AdvancedMerge, Transformation, Recentring, TestOperator, Cube, DeleteBody, DeleteCell, MergeSplit,
  DeleteInstance, CopyBodies, CopyComponent, CopyCells, CopyInstancePaths,
  CircleWire, CircleDisc, CircleArc, CircleMerged, CircleMergedWire,
  CreateVertex, CreateVertexOnSupport,
  DeleteInComponent, DeleteCellFromFile, DeleteCellHeldByARelation,
  InvertNormal, LoopPointProjection, Update,
  SplineWire, SplinePlanarClosed, SplineMerged,
  CreateEdge, CreateEdgeWithMerge, CreateEdgeWithFaces, CreateRectangle, CreateEdgeOnFace,
  OffsetInward, OffsetOutward, OffsetTwoFaces, OffsetKeep, OffsetCancel,
  ConstraintProvider, OffsetCylinder,
  CreateInstance, MakeReferenceWithCopies, MakeReferenceOfAWholeReference, CreateGeoMesh,
  ExtractWholeBody, ExtractFace, ExtractPaths
};

const char* NameOf(KELOperatorKind iKind) {
  switch (iKind) {
    case KELOperatorKind::Merge: return "Merge";
    case KELOperatorKind::MergeOnAFace: return "MergeOnAFace";
    case KELOperatorKind::AdvancedMerge: return "AdvancedMerge";
    case KELOperatorKind::Transformation: return "Transformation";
    case KELOperatorKind::Recentring: return "Recentring";
    case KELOperatorKind::TestOperator: return "TestOperator";
    case KELOperatorKind::Cube: return "Cube";
    case KELOperatorKind::DeleteBody: return "DeleteBodyAndCell";
    case KELOperatorKind::DeleteCell: return "DeleteCell";
    case KELOperatorKind::MergeSplit: return "MergeSplit";
    case KELOperatorKind::DeleteInstance: return "DeleteInstance";
    case KELOperatorKind::CopyBodies: return "CopyBodies";
    case KELOperatorKind::CopyComponent: return "CopyComponent";
    case KELOperatorKind::CopyCells: return "CopyCells";
    case KELOperatorKind::CopyInstancePaths: return "CopyInstancePaths";
    case KELOperatorKind::CircleWire: return "CircleWire";
    case KELOperatorKind::CircleDisc: return "CircleDisc";
    case KELOperatorKind::CircleArc: return "CircleArc";
    case KELOperatorKind::CircleMerged: return "CircleMerged";
    case KELOperatorKind::CircleMergedWire: return "CircleMergedWire";
    case KELOperatorKind::CreateVertex: return "CreateVertex";
    case KELOperatorKind::CreateVertexOnSupport: return "CreateVertexOnSupport";
    case KELOperatorKind::DeleteInComponent: return "DeleteInComponent";
    case KELOperatorKind::DeleteCellFromFile: return "DeleteCellFromFile";
    case KELOperatorKind::DeleteCellHeldByARelation: return "DeleteCellHeldByARelation";
    case KELOperatorKind::InvertNormal: return "InvertNormal";
    case KELOperatorKind::LoopPointProjection: return "LoopPointProjection";
    case KELOperatorKind::Update: return "Update";
    case KELOperatorKind::SplineWire: return "SplineWire";
    case KELOperatorKind::SplinePlanarClosed: return "SplinePlanarClosed";
    case KELOperatorKind::SplineMerged: return "SplineMerged";
    case KELOperatorKind::CreateEdge: return "CreateEdge";
    case KELOperatorKind::CreateEdgeWithMerge: return "CreateEdgeWithMerge";
    case KELOperatorKind::CreateEdgeWithFaces: return "CreateEdgeWithFaces";
    case KELOperatorKind::CreateRectangle: return "CreateRectangle";
    case KELOperatorKind::CreateEdgeOnFace: return "CreateEdgeOnFace";
    case KELOperatorKind::OffsetInward: return "OffsetInward";
    case KELOperatorKind::OffsetOutward: return "OffsetOutward";
    case KELOperatorKind::OffsetTwoFaces: return "OffsetTwoFaces";
    case KELOperatorKind::OffsetKeep: return "OffsetKeep";
    case KELOperatorKind::OffsetCancel: return "OffsetCancel";
    case KELOperatorKind::ConstraintProvider: return "ConstraintProvider";
    case KELOperatorKind::OffsetCylinder: return "OffsetCylinder";
    case KELOperatorKind::CreateInstance: return "CreateInstance";
    case KELOperatorKind::MakeReferenceWithCopies: return "MakeReferenceWithCopies";
    case KELOperatorKind::MakeReferenceOfAWholeReference: return "MakeReferenceOfAWholeReference";
    case KELOperatorKind::CreateGeoMesh: return "CreateGeoMesh";
    case KELOperatorKind::ExtractWholeBody: return "ExtractWholeBody";
    case KELOperatorKind::ExtractFace: return "ExtractFace";
    case KELOperatorKind::ExtractPaths: return "ExtractPaths";
  }
  return "?";
}

// Operators allowed to keep what a failed run changed: they allow no
// undo, so the host's undo takes them back.
bool KeepsChanges(KELOperatorKind iKind) {
  return iKind == KELOperatorKind::Transformation || iKind == KELOperatorKind::Recentring ||
         iKind == KELOperatorKind::Cube || iKind == KELOperatorKind::OffsetKeep;
}

// Operators with a second way to their result: a step of the first way that
// fails may leave the run to finish the second way. Empty for every other
// operator, whose failed step fails the run.
std::vector<KELBodyCells> RecoveredResult(KELOperatorKind iKind) {
  switch (iKind) {
    case KELOperatorKind::CreateEdge: return {{8, 13, 7}};           // the top cut in two
    case KELOperatorKind::CreateEdgeWithMerge: return {{9, 13, 6}};  // the box and its new edge
    case KELOperatorKind::CreateEdgeWithFaces: return {{3, 3, 1}};   // the triangle filled
    case KELOperatorKind::CreateRectangle: return {{12, 16, 7}};     // the rectangle in the top
    default: return {};
  }
}

std::vector<KELBodyCells> BodyCells(KELInjectionModel& iModel) {
  KELListPtrKELZEBBody bodies;
  KELZEBGeoIntUtilities::GetAllZEBBodies(iModel._Container, bodies, nullptr);
  std::vector<KELBodyCells> cells;
  for (int i = 1; i <= bodies.Size(); ++i) {
    KELBody* body = bodies[i]->GetPYLBody();
    cells.push_back(body ? KELBodyCells{body->GetNbCells(0), body->GetNbCells(1), body->GetNbCells(2)}
                         : KELBodyCells{-1, -1, -1});
  }
  std::sort(cells.begin(), cells.end());
  return cells;
}

// What a recovered run hands its caller besides the model: the edge it made
// and the faces it closed.
void ExpectRecoveredOutputs(const KELInjectionRow& iRow, KELZEBGeoOperator* iOperator) {
  if (auto* edge = dynamic_cast<KELZEBGeoCreateEdge*>(iOperator)) {
    EXPECT_EQ(edge->GetNbCreatedEdges(), 1);
    EXPECT_EQ(edge->GetNbCreatedFaces(), iRow._Name == NameOf(KELOperatorKind::CreateEdgeWithFaces) ? 1 : 0);
  }
}

// Builds the operator's input in the model and answers the run (RunSafe).
KELRun Prepare(KELOperatorKind iKind, KELInjectionModel& ioModel, std::unique_ptr<KELZEBGeoOperator>& oOperator) {
  KELZEBGeoContainer* container = ioModel._Container;
  KELTopData* topData = &ioModel._TopData;
  switch (iKind) {
    case KELOperatorKind::Merge:
    case KELOperatorKind::MergeOnAFace:
    case KELOperatorKind::AdvancedMerge: {
      // Overlapping boxes, or boxes sharing a face (the model update then
      // also deletes atoms).
      const double offset = iKind == KELOperatorKind::MergeOnAFace ? 1.0 : 0.5;
      KELZEBBody* first = ioModel.AddBox(0.0, 0.0, 0.0, 1.0);
      KELZEBBody* second = ioModel.AddBox(offset, iKind == KELOperatorKind::MergeOnAFace ? 0.0 : offset,
                                          iKind == KELOperatorKind::MergeOnAFace ? 0.0 : offset, 1.0);
      KELZEBGeoMerge* merge = iKind == KELOperatorKind::AdvancedMerge
                                  ? KELZEBGeoAdvancedMerge::Create(container, topData)
                                  : KELZEBGeoMerge::Create(container, topData);
      merge->Set(first, second);
      merge->SetBooleanType(KELZEBGeoMerge::CompatibleBoolean);
      oOperator.reset(merge);
      break;
    }
    case KELOperatorKind::Transformation:
    case KELOperatorKind::Recentring: {
      KELListPtrKELZEBBody bodies;
      bodies.Append(ioModel.AddBox(10.0, 0.0, 0.0, 2.0));
      bodies.Append(ioModel.AddBox(20.0, 5.0, 0.0, 2.0));
      if (iKind == KELOperatorKind::Transformation) {
        KELZEBGeoTransfo* transfo = KELZEBGeoTransfo::Create(container, topData);
        transfo->SetBodies(bodies);
        KELMathTransformation move(KELMathVector(0.0, 0.0, 5.0));
        transfo->SetTransformation(move);
        oOperator.reset(transfo);
      } else {
        KELZEBMoveCenterModelToOrigin* centre = KELZEBMoveCenterModelToOrigin::Create(container, topData);
        centre->SetBodies(bodies);
        oOperator.reset(centre);
      }
      break;
    }
    case KELOperatorKind::TestOperator: {
      KELZEBTestMove* move = KELZEBTestMove::Create(container, topData);
      move->AddBody(ioModel.AddBox(0.0, 0.0, 0.0, 1.0));
      move->AddBody(ioModel.AddBox(3.0, 0.0, 0.0, 1.0));
      move->SetTranslation(KELMathVector(2.0, 0.0, 0.0));
      oOperator.reset(move);
      break;
    }
    case KELOperatorKind::MergeSplit: {
      // One box split by its faces, through the sketch.
      KELZEBBody* box = ioModel.AddBox(0.0, 0.0, 0.0, 1.0);
      KELListPtrKELZEBGeometry faces;
      for (KELZEBAtom* atom = box->GetNextAtom(nullptr, ZEBGeometryType); atom;
           atom = box->GetNextAtom(atom, ZEBGeometryType)) {
        KELCell* cell = static_cast<KELZEBGeometry*>(atom)->GetPYLCell();
        if (cell && cell->GetDimension() == 2) faces.Append(static_cast<KELZEBGeometry*>(atom));
      }
      KELZEBGeoMerge* merge = KELZEBGeoMerge::Create(container, topData);
      merge->Set(box, faces);
      oOperator.reset(merge);
      break;
    }
    case KELOperatorKind::Cube: {
      // A solid block beside a body the sketch imports with the whole model.
      ioModel.AddBox(0.0, 0.0, 0.0, 1.0);
      KELZEBGeoCreateCube* cube = KELZEBGeoCreateCube::Create(container, topData);
      KELMathPoint first(3.0, 0.0, 0.0), second(5.0, 2.0, 1.5);
      cube->SetPoints(first, second);
      cube->SetVolumeCreationMode(true);
      oOperator.reset(cube);
      break;
    }
    case KELOperatorKind::DeleteBody:
    case KELOperatorKind::DeleteCell: {
      // The middle square of a strip of three: erased, and the body split
      // in two; with a whole body deleted first.
      KELBody* strip = KELFixtures::MakeStripOfSquares(container->GetImplicitGeoFactory(), 3);
      KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(container, strip, nullptr, nullptr, nullptr);
      KELZEBGeoDelete* remover = KELZEBGeoDelete::Create(container, topData);
      remover->AddCell(body->FindGeometry(KELFixtures::CellAt(strip, 2, {1.5, 0.5, 0.0})));
      remover->GetDeleteExt()->SetIsConnexityToBeChecked(1);
      if (iKind == KELOperatorKind::DeleteBody) remover->AddBody(ioModel.AddBox(5.0, 0.0, 0.0, 1.0));
      oOperator.reset(remover);
      break;
    }
    case KELOperatorKind::DeleteInstance: {
      // An instance of the work reference with a body and a cell of it.
      ioModel.AddStructure();
      KELBody* strip = KELFixtures::MakeStripOfSquares(container->GetImplicitGeoFactory(), 3);
      KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(container, strip, nullptr, nullptr, nullptr);
      KELZEBGeoDelete* remover = KELZEBGeoDelete::Create(ioModel._Path, topData);
      remover->AddBody(ioModel.AddBox(5.0, 0.0, 0.0, 1.0));
      remover->AddCell(body->FindGeometry(KELFixtures::CellAt(strip, 2, {1.5, 0.5, 0.0})));
      EXPECT_EQ(remover->AddInstance(ioModel._Instance), S_OK);
      oOperator.reset(remover);
      break;
    }
    case KELOperatorKind::CopyBodies:
    case KELOperatorKind::CopyComponent:
    case KELOperatorKind::CopyCells:
    case KELOperatorKind::CopyInstancePaths: {
      // Two boxes moved, or the two under a component, or a face of one
      // split off, or a box and the instances of a part placed twice.
      KELZEBGeoCopy* copy = KELZEBGeoCopy::Create(container, topData);
      KELMathTransformation move(KELMathVector(0.0, 0.0, 5.0));
      copy->SetTransformation(move);
      KELListPtrKELZEBObject objects;
      KELZEBBody* first = ioModel.AddBox(0.0, 0.0, 0.0, 1.0);
      KELZEBBody* second = ioModel.AddBox(3.0, 0.0, 0.0, 1.0);
      if (iKind == KELOperatorKind::CopyBodies) {
        objects.Append(first);
        objects.Append(second);
      } else if (iKind == KELOperatorKind::CopyComponent) {
        KELZEBComponent* component = KELZEBComponent::Create(container);
        container->AddSystem(component, 0);
        component->Release();
        for (KELZEBBody* body : {first, second}) {
          component->AddSystem(body, 0);
          container->RemoveSystem(body);
        }
        objects.Append(component);
      } else if (iKind == KELOperatorKind::CopyCells) {
        objects.Append(first->FindGeometry(KELFixtures::CellAt(first->GetPYLBody(), 2, {0.5, 0.5, 1.0})));
      } else {
        objects.Append(first);
        ioModel.AddStructure();
        std::vector<KELZEBInstance*> placed;
        ioModel._Structure->GetInstances(ioModel._Instance->GetZEBReference(), false, placed);
        for (KELZEBInstance* instance : placed) {
          KELZEBInstancePath* path = KELZEBInstancePath::Create(ioModel._Structure);
          path->AddInstance(instance);
          objects.Append(path);
        }
        copy->SetTargetInstancePath(ioModel._Path);
      }
      copy->SetObjectList(objects);
      for (int i = 1; i <= objects.Size(); ++i)
        if (objects[i]->GetType() == ZEBInstancePathType) objects[i]->Release();
      oOperator.reset(copy);
      break;
    }
    case KELOperatorKind::CircleWire:
    case KELOperatorKind::CircleDisc:
    case KELOperatorKind::CircleArc:
    case KELOperatorKind::CircleMerged:
    case KELOperatorKind::CircleMergedWire: {
      // Beside a box, or merged on its top face (a disc, or a wire whose
      // loop the face closing fills).
      KELZEBBody* box = ioModel.AddBox(0.0, 0.0, 0.0, 2.0);
      KELZEBGeoCreateCircle* circle = KELZEBGeoCreateCircle::Create(container, topData);
      if (iKind == KELOperatorKind::CircleArc) {
        circle->SetType(KELZEBCircleThroughThreePoints);
        circle->SetPoint1(KELMathPoint(5.0, 0.0, 0.0));
        circle->SetPoint2(KELMathPoint(3.0, 0.0, 0.0));
        circle->SetPoint3(KELMathPoint(4.0, 1.0, 0.0));
      } else {
        const bool merged = iKind == KELOperatorKind::CircleMerged || iKind == KELOperatorKind::CircleMergedWire;
        circle->SetCenter(merged ? KELMathPoint(1.0, 1.0, 2.0) : KELMathPoint(5.0, 0.0, 0.0));
        circle->SetNormal(KELMathVector(0.0, 0.0, 1.0));
        circle->SetRadius(0.5);
        circle->SetSurfacic(iKind != KELOperatorKind::CircleWire && iKind != KELOperatorKind::CircleMergedWire);
        if (merged) {
          KELListPtrKELZEBBody bodies;
          bodies.Append(box);
          circle->SetBodiesToMerge(bodies);
        }
      }
      oOperator.reset(circle);
      break;
    }
    case KELOperatorKind::CreateVertex:
    case KELOperatorKind::CreateVertexOnSupport: {
      // Alone beside a box, or projected on the box's top and merged into it.
      KELZEBBody* box = ioModel.AddBox(0.0, 0.0, 0.0, 1.0);
      KELZEBGeoCreateVertex* vertex = KELZEBGeoCreateVertex::Create(container, topData);
      KELMathPoint point(0.5, 0.25, iKind == KELOperatorKind::CreateVertex ? -3.0 : 4.0);
      vertex->SetPoint(point);
      if (iKind == KELOperatorKind::CreateVertexOnSupport) {
        vertex->SetSupportGeometry(box->FindGeometry(KELFixtures::CellAt(box->GetPYLBody(), 2, {0.5, 0.5, 1.0})));
        KELMathDirection down(0.0, 0.0, -1.0);
        vertex->SetSupportProjectionMode(true, &down);
      }
      oOperator.reset(vertex);
      break;
    }
    case KELOperatorKind::DeleteInComponent: {
      // A component listing a box, the strip and another box: the first
      // box goes whole, the strip loses its middle square and its second
      // piece joins the component.
      KELZEBComponent* component = KELZEBComponent::Create(container);
      container->AddSystem(component, 0);
      component->Release();
      KELBody* strip = KELFixtures::MakeStripOfSquares(container->GetImplicitGeoFactory(), 3);
      KELZEBBody* first = ioModel.AddBox(5.0, 0.0, 0.0, 1.0);
      KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(container, strip, nullptr, nullptr, nullptr);
      KELZEBBody* last = ioModel.AddBox(8.0, 0.0, 0.0, 1.0);
      for (KELZEBBody* listed : {first, body, last}) {
        listed->AddRef();
        listed->RemoveFromSystemChain();
        component->AddSystem(listed, 0);
        listed->Release();
      }
      KELZEBGeoDelete* remover = KELZEBGeoDelete::Create(container, topData);
      remover->AddBody(first);
      remover->AddCell(body->FindGeometry(KELFixtures::CellAt(strip, 2, {1.5, 0.5, 0.0})));
      remover->GetDeleteExt()->SetIsConnexityToBeChecked(1);
      oOperator.reset(remover);
      break;
    }
    case KELOperatorKind::DeleteCellFromFile: {
      // The strip's middle square erased and the strip split, the strip
      // in the root factory as in a model read from a file.
      KELBody* strip = KELFixtures::MakeStripOfSquares(container->GetGeoFactory(), 3);
      KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(container, strip, nullptr, nullptr, nullptr);
      KELZEBGeoDelete* remover = KELZEBGeoDelete::Create(container, topData);
      remover->AddCell(body->FindGeometry(KELFixtures::CellAt(strip, 2, {1.5, 0.5, 0.0})));
      remover->GetDeleteExt()->SetIsConnexityToBeChecked(1);
      oOperator.reset(remover);
      break;
    }
    case KELOperatorKind::DeleteCellHeldByARelation: {
      // The strip's middle square fixed by a relation of the container:
      // the relation leads to the square that goes.
      KELBody* strip = KELFixtures::MakeStripOfSquares(container->GetImplicitGeoFactory(), 3);
      KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(container, strip, nullptr, nullptr, nullptr);
      KELZEBGeometry* middle = body->FindGeometry(KELFixtures::CellAt(strip, 2, {1.5, 0.5, 0.0}));
      KELZEBFix* fix = KELZEBFix::Create(container);
      fix->AddHandle(middle, 1);
      container->AddRelation(fix);
      fix->Release();
      KELZEBGeoDelete* remover = KELZEBGeoDelete::Create(container, topData);
      remover->AddCell(middle);
      remover->GetDeleteExt()->SetIsConnexityToBeChecked(1);
      oOperator.reset(remover);
      break;
    }
    case KELOperatorKind::InvertNormal:
    case KELOperatorKind::LoopPointProjection: {
      // The shell of a box's top face turned over, or a point beside the
      // face projected on its border.
      KELZEBBody* box = ioModel.AddBox(0.0, 0.0, 0.0, 1.0);
      KELZEBGeometry* top = box->FindGeometry(KELFixtures::CellAt(box->GetPYLBody(), 2, {0.5, 0.5, 1.0}));
      if (iKind == KELOperatorKind::InvertNormal) {
        KELZEBGeoInvertNormal* invert = KELZEBGeoInvertNormal::Create(container, topData);
        invert->AddCell(top);
        oOperator.reset(invert);
      } else {
        KELZEBGeoLoopPointProjection* projection = KELZEBGeoLoopPointProjection::Create(container, topData);
        projection->SetCellForBoundaryProjection(top);
        KELMathPoint point(0.5, -1.0, 1.0);
        projection->SetPointToProject(point);
        oOperator.reset(projection);
      }
      break;
    }
    case KELOperatorKind::Update: {
      // A box whose height dimension was changed from 1 to 1.5.
      KELZEBBody* box = ioModel.AddBox(0.0, 0.0, 0.0, 1.0);
      KELZEBGeometry* top = box->FindGeometry(KELFixtures::CellAt(box->GetPYLBody(), 2, {0.5, 0.5, 1.0}));
      KELZEBGeometry* bottom = box->FindGeometry(KELFixtures::CellAt(box->GetPYLBody(), 2, {0.5, 0.5, 0.0}));
      KELZEBComponent* values = KELZEBComponent::Create(container);
      container->AddSystem(values, 0);
      values->Release();
      KELZEBDouble* value = KELZEBDouble::Create(container);
      value->SetValue(1.5);
      values->AddAtomW(value, nullptr);
      value->Release();
      KELZEBDistance* distance = KELZEBDistance::Create(container);
      distance->AddHandle(top, 0);
      distance->AddHandle(bottom, 0);
      distance->AddHandle(value, 1);
      container->AddRelation(distance);
      distance->Release();
      KELZEBFix* fix = KELZEBFix::Create(container);
      fix->AddHandle(bottom, 0);
      container->AddRelation(fix);
      fix->Release();
      KELZEBGeoUpdate* update = KELZEBGeoUpdate::Create(container, topData);
      update->SetCollisionTestMode(true);
      oOperator.reset(update);
      break;
    }
    case KELOperatorKind::CreateEdge:
    case KELOperatorKind::CreateEdgeWithMerge:
    case KELOperatorKind::CreateEdgeWithFaces: {
      // The diagonal of a box's top; a box corner joined to a lone vertex,
      // whose bodies merge first; the edge that closes a wire's triangle.
      KELZEBGeoCreateEdge* edge = KELZEBGeoCreateEdge::Create(container, topData);
      KELGeoFactory* implicit = container->GetImplicitGeoFactory();
      if (iKind == KELOperatorKind::CreateEdgeWithFaces) {
        KELBody* wire = KELFixtures::MakeTwoEdgeWire(implicit);
        KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(container, wire, nullptr, nullptr, nullptr);
        edge->SetStartVertex(body->FindGeometry(KELFixtures::CellAt(wire, 0, {1.0, 1.0, 0.0})));
        edge->SetEndVertex(body->FindGeometry(KELFixtures::CellAt(wire, 0, {0.0, 0.0, 0.0})));
        edge->SetAutomaticFaceCreationMode(true, nullptr);
      } else {
        KELZEBBody* box = ioModel.AddBox(0.0, 0.0, 0.0, 1.0);
        if (iKind == KELOperatorKind::CreateEdge) {
          edge->SetStartVertex(box->FindGeometry(KELFixtures::CellAt(box->GetPYLBody(), 0, {0.0, 0.0, 1.0})));
          edge->SetEndVertex(box->FindGeometry(KELFixtures::CellAt(box->GetPYLBody(), 0, {1.0, 1.0, 1.0})));
        } else {
          KELBody* point = KELFixtures::MakePointBody(implicit, 3.0, 0.0, 0.0);
          KELZEBBody* lone = KELZEBGeoUtilities::CreateZEBBody(container, point, nullptr, nullptr, nullptr);
          edge->SetStartVertex(box->FindGeometry(KELFixtures::CellAt(box->GetPYLBody(), 0, {1.0, 0.0, 0.0})));
          edge->SetEndVertex(lone->FindGeometry(KELFixtures::CellAt(point, 0, {3.0, 0.0, 0.0})));
        }
      }
      oOperator.reset(edge);
      break;
    }
    case KELOperatorKind::CreateEdgeOnFace: {
      // A quarter turn up a cylinder's flank from its seam.
      KELBody* made = KELFixtures::MakeCylinderOfRadius5(container->GetImplicitGeoFactory());
      KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(container, made, nullptr, nullptr, nullptr);
      KELZEBGeoCreateEdge* edge = KELZEBGeoCreateEdge::Create(container, topData);
      edge->SetStartVertex(body->FindGeometry(KELFixtures::CellAt(made, 0, {5.0, 0.0, 0.0})));
      edge->SetEndVertex(body->FindGeometry(KELFixtures::CellAt(made, 0, {0.0, 5.0, 10.0})));
      edge->SetSupportFace(body->FindGeometry(KELFixtures::CellAt(made, 2, {2.5, 0.0, 7.5})));
      oOperator.reset(edge);
      break;
    }
    case KELOperatorKind::CreateRectangle: {
      // A rectangle inside a box's top face, merged into the box.
      KELZEBBody* box = ioModel.AddBox(0.0, 0.0, 0.0, 1.0);
      KELZEBGeoCreateRectangle* rectangle = KELZEBGeoCreateRectangle::Create(container, topData);
      KELMathPoint start(0.25, 0.25, 1.0), end(0.75, 0.5, 1.0);
      KELMathVector along(1.0, 0.0, 0.0);
      rectangle->SetStartPoint(start, box->FindGeometry(KELFixtures::CellAt(box->GetPYLBody(), 2, {0.5, 0.5, 1.0})));
      rectangle->SetEndPoint(end, nullptr);
      rectangle->SetVector(along);
      oOperator.reset(rectangle);
      break;
    }
    case KELOperatorKind::OffsetInward:
    case KELOperatorKind::OffsetOutward:
    case KELOperatorKind::OffsetTwoFaces:
    case KELOperatorKind::OffsetKeep:
    case KELOperatorKind::OffsetCancel: {
      // The top of a box offset once, or in an interaction of two passes
      // and a last run that keeps or cancels.
      KELZEBBody* box = ioModel.AddBox(0.0, 0.0, 0.0, 2.0);
      KELZEBGeoOffset* offset = KELZEBGeoOffset::Create(container, topData);
      offset->AddCellForBoundaryOffset(box->FindGeometry(KELFixtures::CellAt(box->GetPYLBody(), 2, {1.0, 1.0, 2.0})));
      if (iKind == KELOperatorKind::OffsetTwoFaces)
        offset->AddCellForBoundaryOffset(box->FindGeometry(KELFixtures::CellAt(box->GetPYLBody(), 2, {1.0, 0.0, 1.0})));
      double value = iKind == KELOperatorKind::OffsetOutward ? -0.5 : 0.5;
      offset->SetOffsetValue(value);
      oOperator.reset(offset);
      if (iKind != KELOperatorKind::OffsetKeep && iKind != KELOperatorKind::OffsetCancel) break;
      const unsigned char keep = iKind == KELOperatorKind::OffsetKeep ? 1 : 0;
      // The host ends the interaction with its last run whatever a pass
      // answered; a kept pass 1 stays when pass 2 made nothing.
      return [offset, keep] {
        HRESULT first = E_FAIL, second = E_FAIL;
        try {
          first = offset->RunSafe();
          double more = 0.25;
          offset->SetOffsetValue(more);
          second = offset->RunSafe();
        } catch (...) {
          offset->SetLastRunMode(1, keep);
          offset->RunSafe();
          throw;
        }
        offset->SetLastRunMode(1, keep);
        const HRESULT last = offset->RunSafe();
        return first != S_OK ? first : second != S_OK ? second : last;
      };
    }
    case KELOperatorKind::OffsetCylinder: {
      // A quarter-cylinder patch offset inward, through its development.
      KELBody* patch = KELFixtures::MakeCylinderPatch(container->GetImplicitGeoFactory(), 2.0, 2.0, 0.0, 1.5);
      KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(container, patch, nullptr, nullptr, nullptr);
      KELZEBGeoOffset* offset = KELZEBGeoOffset::Create(container, topData);
      std::vector<KELCell*> faces;
      patch->GetAllCells(2, faces);
      offset->AddCellForBoundaryOffset(body->FindGeometry(faces[0]));
      double value = 0.5;
      offset->SetOffsetValue(value);
      oOperator.reset(offset);
      break;
    }
    case KELOperatorKind::SplineWire:
    case KELOperatorKind::SplinePlanarClosed:
    case KELOperatorKind::SplineMerged:
      break;
    case KELOperatorKind::ConstraintProvider: {
      // Two opposite faces of a box: the run only measures.
      KELZEBBody* box = ioModel.AddBox(0.0, 0.0, 0.0, 1.0);
      KELListPtrKELZEBGeometry faces;
      faces.Append(box->FindGeometry(KELFixtures::CellAt(box->GetPYLBody(), 2, {0.0, 0.5, 0.5})));
      faces.Append(box->FindGeometry(KELFixtures::CellAt(box->GetPYLBody(), 2, {1.0, 0.5, 0.5})));
      KELZEBGeoConstraintProvider* provider = KELZEBGeoConstraintProvider::Create(container, topData);
      provider->SetGeometries(faces);
      oOperator.reset(provider);
      break;
    }
    case KELOperatorKind::CreateInstance: {
      // The part placed a third time in the root, 30 along x.
      ioModel.AddStructure();
      KELZEBGeoCreateInstance* creation = KELZEBGeoCreateInstance::Create(ioModel._Path, topData);
      oOperator.reset(creation);
      KELMathTransformation move(KELMathVector(30.0, 0.0, 0.0));
      EXPECT_EQ(creation->SetReferenceToInstanciate(ioModel._Instance->GetZEBReference()), S_OK);
      EXPECT_EQ(creation->SetTargetReference(ioModel._Instance->GetOwnerReference()), S_OK);
      EXPECT_EQ(creation->SetTransformation(move), S_OK);
      break;
    }
    case KELOperatorKind::MakeReferenceWithCopies: {
      // Two boxes of the root gathered: copied into a new reference.
      ioModel.AddStructure();
      KELZEBGeoMakeReference* making = KELZEBGeoMakeReference::Create(ioModel._Path, topData);
      oOperator.reset(making);
      EXPECT_EQ(making->AddGeoRep(ioModel.AddBox(0.0, 0.0, 0.0, 1.0)), S_OK);
      EXPECT_EQ(making->AddGeoRep(ioModel.AddBox(3.0, 0.0, 0.0, 1.0)), S_OK);
      break;
    }
    case KELOperatorKind::MakeReferenceOfAWholeReference: {
      // The whole model of the part (one box) and an instance of the root
      // gathered from the root: the part's container goes to the new
      // reference, nothing is copied.
      ioModel.AddStructure();
      KELZEBReference* part = ioModel._Instance->GetZEBReference();
      KELZEBGeoContainer* model = KELZEBGeoContainer::CreateContainer(part);
      part->SetDataContainer(model);
      model->Release();
      KELBody* box = model->GetImplicitGeoFactory()->CreateBody();
      KELFixtures::AddBox(box, 0.0, 0.0, 0.0, 1.0);
      box->Completed();
      KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(model, box, nullptr, nullptr, nullptr);
      KELZEBInstancePath* path = KELZEBInstancePath::Create(ioModel._Structure);
      path->AddInstance(ioModel._Instance);
      KELZEBGeoMakeReference* making = KELZEBGeoMakeReference::Create(path, topData);
      path->Release();
      oOperator.reset(making);
      EXPECT_EQ(making->AddGeoRep(body), S_OK);
      break;
    }
    case KELOperatorKind::CreateGeoMesh: {
      // A mesh on a path into the part, which has no model yet: the mesh
      // wrapped into a reference of its own.
      ioModel.AddStructure();
      KELZEBInstancePath* into = KELZEBInstancePath::Create(ioModel._Structure);
      into->AddInstance(ioModel._Instance);
      KELZEBGeoCreateGeoMesh* creation = KELZEBGeoCreateGeoMesh::Create(into, topData);
      into->Release();
      oOperator.reset(creation);
      KELUnicodeString path("m.obj");
      creation->SetLocalPath(path);
      break;
    }
    case KELOperatorKind::ExtractWholeBody:
    case KELOperatorKind::ExtractFace:
    case KELOperatorKind::ExtractPaths: {
      // A box taken whole beside the top face of another, the top face
      // alone, or the face with the root's path: the face is cut out as a
      // copy the data owns, which the operator releases with the data.
      KELZEBBody* box = ioModel.AddBox(0.0, 0.0, 0.0, 1.0);
      KELListPtrKELZEBObject objects;
      objects.Append(box->FindGeometry(KELFixtures::CellAt(box->GetPYLBody(), 2, {0.5, 0.5, 1.0})));
      if (iKind == KELOperatorKind::ExtractWholeBody) objects.Append(ioModel.AddBox(3.0, 0.0, 0.0, 1.0));
      if (iKind == KELOperatorKind::ExtractPaths) {
        ioModel.AddStructure();
        objects.Append(ioModel._Path);
      }
      KELZEBGeoExtract* extract = KELZEBGeoExtract::Create(container, topData);
      extract->SetObjectList(objects);
      oOperator.reset(extract);
      break;
    }
  }
  if (iKind == KELOperatorKind::SplineWire || iKind == KELOperatorKind::SplinePlanarClosed ||
      iKind == KELOperatorKind::SplineMerged) {
    // A space curve, a closed flat one with its face, or an open flat one
    // from a box's top side back to it, merged and closed by a face. The
    // points are given in the run, so that the preview the edits make is
    // not among what the factories held before it.
    KELZEBBody* box = ioModel.AddBox(0.0, 0.0, 0.0, 2.0);
    auto* spline = KELZEBGeoCreateSpline::Create(container, topData);
    oOperator.reset(spline);
    std::vector<KELMathPoint> points;
    if (iKind == KELOperatorKind::SplineWire) points = {{5, 0, 0}, {6, 1, 0}, {7, 0, 1}, {8, 1, 1}};
    if (iKind == KELOperatorKind::SplinePlanarClosed) points = {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}};
    if (iKind == KELOperatorKind::SplineMerged) points = {{0.5, 0, 2}, {1, -1, 2}, {1.5, 0, 2}};
    return [spline, points, iKind, box] {
      spline->SetSurfacic(iKind != KELOperatorKind::SplineWire);
      for (const KELMathPoint& p : points) {
        const double xyz[3] = {p.GetX(), p.GetY(), p.GetZ()};
        spline->AddPoint(xyz, nullptr);
      }
      if (iKind == KELOperatorKind::SplinePlanarClosed) spline->CloseSpline(0);
      if (iKind == KELOperatorKind::SplineMerged) {
        KELListPtrKELZEBBody bodies;
        bodies.Append(box);
        spline->SetBodiesToMerge(bodies);
      }
      return spline->RunSafe();
    };
  }
  KELZEBGeoOperator* op = oOperator.get();
  return [op] { return op->RunSafe(); };
}

// The operators whose input this file builds, registered as rows of the
// table. A split changes nothing: it only makes the sketch of the model; a
// projection and the constraint provider only measure; an instance creation,
// a reference made of a whole one and a mesh wrapped into one are one edit of
// the structure: those take one counted step at least, the others two.
const bool kLandedRowsRegistered = [] {
  using K = KELOperatorKind;
  auto among = [](K iKind, std::initializer_list<K> iKinds) {
    return std::find(iKinds.begin(), iKinds.end(), iKind) != iKinds.end();
  };
  for (int k = 0; k <= static_cast<int>(K::ExtractPaths); ++k) {
    const auto kind = static_cast<K>(k);
    KELInjectionRow row;
    row._Name = NameOf(kind);
    row._Prepare = [kind](KELInjectionModel& ioModel, std::unique_ptr<KELZEBGeoOperator>& oOperator) {
      return Prepare(kind, ioModel, oOperator);
    };
    row._MinSteps = among(kind, {K::MergeSplit, K::LoopPointProjection, K::ConstraintProvider, K::CreateInstance,
                                 K::MakeReferenceOfAWholeReference, K::CreateGeoMesh})
                        ? 1
                        : 2;
    row._KeepsChanges = KeepsChanges(kind);
    row._Recovered = RecoveredResult(kind);
    // Deletes also run without the bridge; three of their forms only so.
    const bool withoutBridgeOnly = among(kind, {K::DeleteInComponent, K::DeleteCellFromFile, K::DeleteCellHeldByARelation});
    row._WithBridge = !withoutBridgeOnly;
    row._WithoutBridge = withoutBridgeOnly || among(kind, {K::DeleteBody, K::DeleteCell, K::DeleteInstance});
    KELAddInjectionRow(std::move(row));
  }
  return true;
}();


// Runs the operator, answering whether the foreign error came out.
bool RunCatchingForeign(const KELRun& iRun, HRESULT& oResult) {
  oResult = E_FAIL;
  try {
    oResult = iRun();
  } catch (KELSeamForeignError&) {
    return true;
  }
  return false;
}

// How many counted steps a successful run takes.
int CountSteps(const KELInjectionRow& iRow, bool iBridge = true) {
  KELInjectionModel model(iBridge);
  std::unique_ptr<KELZEBGeoOperator> op;
  const KELRun run = iRow._Prepare(model, op);
  KELFailureSeamGuard counting(0, KELSeamFailure::Result);
  EXPECT_EQ(run(), S_OK);
  return KELFailureSeam::GetCount();
}

// The rows run with the undo bridge on, or off.
std::vector<std::size_t> RowsRun(bool iBridge) {
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < KELInjectionRows().size(); ++i)
    if (iBridge ? KELInjectionRows()[i]._WithBridge : KELInjectionRows()[i]._WithoutBridge) rows.push_back(i);
  return rows;
}

// Operator, how the step fails, and whether the run protocol's leak
// detection is on (markers in both factories) or off (the operators clean
// up on their own).
class FailureInjectionTest : public ::testing::TestWithParam<std::tuple<std::size_t, KELSeamFailure, bool>> {};

TEST_P(FailureInjectionTest, AFailedStepLeavesTheModelAsItWas) {
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "this build has no failure-injection seam";
  const auto [index, failure, detection] = GetParam();
  const KELInjectionRow& row = KELInjectionRows()[index];
  const char* name = row._Name.c_str();
  KELZEBSysSwitchGuard leaks(KELZEBSwitch::OLKDetection, detection ? 1 : 0);
  KELPYLOutputCapture quiet;
  KELPYLnullCounter soft;
  const int steps = CountSteps(row);
  ASSERT_GE(steps, row._MinSteps) << "the run calls the modeller and updates the model";
  const std::vector<KELBodyCells>& whole = row._Recovered;
  int failed = 0, keptThenUndone = 0, recoveredRuns = 0;
  for (int step = 1; step <= steps; ++step) {
    SCOPED_TRACE(testing::Message() << name << " step " << step << "/" << steps << " " << KELNameOf(failure));
    KELInjectionModel model;
    std::unique_ptr<KELZEBGeoOperator> op;
    const KELRun run = row._Prepare(model, op);
    // The host's undo point: where its undo takes a run that kept changes.
    ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
    const std::vector<unsigned char> before = KELContainerBytes(model._Container);
    const std::vector<KELZEBObject*> structureBefore = model.Structure();
    const auto rootBefore = KELFactoryObjects(model._Factory);
    const auto implicitBefore = KELFactoryObjects(model._Container->GetImplicitGeoFactory());
    const int undoBefore = KELFnbSessionUndo::GetNbUndoSteps();
    const KELZEBSysUndoRedoMemento* lastAction = KELZEBSysUndoRedoFnb::GetCurrentMemento();
    const int redoBefore = KELFnbSessionUndo::GetNbRedoSteps();
    HRESULT result = S_OK;
    bool foreign = false;
    {
      KELFailureSeamGuard seam(step, failure);
      foreign = RunCatchingForeign(run, result);
      EXPECT_TRUE(KELFailureSeam::HasFired());
    }
    EXPECT_EQ(foreign, failure == KELSeamFailure::Foreign) << "a foreign error passes the run untouched";
    EXPECT_EQ(KELZEBGeoOperator::_CallRecursivityLevel, 0);
    if (!foreign && result != S_OK) ++failed;
    const bool recovered = !foreign && result == S_OK && !whole.empty();
    // A failure is never reported as success (a move out of the model's
    // box is the transformation's way of saying it), unless the run made
    // its whole result the other way.
    if (!foreign) {
      EXPECT_TRUE(result != S_OK || op->GetOutOfScaleFailure() || recovered) << "the failed run answered success";
    }
    if (recovered) {
      // The whole result, sound, in one action the host's undo takes back.
      ++recoveredRuns;
      EXPECT_EQ(BodyCells(model), whole) << "the recovered run answered success without its whole result";
      ExpectRecoveredOutputs(row, op.get());
      KELExpectValidModel(model);
      EXPECT_NE(KELZEBSysUndoRedoFnb::GetCurrentMemento(), lastAction) << "the recovered run recorded no action";
    }
    op.reset();
    if (recovered) {
      ASSERT_EQ(KELZEBSysUndoRedoFnb::UndoAction(), S_OK);
    } else if (row._KeepsChanges && KELContainerBytes(model._Container) != before) {
      // The run kept what it moved before the failure: the host's undo
      // takes it back.
      ++keptThenUndone;
      ASSERT_EQ(KELZEBSysUndoRedoFnb::UndoAction(), S_OK);
    } else {
      EXPECT_EQ(KELZEBSysUndoRedoFnb::GetCurrentMemento(), lastAction) << "the failed run recorded an action";
    }
    EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), undoBefore) << "the failed run left an undo step";
    EXPECT_EQ(KELFnbSessionUndo::GetNbRedoSteps(), redoBefore);
    EXPECT_TRUE(KELContainerBytes(model._Container) == before) << "the container's stream changed";
    EXPECT_EQ(model.Structure(), structureBefore) << "the product structure changed";
    EXPECT_EQ(KELObjectsDifference(KELFactoryObjects(model._Factory), rootBefore), "") << "the root factory gained or lost objects";
    EXPECT_EQ(KELObjectsDifference(KELFactoryObjects(model._Container->GetImplicitGeoFactory()), implicitBefore), "")
        << "the implicit factory gained or lost objects";
    KELExpectValidModel(model);
  }
  std::printf("failure injection: %-15s %2d steps  %-8s  leak detection %-3s  %s (%d answered failure, %d undone "
              "by the host, %d recovered)\n",
              name, steps, KELNameOf(failure), detection ? "on" : "off", HasFailure() ? "FAILING" : "all passing",
              failed, keptThenUndone, recoveredRuns);
}

// A merge run inside another operator's run has no run protocol of its own
// to clean up after it: a boolean that fails once it made its result leaves
// nothing behind by itself.
TEST(FailureInjectionNestedTest, AFailedBooleanInANestedMergeCleansUpAfterItself) {
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "this build has no failure-injection seam";
  constexpr int KELBooleanRunStep = 2;  // after the boolean was made
  for (KELSeamFailure failure : {KELSeamFailure::KELError, KELSeamFailure::Result}) {
    SCOPED_TRACE(KELNameOf(failure));
    KELPYLOutputCapture quiet;
    KELInjectionModel model;
    std::unique_ptr<KELZEBGeoOperator> op;
    Prepare(KELOperatorKind::Merge, model, op);
    const auto before = KELFactoryObjects(model._Container->GetImplicitGeoFactory());
    struct KELNested {
      KELNested() { ++KELZEBGeoOperator::_CallRecursivityLevel; }
      ~KELNested() { --KELZEBGeoOperator::_CallRecursivityLevel; }
    } nested;
    {
      KELFailureSeamGuard seam(KELBooleanRunStep, failure);
      EXPECT_NE(KELZEBGeoOperatorExt::RunNoThrow(op.get()), S_OK);
      EXPECT_TRUE(KELFailureSeam::HasFired());
    }
    EXPECT_EQ(KELObjectsDifference(KELFactoryObjects(model._Container->GetImplicitGeoFactory()), before), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryOperatorStepAndError, FailureInjectionTest,
    ::testing::Combine(::testing::ValuesIn(RowsRun(true)),
                       ::testing::Values(KELSeamFailure::KELError, KELSeamFailure::Foreign, KELSeamFailure::Result),
                       ::testing::Bool()),
    [](const testing::TestParamInfo<FailureInjectionTest::ParamType>& iInfo) {
      return KELInjectionRows()[std::get<0>(iInfo.param)]._Name + "_" + KELNameOf(std::get<1>(iInfo.param)) +
             (std::get<2>(iInfo.param) ? "_LeakDetection" : "");
    });

// Without the undo bridge nothing takes a failed delete back but the
// delete itself: the model's bytes and both factories as they were.
class FailureWithoutBridgeTest : public ::testing::TestWithParam<std::tuple<std::size_t, KELSeamFailure>> {};



TEST_P(FailureWithoutBridgeTest, AFailedStepLeavesTheModelAsItWas) {
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "this build has no failure-injection seam";
  const auto [index, failure] = GetParam();
  const KELInjectionRow& row = KELInjectionRows()[index];
  KELPYLOutputCapture quiet;
  KELPYLnullCounter soft;
  const int steps = CountSteps(row, false);
  ASSERT_GE(steps, row._MinSteps) << "the run calls the modeller and updates the model";
  for (int step = 1; step <= steps; ++step) {
    SCOPED_TRACE(testing::Message() << row._Name << " step " << step << "/" << steps << " " << KELNameOf(failure));
    KELInjectionModel model(false);
    std::unique_ptr<KELZEBGeoOperator> op;
    const KELRun run = row._Prepare(model, op);
    const std::vector<unsigned char> before = KELContainerBytes(model._Container);
    const std::vector<KELZEBObject*> structureBefore = model.Structure();
    const auto rootBefore = KELFactoryObjects(model._Factory);
    const auto implicitBefore = KELFactoryObjects(model._Container->GetImplicitGeoFactory());
    const int tagsBefore = model._Container->GetTagCounter();
    // Relations are no part of the container's stream: compared as such.
    auto relations = [&model] {
      std::vector<std::pair<KELZEBRelation*, std::vector<KELZEBHandle*>>> listed;
      for (int r = 1; r <= model._Container->GetNbRelations(); ++r) {
        KELZEBRelation* relation = model._Container->GetRelation(r);
        std::vector<KELZEBHandle*> handles;
        for (int h = 1; h <= relation->GetNbHandles(); ++h) handles.push_back(relation->GetHandle(h));
        listed.emplace_back(relation, handles);
      }
      return listed;
    };
    const auto relationsBefore = relations();
    HRESULT result = S_OK;
    bool foreign = false;
    {
      KELFailureSeamGuard seam(step, failure);
      foreign = RunCatchingForeign(run, result);
      EXPECT_TRUE(KELFailureSeam::HasFired());
    }
    EXPECT_EQ(foreign, failure == KELSeamFailure::Foreign);
    EXPECT_EQ(model._Container->GetTagCounter(), tagsBefore) << "tags the failed run handed out stay taken";
    EXPECT_EQ(relations(), relationsBefore) << "a relation lost its place or its handles";
    if (!foreign) {
      EXPECT_NE(result, S_OK) << "the failed run answered success";
    }
    op.reset();
    EXPECT_TRUE(KELContainerBytes(model._Container) == before) << "the container's stream changed";
    EXPECT_EQ(model.Structure(), structureBefore) << "the product structure changed";
    EXPECT_EQ(KELObjectsDifference(KELFactoryObjects(model._Factory), rootBefore), "")
        << "the root factory gained or lost objects";
    EXPECT_EQ(KELObjectsDifference(KELFactoryObjects(model._Container->GetImplicitGeoFactory()), implicitBefore), "")
        << "the implicit factory gained or lost objects";
    KELExpectValidModel(model);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryDeleteStepAndError, FailureWithoutBridgeTest,
    ::testing::Combine(::testing::ValuesIn(RowsRun(false)),
                       ::testing::Values(KELSeamFailure::KELError, KELSeamFailure::Foreign, KELSeamFailure::Result)),
    [](const testing::TestParamInfo<FailureWithoutBridgeTest::ParamType>& iInfo) {
      return KELInjectionRows()[std::get<0>(iInfo.param)]._Name + "_" + KELNameOf(std::get<1>(iInfo.param));
    });

}  // namespace

namespace {
// Rows come from static initialisers of several files: the table is made on
// first use, before any of them adds to it.
std::vector<KELInjectionRow>& RegisteredRows() {
  static std::vector<KELInjectionRow> rows;
  return rows;
}
}  // namespace

bool KELAddInjectionRow(KELInjectionRow iRow) {
  RegisteredRows().push_back(std::move(iRow));
  return true;
}

const std::vector<KELInjectionRow>& KELInjectionRows() { return RegisteredRows(); }
