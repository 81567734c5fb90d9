// The services of the creation base that several creations share: the
// model update with its scale check, the faces on closed loops and the merge
// of input bodies, called through a creation that does nothing itself.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELMathAxis.h"
#include "KELModellerFixtures.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELMathStreamImpl.h"
#include "KELPYLStream.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateSystemExt.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeometry.h"
#include "KELZEBStreamUtilities.h"
#include "KELZEBLog.h"

namespace {

// A creation whose own work is nothing: it hands the base's services out.
class KELTestCreation : public KELZEBGeoCreateSystemExt {
 public:
  KELTestCreation(KELZEBGeoContainer* iContainer, KELTopData* iTopData) : KELZEBGeoCreateSystemExt(iContainer, iTopData) {}
  // The tests call the base's services directly and start no run, so the empty operator with its
  // answer 0 is never reached from here.
  int RunSystemOperator() override { return 0; }
  using KELZEBGeoCreateSystemExt::CreateFacesOnClosedLoops;
  using KELZEBGeoCreateSystemExt::InitializeLog;
  using KELZEBGeoCreateSystemExt::MergeInputBodies;
  using KELZEBGeoCreateSystemExt::SetResultSystem;
  using KELZEBGeoCreateSystemExt::UpdateZEBWithScaleCheck;
};

// Lets a unique_ptr end a creation through Release instead of delete. The fixture's creation and
// the one built on the reloaded container both rely on it.
struct KELReleaser {
  void operator()(KELTestCreation* iCreation) const { iCreation->Release(); }
};

// The model geometries of a body of one dimension, in atom order.
KELListPtrKELZEBGeometry GeometriesOf(KELZEBBody* iBody, int iDimension) {
  KELListPtrKELZEBGeometry geometries;
  // The walk starts from null and hands each atom back to get the next one, until null comes back.
  for (KELZEBAtom* a = iBody->GetNextAtom(nullptr, ZEBGeometryType); a; a = iBody->GetNextAtom(a, ZEBGeometryType)) {
    KELZEBGeometry* geometry = static_cast<KELZEBGeometry*>(a);
    // An atom may carry no cell, so that is tested before its dimension is asked. Dimension 0
    // gives the vertices and 1 the edges; the resulting list is indexed from 1.
    if (geometry->GetPYLCell() && geometry->GetPYLCell()->GetDimension() == iDimension) geometries.Append(geometry);
  }
  return geometries;
}

// Each test gets its own container and its own creation with an open log. The services take that
// log, either as an argument or from the creation itself, so bodies released by one call are still
// known to the next call within the same test.
class ZEBGeoCreateSystemServicesTest : public ::testing::Test {
 protected:
  // The order matters: the top data is made from the configuration, and the creation keeps working
  // with the address of the _TopData member, which therefore has to be filled first. The log is
  // opened last, on the finished creation, because tests pass GetLog() straight to the services.
  void SetUp() override {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    _Implicit = _Container->GetImplicitGeoFactory();
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
    _Creation.reset(new KELTestCreation(_Container, &_TopData));
    _Creation->InitializeLog();
  }
  void TearDown() override {
    // The creation was built on the container and the top data, so it goes before either of them
    // is let go.
    _Creation.reset();
    _Configuration->Release();
    _Container->Release();
  }
  KELZEBBody* Model(KELBody* iBody) {
    return KELZEBGeoUtilities::CreateZEBBody(_Container, iBody, nullptr, nullptr, nullptr);
  }
  // The box runs from the corner (iX, iY, iZ) over iSize along each axis: Box(1, 0, 0, 1) spans x
  // from 1 to 2. It is completed before the model body is made on it.
  KELZEBBody* Box(double iX, double iY, double iZ, double iSize) {
    KELBody* box = _Implicit->CreateBody();
    KELFixtures::AddBox(box, iX, iY, iZ, iSize);
    box->Completed();
    return Model(box);
  }

  KELZEBGeoContainer* _Container = nullptr;
  KELGeoFactory* _Implicit = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  std::unique_ptr<KELTestCreation, KELReleaser> _Creation;
};

TEST_F(ZEBGeoCreateSystemServicesTest, TheScaleCheckLetsInOnlyBodiesInTheModelsBox) {
  const double size = _Container->GetModelSize();
  KELBody* inside = _Implicit->CreateBody();
  KELFixtures::AddBox(inside, 1.0, 1.0, 1.0, 2.0);
  inside->Completed();
  KELZEBBody* body = nullptr;
  EXPECT_EQ(_Creation->UpdateZEBWithScaleCheck(_Creation->GetLog(), inside, body), 0);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetPYLBody(), inside);
  EXPECT_EQ(_Container->GetNbSystems(), 1);
  EXPECT_FALSE(_Creation->GetOutOfScaleFailure());

