// Extraction: the extract data (ownership, release, session, dump), its
// sewing interface, the object list analyser and the extract operator with
// its record and loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELExtPYLReplay.h"
#include "KELFatal.h"
#include "KELGeoFactory.h"
#include "KELMath3x3Matrix.h"
#include "KELMathLine.h"
#include "KELMathStreamImpl.h"
#include "KELMetaClass.h"
#include "KELModellerFixtures.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELSessionModelFixture.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopy.h"
#include "KELZEBGeoExtract.h"
#include "KELZEBGeoExtractData.h"
#include "KELZEBGeoExtractExt.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoListAnalyser.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBSession.h"
#include "KELZEBSysUndoRedoFnb.h"

// Sets what the placement side of the data would set: the source view.
class KELZEBGeoExtractDataPeer {
 public:
  // Writes the plane and its flag together. The flag counts on its own: a data has a default view
  // plane from construction, yet Dump leaves it out until the flag is set. One test even passes
  // the data its own plane back, so that only the flag changes.
  static void SetViewPlane(KELZEBGeoExtractData* iData, const KELMathPlane& iPlane) {
    iData->_ViewPlane = iPlane;
    iData->_ViewPlaneSet = true;
  }
  // The paste test sets this flag by hand before SetSewImage, since no placement runs there to set
  // it.
  static void SetMagnetsComputed(KELZEBGeoExtractData* iData) { iData->_MagnetsComputed = true; }
  // The casts are unchecked, so iFace must be a cell of dimension 2 and iEdge one of dimension 1.
  // A null iEdge stays null through the cast and asks for the zenith without an edge. The caller
  // owns the line returned; the cylinder test puts it in a unique_ptr.
  static KELMathLine* Zenith(KELZEBGeoExtractData* iData, KELCell* iFace, KELCell* iEdge) {
    return iData->GetSewZenith(static_cast<KELFace*>(iFace), static_cast<KELEdge*>(iEdge));
  }
};

namespace {

// Expected dumps are compared as whole strings, so the number of dashes and the closing newline
// both count. The data's dump and the operator's dump share this rule.
const std::string KELRule = "-----------------------------------------------\n";

// Two ways of counting meet in these tests: the KEL lists start at 1 and the std vectors at 0.
// That is why loops over both read bodies[j] beside c.Bodies[j - 1].
class ZEBGeoExtractTest : public KELSessionModelTest {
 protected:
  // Completes the modeller body only if that is still to be done, so fixtures may hand over a body
  // in either state. The ZEB body is made in the fixture's _Container, where NbBodies will count
  // it.
  KELZEBBody* Model(KELBody* iBody) {
    if (!iBody->IsCompleted()) iBody->Completed();
    return KELZEBGeoUtilities::CreateZEBBody(_Container, iBody, nullptr, nullptr, nullptr);
  }
  // The box [x, x+10] x [0,10] x [0,10].
  KELZEBBody* Box(double iX = 0) {
    KELBody* body = Factory()->CreateBody();
    KELFixtures::AddBox(body, iX, 0, 0, 10);
    return Model(body);
  }
  // Names a cell by its dimension and a point instead of by tag or position: on Box(0), dimension
  // 2 with (5, 5, 10) is the top face and dimension 1 with (5, 0, 0) is the bottom front edge.
  // Gives null when no cell matches, so tests that go on to dereference the result assert it
  // first.
  KELZEBGeometry* CellOf(KELZEBBody* iBody, int iDimension, std::array<double, 3> iCentre) {
    KELCell* cell = KELFixtures::CellAt(iBody->GetPYLBody(), iDimension, iCentre);
    return cell ? iBody->FindGeometry(cell) : nullptr;
  }
  // Counts every ZEB body of the container, copies made by an extraction included. One box gives
  // 1; after its top face is cut out as a copy the count is 2, while a box extracted whole leaves
  // it at 1.
  int NbBodies() {
    KELListPtrKELZEBBody bodies;
    KELZEBGeoIntUtilities::GetAllZEBBodies(_Container, bodies, nullptr);
    return bodies.Size();
  }
  // A run of the operator on the objects; its data handed over.
  KELZEBGeoExtractData* Extract(std::initializer_list<KELZEBObject*> iObjects, HRESULT iExpected = S_OK) {
    std::unique_ptr<KELZEBGeoExtract> extract(KELZEBGeoExtract::Create(_Container, &_TopData));
    // EXPECT with a plain return, as gtest's ASSERT macros return void and cannot be used in a
    // function that gives back a value.
    EXPECT_NE(extract, nullptr);
    if (!extract) return nullptr;
    KELListPtrKELZEBObject objects;
    for (KELZEBObject* object : iObjects) objects.Append(object);
    extract->SetObjectList(objects);
    EXPECT_EQ(extract->RunSafe(), iExpected);
    // The operator is destroyed on return while its data lives on, so the caller must release the
    // data, as a rule through a DataGuard.
    return extract->GetExtractData();
  }
  // Order is vertices, edges, faces, volumes. A box gives {8, 12, 6, 1}, its top face cut out
  // gives {4, 4, 1, 0}.
  static std::vector<int> Counts(KELBody* iBody) {
    return {iBody->GetNbCells(0), iBody->GetNbCells(1), iBody->GetNbCells(2), iBody->GetNbCells(3)};
  }
};

// Releases a data at the end of a test, quietly.
struct DataGuard {
  KELZEBGeoExtractData* Data;
  // Runs also when a failed ASSERT leaves the test early. The capture is built first and destroyed
  // last, so the trace that Release writes stays out of the test log. Declare the guard after the
  // null check on the data, and declare after it whatever must be destroyed before the data.
  ~DataGuard() {
    KELPYLOutputCapture quiet;
    KELZEBGeoExtractData::Release(Data);
  }
};

// ---- the data ----

TEST_F(ZEBGeoExtractTest, TheDataIsMadeOnAContainerOrAStructureAndRegisteredWithTheSession) {
  {
    KELPYLnullCounter soft;
    EXPECT_EQ(KELZEBGeoExtractData::Create(static_cast<KELZEBGeoContainer*>(nullptr)), nullptr);
    EXPECT_EQ(KELZEBGeoExtractData::Create(static_cast<KELZEBPSContainer*>(nullptr), 1), nullptr);
    // One soft report for each of the two refused calls; the casts above say which kind of owner
    // the null stands for.
    EXPECT_EQ(soft.Count(), 2);
  }
  KELZEBGeoExtractData* data = KELZEBGeoExtractData::Create(_Container);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetExtractDataType(), 1);
  EXPECT_EQ(data->GetZEBGeoContainer(), _Container);
  EXPECT_EQ(data->GetZEBPSContainer(), nullptr);
  EXPECT_EQ(data->GetDistanceTolerance(), _Container->GetDistanceTolerance());
  EXPECT_EQ(data->GetModelSize(), _Container->GetModelSize());
  EXPECT_EQ(data->GetInterfaceIndex(), -1);
  EXPECT_STREQ(data->GetMetaObject()->ClassName(), "KELZEBGeoExtractData");
  EXPECT_STREQ(data->GetMetaObject()->GetComponentName(), "ZEBGeometry");
  EXPECT_EQ(data->GetMetaObject()->GetBase(), KELBaseUnknown::MetaObject());
  EXPECT_TRUE(KELZEBSession::IsZEBSessionOpen(data));
  // The view plane at construction: first direction (-sqrt 1/2, sqrt 1/2, 0), second Z.
  const double half = std::sqrt(0.5);
  // The normal is the cross product of the two directions: (-h, h, 0) x (0, 0, 1) = (h, h, 0) with
  // h = sqrt 1/2. Swapping the directions would turn it over, so the line below also checks their
  // order.
  KELExpectNear(KELMathVector(data->GetViewPlane().GetFirstDirection()), KELMathVector(-half, half, 0));
  KELExpectNear(KELMathVector(data->GetViewPlane().GetNormal()), KELMathVector(half, half, 0));
  // Keeps the address to ask the session about it after the release. The object no longer exists
  // by then, so the pointer must not be dereferenced.
  const KELBaseUnknown* gone = data;
  KELPYLOutputCapture trace;
  KELZEBGeoExtractData::Release(data);
  EXPECT_EQ(trace.Text(), " KELZEBGeoExtractData has been deleted\n");
  EXPECT_FALSE(KELZEBSession::IsZEBSessionOpen(gone));

  // On the structure: the type asked, one reference held on the structure,
  // the measures of its geometric container.
  const ULONG before = _Structure->GetRefCount();
  data = KELZEBGeoExtractData::Create(_Structure, 2);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetExtractDataType(), 2);
  EXPECT_EQ(data->GetZEBPSContainer(), _Structure);
  EXPECT_EQ(data->GetZEBGeoContainer(), nullptr);
  // Compared with a count taken beforehand and not with a fixed number, because the fixture has
  // references of its own on the structure. The release below must bring the count back to the
  // same value.
  EXPECT_EQ(_Structure->GetRefCount(), before + 1);
  EXPECT_EQ(data->GetDistanceTolerance(), _Container->GetDistanceTolerance());
  KELZEBGeoExtractData::Release(data);
  EXPECT_EQ(_Structure->GetRefCount(), before);
}

TEST_F(ZEBGeoExtractTest, ReleaseDeletesWhatTheDataOwnsAndTracesWhetherItIsGone) {
  KELZEBBody* owned = Box(0);
  KELZEBBody* borrowed = Box(20);
  const int ownedTag = owned->GetTag();
  KELZEBGeoExtractData* data = KELZEBGeoExtractData::Create(_Container);
  ASSERT_NE(data, nullptr);
  // The null comes first on purpose: if it took a place, owned would move to position 2, and the
  // flags would no longer line up with the objects.
  data->AddZEBObjectToList(nullptr, 1);
  data->AddZEBObjectToList(owned, 1);
  data->AddZEBObjectToList(borrowed, 0);
  KELListPtrKELZEBObject objects;
  data->GetObjectList(objects);
  ASSERT_EQ(objects.Size(), 2) << "a null object is not listed";
  EXPECT_EQ(objects[1], owned);
  ASSERT_EQ(data->GetOwnershipFlags().Size(), 2);
  EXPECT_EQ(data->GetOwnershipFlags()[1], 1);
  EXPECT_EQ(data->GetOwnershipFlags()[2], 0);

  // Still held: nothing goes, and the count left is told.
  data->AddRef();
  {
    KELPYLOutputCapture trace;
    // The data has two references here, the one from Create and the one just added. This release
    // drops it to 1, which is the number in the trace, and the next one really deletes it.
    KELZEBGeoExtractData::Release(data);
    EXPECT_EQ(trace.Text(), " KELZEBGeoExtractData::Release fails to delete a KELZEBGeoExtractData m_cref== 1\n");
  }
  EXPECT_EQ(NbBodies(), 2);
  // Deleting the owned body is no user edit: the undo stack does not see it.
  KELZEBSysUndoRedoFnb::Activate(_Container);
  KELZEBSysUndoRedoFnb::SetUndoPoint();
  // Taken after the undo point and compared after EndAction. Had the deletion of the owned body
  // been recorded as an action, the current memento would have moved on.
  KELZEBSysUndoRedoMemento* current = KELZEBSysUndoRedoFnb::GetCurrentMemento();
  {
    KELPYLOutputCapture trace;
    KELZEBGeoExtractData::Release(data);
    const std::string deleted = " KELZEBGeoExtractData has been deleted\n";
    ASSERT_GE(trace.Text().size(), deleted.size());
    // Only the end of the trace is compared, which leaves room for lines written while the owned
    // body is deleted. The size check before it keeps the subtraction from wrapping round.
    EXPECT_EQ(trace.Text().substr(trace.Text().size() - deleted.size()), deleted);
  }
  KELZEBSysUndoRedoFnb::EndAction();
  EXPECT_EQ(KELZEBSysUndoRedoFnb::GetCurrentMemento(), current);
  EXPECT_TRUE(KELZEBSysUndoRedoFnb::IsMementoActive());
  KELZEBSysUndoRedoFnb::Deactivate();
  KELListPtrKELZEBBody bodies;
  KELZEBGeoIntUtilities::GetAllZEBBodies(_Container, bodies, nullptr);
  ASSERT_EQ(bodies.Size(), 1);
  EXPECT_EQ(bodies[1], borrowed);
  // The deleted body is recognised by the tag saved at the start, since its pointer can no longer
  // be followed.
  EXPECT_NE(bodies[1]->GetTag(), ownedTag);
  // A null data is accepted, so a guard or a caller need not test for it.
  KELZEBGeoExtractData::Release(nullptr);
}

TEST_F(ZEBGeoExtractTest, BeforeATransferThereAreNoImagesAndNoSewnSide) {
  KELZEBGeoExtractData* data = KELZEBGeoExtractData::Create(_Container);
  DataGuard guard{data};
  KELZEBInstancePath* path = KELZEBInstancePath::Create(_Structure);
  KELListPtrKELZEBObject clipboard, targets;
  // Both lists start with an entry, so that the sizes of 0 below prove that the failing call
  // empties them and does not just leave them alone.
  clipboard.Append(path);
  targets.Append(path);
  EXPECT_EQ(data->GetImageList(path, clipboard, targets), E_FAIL);
  EXPECT_EQ(clipboard.Size(), 0);
  EXPECT_EQ(targets.Size(), 0);
  path->Release();

  KELZEBBody* box = Box();
  KELCell* edge = KELFixtures::CellAt(box->GetPYLBody(), 1, {5, 0, 10});
  KELCell* face = KELFixtures::CellAt(box->GetPYLBody(), 2, {5, 5, 10});
  // Starts as a real edge, so the null found after the call must have been written by it.
  KELCell* sewn = edge;
  KELPYLOutputCapture trace;
  // The edge at (5, 0, 10) does bound the top face, so the answer 2 does not come from the two
  // cells being apart: it is the value for no sewn side, where a sewn edge would give 1 or -1.
  EXPECT_EQ(data->GetSewKELSide(edge, face, sewn, nullptr), 2);
  EXPECT_EQ(sewn, nullptr);
  EXPECT_EQ(trace.Text(), std::string(" KELZEBGeoExtractData::GetSewKELSide for ") + edge->GetTypeName() + "_" +
                              std::to_string(edge->GetPersistentTag()) + " hors couture 2\n");
  // No edge: 2 at once, nothing written.
  KELPYLOutputCapture none;
  EXPECT_EQ(data->GetSewKELSide(nullptr, face, sewn, nullptr), 2);
  EXPECT_EQ(none.Text(), "");
}