  KELBody* outside = _Implicit->CreateBody();
  // Starting at size - 1 with an edge of 2, the box ends at x = size + 1, one unit beyond the
  // model size, although its first corner still lies within it.
  KELFixtures::AddBox(outside, size - 1.0, 0.0, 0.0, 2.0);
  outside->Completed();
  // The tag is read before the call, because a refused body is taken out of the factory and its
  // pointer can't be used afterwards to recognise it.
  const int tag = outside->GetPersistentTag();
  KELZEBBody* none = nullptr;
  // 1 means refused and 0 accepted. A refusal leaves the output body null and raises the out of
  // scale flag, which was still false after the accepted body.
  EXPECT_EQ(_Creation->UpdateZEBWithScaleCheck(_Creation->GetLog(), outside, none), 1);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(_Container->GetNbSystems(), 1) << "the model is not touched";
  std::vector<KELIPYLObject*> objects;
  _Implicit->GetObjects(objects);
  for (KELIPYLObject* object : objects) EXPECT_NE(object->GetPersistentTag(), tag) << "the refused body left the factory";
  EXPECT_TRUE(_Creation->GetOutOfScaleFailure());

  KELPYLnullCounter soft;
  KELZEBBody* still = nullptr;
  // A null body answers 0 just like an accepted one, with one null report and no model body. A
  // caller therefore has to look at the output body as well as at the answer.
  EXPECT_EQ(_Creation->UpdateZEBWithScaleCheck(_Creation->GetLog(), nullptr, still), 0);
  EXPECT_EQ(soft.Count(), 1);
  EXPECT_EQ(still, nullptr);
}

TEST_F(ZEBGeoCreateSystemServicesTest, FacesComeOnlyOnTheLoopsTheEdgesClose) {
  KELPYLOutputCapture quiet;
  // No body or no edge: refused, nothing changed.
  KELZEBBody* wire = Model(KELFixtures::MakeTwoEdgeWire(_Implicit));
  ASSERT_NE(wire, nullptr);
  KELListPtrKELZEBGeometry none;
  // The body goes in by reference and may be replaced, so a second pointer is passed and wire
  // stays available for the comparisons below.
  KELZEBBody* body = wire;
  EXPECT_EQ(_Creation->CreateFacesOnClosedLoops(body, none, nullptr), E_FAIL);
  KELListPtrKELZEBGeometry edges = GeometriesOf(wire, 1);
  ASSERT_EQ(edges.Size(), 2);
  KELZEBBody* nobody = nullptr;
  EXPECT_EQ(_Creation->CreateFacesOnClosedLoops(nobody, edges, nullptr), E_FAIL);
  // Edges that close no loop: nothing is made.
  KELBody* before = wire->GetPYLBody();
  KELListPtrKELZEBGeometry faces;
  // Finding no closed loop is a success with an empty face list, unlike the missing inputs above,
  // which give E_FAIL. The body, its B-rep and the edge list all stay as they were.
  EXPECT_EQ(_Creation->CreateFacesOnClosedLoops(body, edges, &faces), S_OK);
  EXPECT_EQ(faces.Size(), 0);
  EXPECT_EQ(body, wire);
  EXPECT_EQ(wire->GetPYLBody(), before);
  EXPECT_EQ(edges.Size(), 2);

  // Two half circles close the circle: its disc is made in their body.
  KELZEBBody* circle = Model(KELFixtures::MakeSplitCircle(_Implicit, KELMathAxis(), 2.0));
  ASSERT_NE(circle, nullptr);
  KELListPtrKELZEBGeometry arcs = GeometriesOf(circle, 1);
  ASSERT_EQ(arcs.Size(), 2);
  KELZEBBody* target = circle;
  EXPECT_EQ(_Creation->CreateFacesOnClosedLoops(target, arcs, &faces), S_OK);
  EXPECT_EQ(target, circle);
  ASSERT_EQ(faces.Size(), 1);
  ASSERT_NE(faces[1], nullptr);
  EXPECT_EQ(faces[1]->GetBody(), circle);
  // One face on still two edges: the disc is bounded by the arcs already there, not by copies of
  // them.
  EXPECT_EQ(circle->GetPYLBody()->GetNbCells(2), 1);
  EXPECT_EQ(circle->GetPYLBody()->GetNbCells(1), 2);
  ASSERT_EQ(arcs.Size(), 2) << "the edges are followed into the body";
  for (int i = 1; i <= arcs.Size(); ++i) EXPECT_EQ(arcs[i]->GetBody(), circle);
  EXPECT_TRUE(KELZEBGeoIntUtilities::CheckCollisions(_Container->GetGeoFactory(), &_TopData, circle->GetPYLBody(),
                                                     nullptr));
}