TEST_F(ZEBGeoExtractTest, TheDumpFramesThePlanesSetAndTheBodiesAndPathsOnly) {
  KELZEBGeoExtractData* data = KELZEBGeoExtractData::Create(_Container);
  DataGuard guard{data};
  const std::string head = KELRule + " KELZEBGeoExtractData Object Dump \n" + KELRule;
  const std::string tail = KELRule + " KELZEBGeoExtractData Object End Of Dump \n" + KELRule;
  std::ostringstream empty;
  data->Dump(&empty);
  EXPECT_EQ(empty.str(), head + tail);

  const KELMathPlane view(KELMathPoint(1, 2, 3), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1));
  KELZEBGeoExtractDataPeer::SetViewPlane(data, view);
  std::ostringstream plane;
  view.Dump(plane);
  std::ostringstream withView;
  data->Dump(&withView);
  EXPECT_EQ(withView.str(), head + "   ViewPlane \n" + plane.str() + tail);

  // A geometry is no body nor path: it does not appear; the body does.
  KELZEBBody* box = Box();
  // Added with flag 0: the data only borrows the face, and the guard's release leaves it to its
  // box. The same holds for the box added next.
  data->AddZEBObjectToList(CellOf(box, 2, {5, 5, 10}), 0);
  std::ostringstream withFace;
  data->Dump(&withFace);
  EXPECT_EQ(withFace.str(), withView.str());
  data->AddZEBObjectToList(box, 0);
  std::ostringstream body;
  box->Dump(&body);
  std::ostringstream withBody;
  data->Dump(&withBody);
  EXPECT_EQ(withBody.str(), head + "   ViewPlane \n" + plane.str() + body.str() + tail);
}

// ---- the analyser ----

TEST_F(ZEBGeoExtractTest, TheAnalyserGroupsGeometriesByBodyVerticesFirst) {
  KELZEBBody* a = Box(0);
  KELZEBBody* b = Box(20);
  KELZEBGeometry* topA = CellOf(a, 2, {5, 5, 10});
  KELZEBGeometry* frontA = CellOf(a, 2, {5, 0, 5});
  KELZEBGeometry* cornerA = CellOf(a, 0, {0, 0, 0});
  KELZEBGeometry* edgeA = CellOf(a, 1, {5, 0, 0});
  KELZEBGeometry* edgeB = CellOf(b, 1, {25, 0, 0});
  ASSERT_TRUE(topA && frontA && cornerA && edgeA && edgeB);
  KELZEBInstancePath* path = KELZEBInstancePath::Create(_Structure);
  // Picked runs parallel to Bodies, one inner list per expected body. So {{}} is one body taken
  // whole, while {} is no body at all.
  struct Case {
    const char* Name;
    std::vector<KELZEBObject*> Selection;
    std::vector<KELZEBBody*> Bodies;
    std::vector<std::vector<KELZEBGeometry*>> Picked;  // empty: the whole body
  };
  // Each row fixes one rule of the grouping. A body in the selection absorbs its own faces.
  // Geometries of one body are gathered even when another body's edge stands between them, and
  // topA stays before frontA. Within a body vertices come before edges and edges before faces.
  // Bodies known through geometries come before bodies selected whole: {b, topA} gives a, then b.
  // Paths and nulls are passed over, and the run still succeeds.
  const Case cases[] = {
      {"a body and one of its faces", {a, topA}, {a}, {{}}},
      {"two faces of one body, an edge of another", {topA, edgeB, frontA}, {a, b}, {{topA, frontA}, {edgeB}}},
      {"dimensions sorted", {topA, edgeA, cornerA}, {a}, {{cornerA, edgeA, topA}}},
      {"a body alone after the bodies of geometries", {b, topA}, {a, b}, {{topA}, {}}},
      {"neither body nor geometry", {path, nullptr}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<KELZEBGeoListAnalyser> analyser(KELZEBGeoListAnalyser::Create(_Container));
    KELListPtrKELZEBObject objects;
    for (KELZEBObject* object : c.Selection) objects.Append(object);
    analyser->SetObjects(objects);
    ASSERT_EQ(analyser->Run(), S_OK);
    KELListPtrKELZEBBody bodies;
    analyser->GetBodies(bodies);
    ASSERT_EQ(bodies.Size(), static_cast<int>(c.Bodies.size()));
    ASSERT_EQ(analyser->GetNumberOfBodies(), bodies.Size());
    for (int j = 1; j <= bodies.Size(); ++j) {
      EXPECT_EQ(bodies[j], c.Bodies[j - 1]);
      EXPECT_EQ(analyser->GetBody(j), c.Bodies[j - 1]);
      const std::vector<KELZEBGeometry*>& picked = c.Picked[j - 1];
      // 1 means that the whole body is taken, either because it was selected itself or because all
      // its geometries were; 0 means a part of it.
      EXPECT_EQ(analyser->AreAllGeometriesOfBodyInList(j), picked.empty() ? 1 : 0);
      KELListPtrKELZEBGeometry geometries;
      analyser->GetGeometriesOfBody(j, geometries);
      if (picked.empty()) {
        // The whole box: every geometry atom, in the body's order.
        std::vector<KELZEBGeometry*> all;
        // A null start gives the first atom of the type, and each atom found is the start for the
        // next step until null comes back.
        for (KELZEBAtom* atom = bodies[j]->GetNextAtom(nullptr, ZEBGeometryType); atom;
             atom = bodies[j]->GetNextAtom(atom, ZEBGeometryType))
          all.push_back(static_cast<KELZEBGeometry*>(atom));
        EXPECT_EQ(all.size(), 26u) << "8 vertices, 12 edges, 6 faces";
        ASSERT_EQ(geometries.Size(), static_cast<int>(all.size()));
        for (int g = 1; g <= geometries.Size(); ++g) EXPECT_EQ(geometries[g], all[g - 1]);
      } else {
        ASSERT_EQ(geometries.Size(), static_cast<int>(picked.size()));
        for (int g = 1; g <= geometries.Size(); ++g) EXPECT_EQ(geometries[g], picked[g - 1]);
      }
    }
  }
  // Released only after the loop, since the last row still holds the pointer.
  path->Release();
}

TEST_F(ZEBGeoExtractTest, EveryGeometryPickedOneByOneIsTheWholeBodyAndPositionsAreChecked) {
  KELZEBBody* wire = Model(KELFixtures::MakeTwoEdgeWire(Factory()));
  std::vector<KELZEBGeometry*> atoms;
  for (KELZEBAtom* atom = wire->GetNextAtom(nullptr, ZEBGeometryType); atom;
       atom = wire->GetNextAtom(atom, ZEBGeometryType))
    atoms.push_back(static_cast<KELZEBGeometry*>(atom));
  ASSERT_EQ(atoms.size(), 5u) << "3 vertices and 2 edges";
  // Runs once with all 5 geometries and once with 4 of them. The first must count as the whole
  // body although the body itself was never selected, the second as a part, so a single geometry
  // left out is enough to change the answer.
  for (size_t picked : {atoms.size(), atoms.size() - 1}) {
    SCOPED_TRACE(picked);
    std::unique_ptr<KELZEBGeoListAnalyser> analyser(KELZEBGeoListAnalyser::Create(_Container));
    KELListPtrKELZEBObject objects;
    for (size_t i = 0; i < picked; ++i) objects.Append(atoms[i]);
    analyser->SetObjects(objects);
    analyser->Run();
    ASSERT_EQ(analyser->GetNumberOfBodies(), 1);
    EXPECT_EQ(analyser->AreAllGeometriesOfBodyInList(1), picked == atoms.size() ? 1 : 0);
    KELPYLnullCounter soft;
    EXPECT_EQ(analyser->AreAllGeometriesOfBodyInList(2), 0);
    EXPECT_EQ(analyser->GetBody(0), nullptr);
    // One report each for position 2 and position 0, as there is one body and positions run from 1
    // to 1. These two calls report softly and return 0 or null.
    EXPECT_EQ(soft.Count(), 2);
    // GetGeometriesOfBody treats a bad position as fatal, unlike the two calls above. The guard
    // turns the fatal error into an exception for the test to catch; the ADD_FAILURE is reached
    // only if the call returns normally.
    KELFatalThrowGuard fatal;
    KELListPtrKELZEBGeometry geometries;
    try {
      analyser->GetGeometriesOfBody(2, geometries);
      ADD_FAILURE() << "a position out of range goes on";
    } catch (const KELFatalErrorException& e) {
      EXPECT_EQ(e.Message, "AssertionFailed:iPos > 0 && iPos <= _Size");
    }
  }
  KELPYLnullCounter soft;
  EXPECT_EQ(KELZEBGeoListAnalyser::Create(nullptr), nullptr);
  EXPECT_EQ(soft.Count(), 1);
}

// ---- the operator ----

TEST_F(ZEBGeoExtractTest, AWholeBoxEntersAsItIsWithNoInterface) {
  KELZEBBody* box = Box();
  // Kept to compare identity: the output must be this very modeller body and not an equal copy.
  KELBody* own = box->GetPYLBody();
  std::unique_ptr<KELZEBGeoExtract> extract(KELZEBGeoExtract::Create(_Container, &_TopData));
  ASSERT_NE(extract, nullptr);
  EXPECT_EQ(extract->GetCheckupSetting(), 0);
  KELListPtrKELZEBObject objects;
  objects.Append(box);
  extract->SetObjectList(objects);
  KELZEBSysUndoRedoFnb::Activate(_Container);
  KELZEBSysUndoRedoFnb::SetUndoPoint();
  KELZEBSysUndoRedoMemento* current = KELZEBSysUndoRedoFnb::GetCurrentMemento();
  ASSERT_EQ(extract->RunSafe(), S_OK);
  KELZEBSysUndoRedoFnb::EndAction();
  EXPECT_EQ(KELZEBSysUndoRedoFnb::GetCurrentMemento(), current) << "the run is no undoable action";
  KELZEBSysUndoRedoFnb::Deactivate();
  EXPECT_EQ(extract->GetZEBTopOutput(), own);
  KELZEBGeoExtractData* data = extract->GetExtractData();
  ASSERT_NE(data, nullptr);
  DataGuard guard{data};
  KELListPtrKELZEBObject held;
  data->GetObjectList(held);
  ASSERT_EQ(held.Size(), 1);
  EXPECT_EQ(held[1], box);
  // Flag 0 marks the box as borrowed. With 1 the guard would delete the source body along with the
  // data.
  EXPECT_EQ(data->GetOwnershipFlags()[1], 0);
  EXPECT_EQ(data->GetInterfacePairs().Size(), 0);
  EXPECT_EQ(data->GetInterfaceFaces().Size(), 0);
  EXPECT_EQ(NbBodies(), 1);
  // The operator gave the data away: deleting it leaves the data alive.
  extract.reset();
  // The one reference left is the caller's, and the guard gives it up at the end of the test.
  EXPECT_EQ(data->GetRefCount(), 1u);
}

TEST_F(ZEBGeoExtractTest, TheTopFaceIsCutOutAsACopyWithItsFourNeighboursAsInterface) {
  KELZEBBody* box = Box();
  KELBody* own = box->GetPYLBody();
  // Taken before the run, because the cut must leave the source with the same modeller body and
  // the same number of atoms.
  const int atoms = box->GetNbAtoms();
  KELZEBGeometry* top = CellOf(box, 2, {5, 5, 10});
  KELZEBGeoExtractData* data = Extract({top});
  ASSERT_NE(data, nullptr);
  DataGuard guard{data};
  EXPECT_EQ(NbBodies(), 2);
  KELListPtrKELZEBObject held;
  data->GetObjectList(held);
  ASSERT_EQ(held.Size(), 1);
  ASSERT_EQ(held[1]->GetType(), ZEBBodyType);
  // The cast relies on the type asserted just above; the object list may also hold paths.
  auto* copy = static_cast<KELZEBBody*>(held[1]);
  EXPECT_NE(copy, box);
  EXPECT_EQ(data->GetOwnershipFlags()[1], 1);
  ASSERT_NE(copy->GetPYLBody(), nullptr);
  EXPECT_EQ(Counts(copy->GetPYLBody()), (std::vector<int>{4, 4, 1, 0}));
  EXPECT_EQ(copy->GetNbAtoms(), 9) << "the copy's atoms follow its modeller body";
  // The source as it was.
  EXPECT_EQ(box->GetPYLBody(), own);
  EXPECT_EQ(box->GetNbAtoms(), atoms);
  EXPECT_EQ(Counts(own), (std::vector<int>{8, 12, 6, 1}));

  // Four pairs (edge of the copy, side face of the source), four sides.
  const KELListPtrKELZEBGeometry& pairs = data->GetInterfacePairs();
  // The pairs form one flat list: pair p has its edge at 2p - 1 and its face at 2p, so 4 pairs
  // make 8 entries. Sides and zenith lines have one entry per pair, the sides at p and the zenith
  // lines, a std vector, at p - 1. Any change to one of the three must keep them in step.
  ASSERT_EQ(pairs.Size(), 8);
  ASSERT_EQ(data->GetInterfaceSides().Size(), 4);
  ASSERT_EQ(data->GetInterfaceFaces().Size(), 4);
  const std::vector<KELZEBGeometry*> sides = {CellOf(box, 2, {0, 5, 5}), CellOf(box, 2, {10, 5, 5}),
                                              CellOf(box, 2, {5, 0, 5}), CellOf(box, 2, {5, 10, 5})};
  // Locate searches from position 1 and gives 0 when the face is not in the list, so the order of
  // the interface faces is left open.
  for (KELZEBGeometry* side : sides) EXPECT_NE(data->GetInterfaceFaces().Locate(side, 1), 0);
  ASSERT_EQ(data->GetZenithLines().size(), 4u);
  for (int p = 1; p <= 4; ++p) {
    KELZEBGeometry* edge = pairs[2 * p - 1];
    KELZEBGeometry* face = pairs[2 * p];
    ASSERT_TRUE(edge && face);
    EXPECT_EQ(edge->GetBody(), copy);
    EXPECT_EQ(face->GetBody(), box);
    // The edge belongs to the copy and the face to the source, yet the one bounds the other: the
    // copy keeps the source's own cells along the cut. This link is what ties the two bodies at
    // the seam.
    EXPECT_TRUE(face->GetPYLCell()->IsBoundedBy(edge->GetPYLCell()));
    EXPECT_TRUE(data->GetInterfaceSides()[p] == 1 || data->GetInterfaceSides()[p] == -1);
    // The zenith is the side face's outward normal.
    const std::vector<KELMathVector> outwards = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    const auto at = std::find(sides.begin(), sides.end(), face);
    ASSERT_NE(at, sides.end());
    // outwards runs parallel to sides, so the position found there picks the normal: the face at x
    // = 0 is entry 0 and gives (-1, 0, 0).
    const KELMathVector outward = outwards[static_cast<size_t>(at - sides.begin())];
    KELMathLine* zenith = data->GetZenithLines()[static_cast<size_t>(p - 1)];
    ASSERT_NE(zenith, nullptr);
    KELMathVector direction = zenith->GetDirection();
    direction.Normalize();
    KELExpectNear(direction, outward);
  }

  // The cut's vertices span z = 10, which is no side face: n + 1.
  EXPECT_EQ(data->GetInterface(), nullptr);
  // With n = 4 interface faces, an index from 1 to 4 would name one of them, -1 means that nothing
  // is chosen, and 5 stands for the plane fitted to the cut.
  EXPECT_EQ(data->GetInterfaceIndex(), 5);
  EXPECT_TRUE(data->IsCutSpanningAPlane());
  EXPECT_FALSE(data->IsIntelligentMergeAllowed());
  KELMathVector normal = data->GetReferencePlane().GetNormal();
  // The absolute value accepts either direction of the fitted normal; only the plane itself is
  // checked.
  EXPECT_NEAR(std::fabs(normal.GetZ()), 1.0, 1e-12);
  EXPECT_NEAR(data->GetReferencePlane().GetOrigin().GetZ(), 10.0, 1e-9);
  // No face chosen: the reference vertices are the copy's four corners.
  EXPECT_EQ(data->GetReferenceVertices().Size(), 4);
  EXPECT_EQ(data->GetInterfaceEdges().Size(), 4);
  // Even with a target interface the fitted plane forbids the merge.
  data->SetTargetInterface(sides[0], 1);
  EXPECT_EQ(data->GetTargetBody(), box);
  EXPECT_FALSE(data->IsIntelligentMergeAllowed());
}

// The front face leaves the top, the bottom (turned against its plane's
// normal) and the two x sides: each zenith is its face's outward normal.
TEST_F(ZEBGeoExtractTest, EachZenithIsTheOutwardNormalOfItsFaceLeft) {
  KELZEBBody* box = Box();
  KELZEBGeoExtractData* data = Extract({CellOf(box, 2, {5, 0, 5})});
  ASSERT_NE(data, nullptr);
  DataGuard guard{data};
  const std::vector<KELZEBGeometry*> faces = {CellOf(box, 2, {5, 5, 10}), CellOf(box, 2, {5, 5, 0}),
                                              CellOf(box, 2, {0, 5, 5}), CellOf(box, 2, {10, 5, 5})};
  const std::vector<KELMathVector> outwards = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}};
  const KELListPtrKELZEBGeometry& pairs = data->GetInterfacePairs();
  ASSERT_EQ(pairs.Size(), 8);
  ASSERT_EQ(data->GetZenithLines().size(), 4u);
  // Four pairs and four faces: if each entry ends up true, no face was met twice and none left
  // out. The order of the pairs is not assumed.
  std::vector<bool> met(4, false);
  for (int p = 1; p <= 4; ++p) {
    const auto at = std::find(faces.begin(), faces.end(), pairs[2 * p]);
    ASSERT_NE(at, faces.end());
    const size_t k = static_cast<size_t>(at - faces.begin());
    met[k] = true;
    KELMathLine* zenith = data->GetZenithLines()[static_cast<size_t>(p - 1)];
    ASSERT_NE(zenith, nullptr);
    KELMathVector direction = zenith->GetDirection();
    direction.Normalize();
    KELExpectNear(direction, outwards[k]);
  }
  EXPECT_EQ(met, std::vector<bool>(4, true));
  // The cut spans y = 0, the plane of no face left.
  EXPECT_EQ(data->GetInterface(), nullptr);
  EXPECT_EQ(data->GetInterfaceIndex(), 5);
}