TEST_F(ZEBGeoCreateSystemServicesTest, InputBodiesMergeIntoTheFirstAndTheirCellsAreFollowed) {
  KELPYLOutputCapture quiet;
  KELZEBBody* alone = Box(0.0, 0.0, 0.0, 1.0);
  KELListPtrKELZEBBody others;
  // Eight corners go in, yet the output list stays empty: with no other bodies there is no merge
  // and so nothing to follow.
  KELListPtrKELZEBGeometry in = GeometriesOf(alone, 0), out;
  KELBody* unchanged = alone->GetPYLBody();
  KELZEBBody* body = alone;
  EXPECT_EQ(_Creation->MergeInputBodies(body, others, in, out), S_OK);
  EXPECT_EQ(body, alone);
  EXPECT_EQ(alone->GetPYLBody(), unchanged);
  EXPECT_EQ(out.Size(), 0);

  // Three boxes in a row, each touching the next: one body, every corner of
  // the last one followed.
  KELZEBBody* second = Box(1.0, 0.0, 0.0, 1.0);
  KELZEBBody* third = Box(2.0, 0.0, 0.0, 1.0);
  others.Append(second);
  others.Append(third);
  // The corners to follow belong to alone, the body that doesn't survive the merge, so each must
  // be found again in the survivor.
  KELListPtrKELZEBGeometry corners = GeometriesOf(alone, 0);
  ASSERT_EQ(corners.Size(), 8);
  KELListPtrKELZEBGeometry followed;
  KELZEBBody* merged = alone;
  EXPECT_EQ(_Creation->MergeInputBodies(merged, others, corners, followed), S_OK);
  EXPECT_EQ(merged, second) << "the first of the others survives";
  EXPECT_EQ(_Container->GetNbSystems(), 1);
  // Touching boxes are joined but not fused into one solid: three volumes remain in the one body.
  EXPECT_EQ(merged->GetPYLBody()->GetNbCells(3), 3);
  EXPECT_EQ(followed.Size(), 8);
  for (int i = 1; i <= followed.Size(); ++i) EXPECT_EQ(followed[i]->GetBody(), merged);

  // The same inputs again, under the same log: the bodies it released are
  // passed over, and the survivor stays as it is.
  ASSERT_TRUE(_Creation->GetLog()->IsReleasedObject(third));
  KELBody* before = merged->GetPYLBody();
  KELListPtrKELZEBGeometry none, still;
  KELZEBBody* again = alone;
  EXPECT_EQ(_Creation->MergeInputBodies(again, others, none, still), S_OK);
  EXPECT_EQ(again, second);
  EXPECT_EQ(second->GetPYLBody(), before);
  EXPECT_EQ(_Container->GetNbSystems(), 1);
}

TEST_F(ZEBGeoCreateSystemServicesTest, OnlyABodyIsTheResultingBody) {
  EXPECT_EQ(_Creation->GetResultingZEBBody(), nullptr);
  KELZEBComponent* component = KELZEBComponent::Create(_Container);
  ASSERT_EQ(_Container->AddSystem(component, 0), 0);
  // The container holds the component from AddSystem on, so the local reference can be dropped and
  // the pointer still used.
  component->Release();
  _Creation->SetResultSystem(component);
  EXPECT_EQ(_Creation->GetResultSystem(), component);
  // Any system can be stored as the result, but the body getter answers null when that system is a
  // component.
  EXPECT_EQ(_Creation->GetResultingZEBBody(), nullptr);
  KELZEBBody* box = Box(0.0, 0.0, 0.0, 1.0);
  _Creation->SetResultSystem(box);
  EXPECT_EQ(_Creation->GetResultingZEBBody(), box);
}

// A record's host is taken only when it names a component.
TEST_F(ZEBGeoCreateSystemServicesTest, TheHostReadBackMustBeAComponent) {
  KELZEBComponent* component = KELZEBComponent::Create(_Container);
  ASSERT_EQ(_Container->AddSystem(component, 0), 0);
  component->Release();
  KELZEBBody* box = Box(0.0, 0.0, 0.0, 1.0);
  // The three objects are a component, a body and null; only the first may come back as host. The
  // casts give the list one element type.
  for (KELZEBObject* written : {static_cast<KELZEBObject*>(component), static_cast<KELZEBObject*>(box),
                                static_cast<KELZEBObject*>(nullptr)}) {
    KELPYLStream out(nullptr, KELPYLStreamWrite);
    {
      KELZEBGeoStream stream(&out);
      // The container is written before the object, and the reading side follows the same order:
      // load the container first, then read the host.
      KELZEBStreamUtilities::KELStreamZEBContainer(_Container, &stream);
      stream.WriteZEBObject(written);
    }
    KELPYLStream in(out.GetImpl()->GetData(), out.GetImpl()->GetLength());
    KELZEBGeoStream stream(&in);
    KELZEBGeoContainer* read = nullptr;
    KELZEBStreamUtilities::KELLoadZEBContainer(read, &stream, nullptr);
    ASSERT_NE(read, nullptr);
    // The creation is built on the container just read, since the host has to be found there and
    // not in the fixture's container.
    std::unique_ptr<KELTestCreation, KELReleaser> creation(new KELTestCreation(read, &_TopData));
    KELZEBGeoCreateSystemExt::ReadHostComponent(creation.get(), stream, 0, 0, nullptr);
    if (written == component) {
      ASSERT_NE(creation->GetHostComponent(), nullptr);
      // The host read back is another object in another container, so it is recognised by its tag
      // and not by its pointer.
      EXPECT_EQ(creation->GetHostComponent()->GetTag(), component->GetTag());
    } else {
      EXPECT_EQ(creation->GetHostComponent(), nullptr);
    }
    // Released by hand, because the unique_ptr would otherwise outlive the container that the
    // creation was built on.
    creation.reset();
    read->Release();
  }
}

}  // namespace