// A disk cut out of the solid cylinder of radius 1 about z, z in [0, 1],
// leaves the flank: the zenith at the disk's circle is the flank's normal
// at the circle's first vertex, (1, 0, z), through that vertex: (1, 0, 0).
TEST_F(ZEBGeoExtractTest, TheZenithOnACurvedFaceIsItsNormalAtTheEdgesFirstVertex) {
  struct Row {
    const char* Disk;
    std::array<double, 3> Centre;
  };
  // The point serves twice: it finds the disk, and it is the circle's first vertex, where the
  // zenith line must start.
  for (const Row& row : {Row{"top", {1, 0, 1}}, Row{"bottom", {1, 0, 0}}}) {
    SCOPED_TRACE(row.Disk);
    KELZEBBody* cylinder = Model(KELFixtures::MakeSolidCylinder(Factory(), false));
    ASSERT_NE(cylinder, nullptr);
    KELZEBGeometry* disk = CellOf(cylinder, 2, row.Centre);
    KELZEBGeometry* flank = CellOf(cylinder, 2, {1, 0, 0.5});
    ASSERT_NE(disk, nullptr);
    ASSERT_NE(flank, nullptr);
    KELZEBGeoExtractData* data = Extract({disk});
    ASSERT_NE(data, nullptr);
    DataGuard guard{data};
    // The disk has a single circular edge, so there is one pair: 2 entries, with the flank at
    // position 2.
    ASSERT_EQ(data->GetInterfacePairs().Size(), 2);
    EXPECT_EQ(data->GetInterfacePairs()[2], flank);
    ASSERT_EQ(data->GetZenithLines().size(), 1u);
    KELMathLine* zenith = data->GetZenithLines()[0];
    ASSERT_NE(zenith, nullptr) << "a curved face has a zenith at the edge";
    KELExpectNear(zenith->GetOrigin(), KELMathPoint(row.Centre[0], row.Centre[1], row.Centre[2]));
    KELMathVector direction = zenith->GetDirection();
    // The length is checked on the line as it comes, without normalising first, so a unit
    // direction is part of what is expected on a curved face.
    EXPECT_NEAR(direction.GetNorm(), 1.0, 1e-12);
    KELExpectNear(direction, KELMathVector(1, 0, 0));

    // Without an edge a curved face has none; a planar one needs no edge.
    KELCell* flankCell = flank->GetPYLCell();
    EXPECT_EQ(KELZEBGeoExtractDataPeer::Zenith(data, flankCell, nullptr), nullptr);
    std::unique_ptr<KELMathLine> plane(KELZEBGeoExtractDataPeer::Zenith(data, disk->GetPYLCell(), nullptr));
    ASSERT_NE(plane, nullptr);
    // The disk's outward normal: the top at z = 1 is above 0.5 and gives +Z, the bottom at z = 0
    // gives -Z.
    KELExpectNear(plane->GetDirection(), KELMathVector(0, 0, row.Centre[2] > 0.5 ? 1 : -1));
  }
}

// A paste of the cut-out top face: the copy's edges become the sew image
// edges, and a face of the merge that lies on a pair's zenith plane gets the
// pair's side, turned when the paste turned that plane over.
TEST_F(ZEBGeoExtractTest, APastedCutEdgeGetsItsSideOnTheFaceOfItsZenithPlane) {
  KELZEBBody* box = Box();
  KELZEBGeoExtractData* data = Extract({CellOf(box, 2, {5, 5, 10})});
  ASSERT_NE(data, nullptr);
  DataGuard guard{data};
  KELZEBGeoExtractDataPeer::SetMagnetsComputed(data);
  KELListPtrKELZEBObject held;
  data->GetObjectList(held);
  std::unique_ptr<KELZEBGeoCopy> copy(KELZEBGeoCopy::Create(_Container, &_TopData));
  KELListPtrKELZEBObject toCopy;
  toCopy.Append(held[1]);
  copy->SetObjectList(toCopy);
  ASSERT_EQ(copy->RunSafe(), S_OK);
  // Copied by value and before SetSewImage, which puts the pasted edges in the even places where
  // the source faces were. The original edges and faces can afterwards be read only from this
  // copy.
  const KELListPtrKELZEBGeometry sources = data->GetInterfacePairs();
  {
    KELPYLOutputCapture trace;
    data->SetSewImage(copy.get(), nullptr);
    std::string expected;
    for (int p = 1; p <= 4; ++p) {
      KELZEBGeometry* image = data->GetInterfacePairs()[2 * p];
      KELZEBGeometry* source = sources[2 * p - 1];
      KELCell* edge = data->GetSewImageEdges()[p];
      ASSERT_TRUE(image && edge);
      EXPECT_EQ(image->GetPYLCell(), edge);
      EXPECT_EQ(image->GetBody(), copy->GetResultingSystem(1));
      // One trace line per pair, in pair order. The number in brackets is the place written, 2p,
      // while the tag after "for" is that of the original edge at 2p - 1.
      expected += " KELZEBGeoExtractData::SewEdgeImage[" + std::to_string(2 * p) + "]= " + image->GetTypeName() +
                  "_" + std::to_string(image->GetTag()) + " for " + source->GetTypeName() + "_" +
                  std::to_string(source->GetTag()) + " linked to " + edge->GetTypeName() + "_" +
                  std::to_string(edge->GetPersistentTag()) + "\n";
    }
    EXPECT_EQ(trace.Text(), expected);
  }
  // The pair along the side x = 0.
  KELZEBGeometry* west = CellOf(box, 2, {0, 5, 5});
  int pair = 0;
  for (int p = 1; p <= 4; ++p)
    if (sources[2 * p] == west) pair = p;
  // pair stays 0 if the face at x = 0 is in no pair, and 0 is no valid list position, so the test
  // stops here.
  ASSERT_NE(pair, 0);
  const int side = data->GetInterfaceSides()[pair];
  ASSERT_TRUE(side == 1 || side == -1);
  KELCell* pasted = data->GetSewImageEdges()[pair];
  struct Case {
    const char* Name;
    KELMathTransformation Paste;
    KELZEBGeometry* Face;
    short Side;
  };
  // The half turn about the vertical line x = 0, y = 5 keeps the plane
  // x = 0 and turns its normal over.
  const KELMathTransformation halfTurn(KELMath3x3Matrix(-1, 0, 0, 0, -1, 0, 0, 0, 1), KELMathVector(0, 10, 0));
  // Traced on the half turn: (x, y, z) goes to (-x, 10 - y, z), so (0, 5, z) stays where it is and
  // the plane x = 0 is kept, while its normal (-1, 0, 0) becomes (1, 0, 0). The expected side
  // therefore changes sign. The front face lies on y = 0, which is not the zenith plane of this
  // pair, and gives 2.
  const Case cases[] = {
      {"the same plane", KELMathTransformation(), west, static_cast<short>(side)},
      {"the plane turned over", halfTurn, west, static_cast<short>(-side)},
      {"another plane", KELMathTransformation(), CellOf(box, 2, {5, 0, 5}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A copy that can be modified, as the cases are const and SetSewImage takes a plain pointer.
    // It lives until the end of the turn, past the GetSewKELSide call that depends on it.
    KELMathTransformation paste = c.Paste;
    // A null copy operator changes the transformation only: the image edges set by the first call
    // stay, and pasted is still recognised below.
    data->SetSewImage(nullptr, &paste);
    KELCell* sewn = nullptr;
    KELPYLOutputCapture trace;
    EXPECT_EQ(data->GetSewKELSide(pasted, c.Face->GetPYLCell(), sewn, nullptr), c.Side);
    EXPECT_EQ(sewn, c.Side == 2 ? nullptr : pasted);
    const std::string head = std::string(" KELZEBGeoExtractData::GetSewKELSide for ") + pasted->GetTypeName() + "_" +
                             std::to_string(pasted->GetPersistentTag());
    const std::string tried = head + " ancetre= " + pasted->GetTypeName() + "_" +
                              std::to_string(pasted->GetPersistentTag()) + " lying on " +
                              c.Face->GetPYLCell()->GetTypeName() + "_" +
                              std::to_string(c.Face->GetPYLCell()->GetPersistentTag());
    // The trace shows the stored side even when the plane is turned over and the call returns its
    // opposite. A refused face gives two lines, one for the attempt and one for the result. The
    // text is compared byte for byte, accented letter included, so the encoding of this source
    // matters.
    EXPECT_EQ(trace.Text(), c.Side == 2 ? tried + " parent invalidé car plan non confondus \n" + head + " hors couture 2\n"
                                        : tried + " couture validee " + std::to_string(side) + "\n");
  }
}

TEST_F(ZEBGeoExtractTest, TwoCoplanarFacesLeftCountAsOneInterfaceFace) {
  // Three unit squares in a row; the middle one leaves both others, which
  // lie in one plane.
  KELZEBBody* strip = Model(KELFixtures::MakeStripOfSquares(Factory(), 3));
  KELZEBGeometry* middle = CellOf(strip, 2, {1.5, 0.5, 0});
  KELZEBGeometry* left = CellOf(strip, 2, {0.5, 0.5, 0});
  KELZEBGeometry* right = CellOf(strip, 2, {2.5, 0.5, 0});
  KELZEBGeoExtractData* data = Extract({middle});
  ASSERT_NE(data, nullptr);
  DataGuard guard{data};
  const KELListPtrKELZEBGeometry& pairs = data->GetInterfacePairs();
  ASSERT_EQ(pairs.Size(), 4);
  ASSERT_EQ(data->GetInterfaceFaces().Size(), 1);
  KELZEBObject* kept = data->GetInterfaceFaces()[1];
  // Which of the two coplanar faces is kept is left open, but both pairs must then point to the
  // same one.
  EXPECT_TRUE(kept == left || kept == right);
  EXPECT_EQ(pairs[2], kept);
  EXPECT_EQ(pairs[4], kept) << "the second half points to the first";
  // The cut (two parallel unit edges) spans z = 0, the plane of that face.
  EXPECT_EQ(data->GetInterface(), kept);
  // Here the cut lies in the plane of an interface face, so the index is that face's position, 1
  // of 1, and not n + 1 = 2 as for a fitted plane.
  EXPECT_EQ(data->GetInterfaceIndex(), 1);
  EXPECT_FALSE(data->IsIntelligentMergeAllowed()) << "no target interface";
  data->SetTargetInterface(left, 0);
  // Two conditions meet: a target interface is set, and the cut's plane is that of a real
  // interface face. The box test sets a target too but has only a fitted plane, and is refused.
  EXPECT_TRUE(data->IsIntelligentMergeAllowed());
}

TEST_F(ZEBGeoExtractTest, ACutInThreeDimensionsWaitsForTheViewPlane) {
  KELZEBBody* box = Box();
  KELZEBGeoExtractData* data = Extract({CellOf(box, 2, {5, 5, 10}), CellOf(box, 2, {5, 5, 0})});
  ASSERT_NE(data, nullptr);
  DataGuard guard{data};
  ASSERT_EQ(data->GetInterfaceFaces().Size(), 4);
  // Top and bottom have 4 edges each, so 8 pairs and 16 entries. Each side face meets the cut
  // twice, which is why there are only 4 interface faces.
  ASSERT_EQ(data->GetInterfacePairs().Size(), 16);
  EXPECT_EQ(data->GetInterface(), nullptr);
  EXPECT_EQ(data->GetInterfaceIndex(), -1);
  EXPECT_TRUE(data->IsCutSpanningAPlane());
  EXPECT_EQ(data->GetInterfaceFaces().Size(), 4) << "the seam is kept for the later choice";
  // The default view normal (sqrt 1/2, sqrt 1/2, 0) meets all four side
  // faces alike: the last face, tried first, stays.
  KELZEBGeoExtractDataPeer::SetViewPlane(data, data->GetViewPlane());
  // For each side face the normal is along X or Y, and its product with the view normal is sqrt
  // 1/2 in absolute value, hence the tie. The choice shows up only once the view plane is flagged
  // as set; before that the same call gave null.
  EXPECT_EQ(data->GetInterface(), data->GetInterfaceFaces()[4]);
  EXPECT_EQ(data->GetInterfaceIndex(), 4);
  // The chosen face's two cut edges give its four corners.
  EXPECT_EQ(data->GetInterfaceEdges().Size(), 2);
  EXPECT_EQ(data->GetReferenceVertices().Size(), 4);
}

TEST_F(ZEBGeoExtractTest, GeometriesOfTwoBodiesGiveOnePartialCopyEach) {
  KELZEBBody* a = Box(0);
  KELZEBBody* b = Box(20);
  KELZEBGeoExtractData* data = Extract({CellOf(b, 2, {25, 5, 10}), CellOf(a, 2, {5, 5, 10})});
  ASSERT_NE(data, nullptr);
  DataGuard guard{data};
  KELListPtrKELZEBObject held;
  data->GetObjectList(held);
  ASSERT_EQ(held.Size(), 2);
  // In the analyser's order: b's geometry came first.
  for (int i = 1; i <= 2; ++i) {
    auto* copy = static_cast<KELZEBBody*>(held[i]);
    EXPECT_EQ(data->GetOwnershipFlags()[i], 1);
    std::vector<KELCell*> vertices;
    copy->GetPYLBody()->GetAllCells(0, vertices);
    KELMathPoint p;
    KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELVertex*>(vertices[0]), p);
    // Any vertex will do to tell the copies apart: b's top face spans x from 20 to 30 and a's from
    // 0 to 10. The first copy must be b's, and the second must not be.
    EXPECT_EQ(p.GetX() >= 20, i == 1);
  }
  EXPECT_EQ(data->GetInterfacePairs().Size(), 16);
  // The two source boxes and one copy of each; the 16 entries above are 2 copies x 4 edges x 2.
  EXPECT_EQ(NbBodies(), 4);
}

TEST_F(ZEBGeoExtractTest, PathsEnterWithFlagZeroAndAnEmptySelectionMakesNoData) {
  KELZEBInstancePath* path = KELZEBInstancePath::Create(_Structure);
  KELZEBGeoExtractData* data = Extract({path, nullptr});
  ASSERT_NE(data, nullptr);
  {
    // The inner block makes the guard release the data before the path's reference count is read
    // below.
    DataGuard guard{data};
    KELListPtrKELZEBObject held;
    data->GetObjectList(held);
    ASSERT_EQ(held.Size(), 1);
    EXPECT_EQ(held[1], path);
    EXPECT_EQ(data->GetOwnershipFlags()[1], 0);
    EXPECT_EQ(NbBodies(), 0);
  }
  EXPECT_EQ(path->GetRefCount(), 1u) << "a borrowed path is not released";
  path->Release();
  KELPYLnullCounter soft;
  EXPECT_EQ(Extract({}, E_FAIL), nullptr);
  // The empty selection shows only in the E_FAIL and the null data. The count then goes to 2
  // through the null container and the null path, which are reported.
  EXPECT_EQ(soft.Count(), 0) << "an empty selection is no fault";
  EXPECT_EQ(KELZEBGeoExtract::Create(static_cast<KELZEBGeoContainer*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(KELZEBGeoExtract::Create(static_cast<KELZEBInstancePath*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(soft.Count(), 2);
}

// ---- record, loader, dump ----

std::vector<unsigned char> BytesOf(KELPYLStream& iStream) {
  // Copies the written bytes into a vector of the test's own, so they can be compared, reread and
  // cut short apart from the stream.
  const unsigned char* data = iStream.GetImpl()->GetData();
  return std::vector<unsigned char>(data, data + iStream.GetImpl()->GetLength());
}

// Writes one labelled integer as the record holds it: the byte 0x69, the label's length in one
// byte, a zero byte, the label without its terminator, then the 4 raw bytes of the value in the
// machine's own order. "ZEBTag" takes 3 + 6 + 4 = 13 bytes, an empty label 7. The length must fit
// in one byte.
void AppendInt(std::vector<unsigned char>& ioBytes, const char* iLabel, int iValue) {
  const size_t length = std::strlen(iLabel);
  ioBytes.push_back(0x69);
  ioBytes.push_back(static_cast<unsigned char>(length));
  ioBytes.push_back(0);
  ioBytes.insert(ioBytes.end(), iLabel, iLabel + length);
  unsigned char raw[4];
  std::memcpy(raw, &iValue, 4);
  ioBytes.insert(ioBytes.end(), raw, raw + 4);
}

TEST_F(ZEBGeoExtractTest, TheRecordEndsWithTheFlagAndTheObjectsAndLoadsBack) {
  KELZEBBody* box = Box();
  KELZEBGeometry* top = CellOf(box, 2, {5, 5, 10});
  KELZEBBody* other = Box(20);
  std::unique_ptr<KELZEBGeoExtract> extract(KELZEBGeoExtract::Create(_Container, &_TopData));
  KELListPtrKELZEBObject objects;
  objects.Append(top);
  objects.Append(other);
  extract->SetObjectList(objects);
  extract->DoNotDuplicate();
  KELPYLStream record(nullptr, KELPYLStreamWrite);
  extract->GetExtractExt()->WriteInput(record);
  const std::vector<unsigned char> bytes = BytesOf(record);
  std::vector<unsigned char> tail = {0x42, 0x00, 0x00, 0x01};
  AppendInt(tail, "", 2);
  AppendInt(tail, "ZEBTag", top->GetTag());
  AppendInt(tail, "ZEBTag", other->GetTag());
  ASSERT_GT(bytes.size(), tail.size());
  // The tail is 4 bytes, the count 2 in 7 bytes and two tags of 13 bytes each: 37 in all. What
  // stands before it is not compared. The size check above keeps the start of the range inside the
  // record.
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<long>(tail.size())));

  KELPYLStream read(bytes.data(), bytes.size());
  KELPYLOutputCapture trace;
  std::unique_ptr<KELZEBGeoExtract> loaded(KELLoadKELZEBGeoExtract(read, 0, 1));
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(trace.Text().find("   KELZEBGeoContainer::Stream : begins\n"), std::string::npos);
  KELZEBGeoExtractExt* ext = loaded->GetExtractExt();
  EXPECT_TRUE(ext->IsDoNotDuplicateMode());
  ASSERT_EQ(ext->GetObjectsToExtract().Size(), 2);
  // Compared by tag, as the loader rebuilds the objects and their addresses differ from those
  // recorded.
  EXPECT_EQ(ext->GetObjectsToExtract()[1]->GetTag(), top->GetTag());
  EXPECT_EQ(ext->GetObjectsToExtract()[2]->GetTag(), other->GetTag());
  ASSERT_EQ(ext->GetSelectionKinds().Size(), 2);
  // The kinds follow the order of the selection: 2 for the face, 1 for the whole body.
  EXPECT_EQ(ext->GetSelectionKinds()[1], 2);
  EXPECT_EQ(ext->GetSelectionKinds()[2], 1);
  // Replayed on the record's model: the face cut out there, the other box whole.
  ASSERT_EQ(loaded->RunSafe(), S_OK);
  KELZEBGeoExtractData* data = loaded->GetExtractData();
  ASSERT_NE(data, nullptr);
  DataGuard guard{data};
  EXPECT_NE(data->GetZEBGeoContainer(), _Container);
  EXPECT_EQ(data->GetOwnershipFlags().Size(), 2);
  // All 8 entries come from the face, which has 4 edges along the cut. The box taken whole adds an
  // object and a flag but no pair.
  EXPECT_EQ(data->GetInterfacePairs().Size(), 8);
  // Cut short, the record rebuilds nothing or a part of the selection.
  for (size_t cut : {bytes.size() - 1, bytes.size() / 2, size_t{3}}) {
    KELPYLStream shortened(bytes.data(), cut);
    // The loader may give null or an operator with fewer objects. Both are accepted; what is
    // required is that reading ends normally and never yields more than the 2 objects recorded.
    std::unique_ptr<KELZEBGeoExtract> none(KELLoadKELZEBGeoExtract(shortened, 0, 1));
    if (none) {
      EXPECT_LE(none->GetExtractExt()->GetObjectsToExtract().Size(), 2);
    }
  }
}

TEST_F(ZEBGeoExtractTest, TheOperatorDumpsItsListsAndItsFlagAndIsRecordable) {
  KELZEBInstancePath* path = KELZEBInstancePath::Create(_Structure);
  std::unique_ptr<KELZEBGeoExtract> extract(KELZEBGeoExtract::Create(_Container, &_TopData));
  KELListPtrKELZEBObject objects;
  objects.Append(path);
  extract->SetObjectList(objects);
  KELPYLOutputCapture trace;
  extract->GetExtractExt()->Dump(KELPYLOutput::GetOut());
  std::ostringstream pathDump;
  path->Dump(&pathDump);
  // The path goes to a list of its own, so the object list is dumped with size 0 and the path list
  // with size 1. The flag shows 0 because DoNotDuplicate was not called here.
  EXPECT_EQ(trace.Text(), KELRule + " Operator KELZEBGeoExtract\n" + KELRule +
                              "   _ListOfZEBObjectToExtract informations \n"
                              "   _ListOfZEBObjectToExtract.Size()= 0\n" +
                              KELRule +
                              "   _ListOfZEBInstancePathToExtract informations \n"
                              "   _ListOfZEBInstancePathToExtract.Size()= 1\n"
                              "   _ListOfZEBInstancePathToExtract[1]: " +
                              pathDump.str() + KELRule + "   _DoNotDuplicateMode= 0 \n" + KELRule);
  short first = 0, version = 0;
  KELExtPYLReplay* factory = extract->IsRecordable(first, version);
  ASSERT_NE(factory, nullptr);
  // The factory comes with a reference that belongs to the caller and has to be given back.
  factory->Release();
  EXPECT_EQ(version, 1);
  EXPECT_STREQ(KELZEBGeoExtract::GetDefaultOperatorId()->CastToCharPtr(), "KELZEBGeoExtract");
  // The operator still lists the path, so it is destroyed before the path loses its reference.
  extract.reset();
  path->Release();
}

}  // namespace
