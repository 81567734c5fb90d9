// Compound files, the debug save, working forms through the library loaded
// by name, the replay factory and the structural compare.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "FilesFixtures.h"
#include "KELBody.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELListValKELString.h"
#include "KELModellerFixtures.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELLine.h"
#include "KELPlane.h"
#include "KELSphere.h"
#include "KELPYLStream.h"
#include "KELStorage.h"
#include "KELUnicodeString.h"
#include "KELPYLnull.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoCompare.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoOpFactory.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBStreamUtilities.h"
#include "KELZEBSysStream.h"
#include "KELZEBSystem.h"
#include "KELCompoundStream.h"

namespace {
using KELFilesTest::NewModel;
using KELFilesTest::ReadBytes;
using KELFilesTest::ScratchDir;

// Both containers stay with the caller, since just the comparer made here is deleted. If Create
// gives no comparer, the short circuit skips Run and the answer is false, so a test expecting
// equal models fails instead of crashing.
bool Same(KELZEBGeoContainer* iFirst, KELZEBGeoContainer* iSecond) {
  KELZEBGeoCompare* compare = KELZEBGeoCompare::Create(iFirst, iSecond);
  const bool same = compare && compare->Run();
  delete compare;
  return same;
}

// The same unchanged model is written twice, once wrapped and once plain, so the bytes taken out
// of the wrapper can be held against the plain file. The two name lists pin the nesting: one
// storage under the root, and one stream inside that storage.
TEST(KELZEBFileSavesTest, CompoundFileHoldsExactlyTheModelFile) {
  ScratchDir dir;
  KELZEBGeoContainer* model = NewModel();
  ASSERT_TRUE(KELZEBStreamUtilities::SaveAsKEL3DShape(model, dir.Path("a.shape").c_str()));
  ASSERT_TRUE(KELZEBStreamUtilities::WriteZEBFile(model, dir.Path("a.model").c_str()));
  std::vector<std::string> rootNames;
  std::vector<std::string> storageNames;
  // The call returns the bytes of the inner stream and fills both name lists on the way, so the
  // checks below need no second pass over the file.
  const std::vector<unsigned char> inner = KELCompoundStream(dir.Path("a.shape"), rootNames, storageNames);
  EXPECT_EQ(rootNames, std::vector<std::string>{"ZEBStorage"});
  EXPECT_EQ(storageNames, std::vector<std::string>{"ZEBStream"});
  EXPECT_EQ(inner, ReadBytes(dir.Path("a.model")));
  // And it reads back as a model.
  KELPYLStream stream(inner.data(), inner.size());
  // The pointer starts null, so the reader makes the container and this test has to release it.
  KELZEBGeoContainer* read = nullptr;
  ASSERT_TRUE(KELZEBStreamUtilities::ReadZEBFile(read, &stream, nullptr, false));
  EXPECT_TRUE(Same(model, read));
  read->Release();
  model->Release();
}

// A model its own reader would refuse is not saved: each save answers false
// and leaves a good file saved before at the same place as it was, which
// still opens.
TEST(KELZEBFileSavesTest, NoSaveOfAModelItsReaderRefuses) {
  ScratchDir dir;
  KELZEBGeoContainer* good = NewModel(true);
  // The three saves share one signature, so one loop can drive them all. The exact pointer type
  // also settles which function is meant where a name has several overloads.
  struct Save {
    const char* name;
    bool (*save)(KELZEBGeoContainer*, const char*);
  };
  const Save saves[] = {{"a.model", &KELZEBStreamUtilities::Save},
                        {"b.model", &KELZEBStreamUtilities::WriteZEBFile},
                        {"c.shape", &KELZEBStreamUtilities::SaveAsKEL3DShape}};
  // Each entry builds its model on demand, so every save gets a fresh bad model that no earlier
  // save has touched. The lambdas capture nothing, which is what lets them convert to plain
  // function pointers.
  struct Bad {
    const char* what;
    KELZEBGeoContainer* (*make)();
  };
  const Bad bads[] = {
      {"a model body without a modeller body",
       [] {
         KELZEBGeoContainer* model = NewModel(true);
         // The body is created and added, but no modeller body is ever set on it. The good body
         // that NewModel made is still there, so one bad system is enough for the whole model to
         // be refused.
         KELZEBBody* body = KELZEBBody::Create(model);
         model->AddSystem(body, 0);
         // Release gives up the reference that came with Create. The body lives on through the
         // model it was added to.
         body->Release();
         return model;
       }},
      {"components nested past the stream's limit",
       [] {
         KELZEBGeoContainer* model = NewModel(true);
         KELZEBComponent* parent = nullptr;
         // The bound is inclusive on purpose, so the chain is one component longer than the limit.
         // With a limit of 4, i would run from 0 to 4 and make five nested components.
         for (int i = 0; i <= KELZEBSysStream::MaxComponentNesting; ++i) {
           KELZEBComponent* component = KELZEBComponent::Create(model);
           // The first component goes into the model itself and each later one into the component
           // before it, which makes one deep chain instead of many siblings.
           if (parent) parent->AddSystem(component, 0);
           else model->AddSystem(component, 0);
           component->Release();
           // The pointer stays usable after the Release above because the component's owner, the
           // model or the previous component, still holds it.
           parent = component;
         }
         return model;
       }},
  };
  for (const Save& save : saves) {
    const std::string path = dir.Path(save.name);
    // The good save has to come first: it gives the file whose bytes the refused saves below must
    // leave alone. Without it the comparison would have nothing to protect.
    ASSERT_TRUE(save.save(good, path.c_str())) << save.name;
    const std::vector<unsigned char> before = ReadBytes(path);
    for (const Bad& bad : bads) {
      SCOPED_TRACE(std::string(save.name) + ": " + bad.what);
      KELZEBGeoContainer* model = bad.make();
      KELPYLnullCounter asserts;
      // The bad model goes to the very path that holds the good file. A save that opened the file
      // for writing before checking the model would already have emptied it, and the byte
      // comparison would show that.
      EXPECT_FALSE(save.save(model, path.c_str()));
      EXPECT_EQ(ReadBytes(path), before);
      model->Release();
    }
  }
  // The model files still open.
  KELZEBGeoContainer* read = nullptr;
  ASSERT_TRUE(KELZEBStreamUtilities::Open(read, dir.Path("a.model").c_str(), false));
  EXPECT_TRUE(Same(good, read));
  read->Release();
  good->Release();
}

// An outside reader checks the compound file here, so an error shared by this library's own writer
// and reader cannot hide. The shell lookup gives a non-zero status where the tool is missing, and
// the test is then skipped, not failed.
TEST(KELZEBFileSavesTest, CompoundFileOpensInTheLibrarysOwnTool) {
  if (std::system("command -v gsf >/dev/null 2>&1") != 0) GTEST_SKIP() << "the gsf tool is not installed";
  ScratchDir dir;
  KELZEBGeoContainer* model = NewModel(true);
  ASSERT_TRUE(KELZEBStreamUtilities::SaveAsKEL3DShape(model, dir.Path("a.shape").c_str()));
  model->Release();
  // The quotes keep a path with spaces in one piece. Sending the error output to the same pipe
  // puts the tool's complaint into the listing, which the failure messages print.
  const std::string command = "gsf list '" + dir.Path("a.shape") + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string listing;
  // The size of the buffer does not limit the listing: a longer line arrives in several pieces,
  // and appending them joins it again.
  char buffer[256];
  while (fgets(buffer, sizeof(buffer), pipe)) listing += buffer;
  // pclose waits for the tool to end and returns its status, so zero means that the tool itself
  // accepted the file. It comes after the loop because the pipe must be read to its end first.
  EXPECT_EQ(pclose(pipe), 0) << listing;
  EXPECT_NE(listing.find("ZEBStorage"), std::string::npos) << listing;
}

TEST(KELZEBFileSavesTest, SavesWithoutModelOrPlaceAnswerFalse) {
  ScratchDir dir;
  KELZEBGeoContainer* model = NewModel(true);
  // The directories in this path were never made, so the file cannot be created there.
  const std::string nowhere = dir.Path("no/such/dir/a.file");
  EXPECT_FALSE(KELZEBStreamUtilities::SaveAsKEL3DShape(nullptr, dir.Path("a.shape").c_str()));
  // A save refused for want of a model must not leave an empty file behind either.
  EXPECT_FALSE(KELFilesTest::Exists(dir.Path("a.shape")));
  EXPECT_FALSE(KELZEBStreamUtilities::SaveAsKEL3DShape(model, nowhere.c_str()));
  EXPECT_FALSE(KELZEBStreamUtilities::SaveAsNPYL(nullptr, dir.Path("a.npyl").c_str()));
  EXPECT_FALSE(KELZEBStreamUtilities::SaveAsNPYL(model, nowhere.c_str()));
  // The same model saved to a reachable path succeeds, which shows that the refusals above come
  // from the arguments and not from the model.
  EXPECT_TRUE(KELZEBStreamUtilities::SaveAsNPYL(model, dir.Path("a.npyl").c_str()));
  EXPECT_FALSE(ReadBytes(dir.Path("a.npyl")).empty());
  // The exchange library is not part of this build.
  EXPECT_FALSE(KELZEBStreamUtilities::SaveAsKELPart(model, dir.Path("a.part").c_str()));
  EXPECT_FALSE(KELZEBStreamUtilities::SaveAsTABRY(model, nullptr, dir.Path("a.tabry").c_str()));
  model->Release();
}

// Success has no text at all and gives null, so a caller must test the pointer before printing it.
// The other texts are compared in full, with their leading space and closing newline.
TEST(KELZEBFileSavesTest, StorageCodesHaveTheirTexts) {
  EXPECT_EQ(KELZEBStreamUtilities::GetStorageCodeText(S_OK), nullptr);
  EXPECT_STREQ(KELZEBStreamUtilities::GetStorageCodeText(STG_E_FILENOTFOUND), " Fichier DOcfile non trouve\n");
  EXPECT_STREQ(KELZEBStreamUtilities::GetStorageCodeText(S_FALSE), " Echec \n");
  // E_FAIL falls to the text for an unrecognised error, while S_FALSE above has a text of its own.
  EXPECT_STREQ(KELZEBStreamUtilities::GetStorageCodeText(E_FAIL), " Erreur non reconnue\n");
  KELStorage* root = nullptr;
  // The storage pointer is an output that must stay null on both failures: a path that does not
  // exist, and a create mode passed to the call that opens.
  EXPECT_EQ(KELStorage::OpenRootStg("/nonexistent/dir/a.shape", KELStorageRead, root, 1), STG_E_FILENOTFOUND);
  EXPECT_EQ(KELStorage::OpenRootStg("a.shape", KELStorageCreate, root, 0), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(root, nullptr);
}

// The text after the last dot gives way to the suffix, or to "Tabry" when the suffix is null.
// Earlier dots are kept, so "/d/model.v2.rec" loses just "rec" and becomes "/d/model.v2.Tabry".
TEST(KELZEBFileSavesTest, WorkingFormPathTakesTheSuffix) {
  const KELUnicodeString ref("TabryRef");
  struct Case {
    const char* _Path;
    const KELUnicodeString* _Suffix;
    const char* _Expected;
  } cases[] = {{"/d/model.rec", nullptr, "/d/model.Tabry"},
               {"/d/model.rec", &ref, "/d/model.TabryRef"},
               {"/d/model.v2.rec", nullptr, "/d/model.v2.Tabry"},
               // A name without a dot must not become the record itself.
               {"/d/model", nullptr, "/d/model.Tabry"},
               {"model", &ref, "model.TabryRef"}};
  for (const Case& c : cases)
    EXPECT_EQ(KELZEBStreamUtilities::GetTabryPath(c._Path, c._Suffix).ConvertToChar(), c._Expected) << c._Path;
}

TEST(KELZEBFileSavesTest, WorkingFormRoundTripsThroughTheLoadedLibrary) {
  ScratchDir dir;
  KELZEBPSContainer* ps = KELZEBPSContainer::CreateContainer(nullptr);
  KELZEBReference* root = KELZEBReference::Create(ps);
  // The reference has to be the root of the container, because the reading side is checked through
  // its own root reference.
  ps->SetRootReference(root);
  KELZEBGeoContainer* model = NewModel();
  root->SetDataContainer(model);
  // The record path serves as a base for the name of the working form: "op.rec" leads to
  // "op.Tabry". The record itself is not written, as the two checks after the save show.
  const KELUnicodeString record(dir.Path("op.rec"));
  ASSERT_TRUE(KELZEBStreamUtilities::SaveTabryFile(record, nullptr, ps, nullptr, nullptr, nullptr, nullptr));
  EXPECT_TRUE(KELFilesTest::Exists(dir.Path("op.Tabry")));
  EXPECT_FALSE(KELFilesTest::Exists(dir.Path("op.rec")));

  // Reading goes into a second container, so the original stays whole for the comparison.
  KELZEBPSContainer* back = KELZEBPSContainer::CreateContainer(nullptr);
  KELZEBSystem* system = nullptr;
  KEL3DRep* rep = nullptr;
  ASSERT_TRUE(KELZEBStreamUtilities::OpenTabryFile(record, back, system, rep, nullptr, nullptr, nullptr));
  ASSERT_NE(back->GetRootReference(), nullptr);
  EXPECT_NE(system, nullptr);
  // The comparer is created directly because these are product containers, while the Same helper
  // takes geometry containers.
  KELZEBGeoCompare* compare = KELZEBGeoCompare::Create(ps, back);
  EXPECT_TRUE(compare->Run());
  delete compare;
  // A suffix that names no file opens nothing.
  KELUnicodeString other("TabryRef");
  // Here the suffix turns the path into "op.TabryRef", which no save has made, although the
  // working form with the default suffix exists beside it.
  EXPECT_FALSE(KELZEBStreamUtilities::OpenTabryFile(record, back, system, rep, nullptr, nullptr, &other));

  back->Release();
  model->Release();
  root->Release();
  ps->Release();
}

TEST(KELZEBFileSavesTest, ReplayFactoryListsItsOperatorsInOrder) {
  // The factory is reached by the name of its library, through a registered creator, and not by
  // calling its class directly.
  KELICreateInstance* creator = KELCreateInstanceRegistry::Find("ZEBGeometry");
  ASSERT_NE(creator, nullptr);
  void* made = nullptr;
  ASSERT_EQ(creator->CreateInstance(&made), S_OK);
  // The creator hands out an untyped pointer, so this cast is right only as long as the creator
  // stored exactly this type. The class name is checked next, before the operators are asked for.
  KELZEBGeoOpFactory* factory = static_cast<KELZEBGeoOpFactory*>(made);
  ASSERT_NE(factory, nullptr);
  EXPECT_STREQ(factory->ClassName(), "KELZEBGeoOpFactory");
  EXPECT_TRUE(factory->IsAKindOf("KELExtPYLReplay"));

  // The order is part of the check, since the names are compared position by position. It is not
  // alphabetical throughout: KELZEBGeoMakeReference stands before KELZEBGeoCreateVertex, so
  // sorting this table would break the test.
  const char* expected[] = {"KELZEBGeoCopy",          "KELZEBGeoCreateCircle",    "KELZEBGeoCreateCube",
                            "KELZEBGeoCreateEdge",    "KELZEBGeoCreateInstance",  "KELZEBGeoCreateRectangle",
                            "KELZEBGeoMakeReference", "KELZEBGeoCreateVertex",    "KELZEBGeoDelete",
                            "KELZEBGeoDrag",          "KELZEBGeoEditInPlace",     "KELZEBGeoExtract",
                            "KELZEBGeoExtrude",       "KELZEBGeoMerge",           "KELZEBGeoTransfo",
                            "KELZEBGeoUpdate",        "KELZEBGeoOffset",          "KELZEBGeoFreeDrag",
                            "KELZEBGeoLoopPointProjection"};
  KELListValKELString ids;
  // An entry placed beforehand shows that the factory appends to the caller's list and does not
  // clear it: 1 entry plus 19 operators gives the 20 expected below.
  ids.Append(KELString("AlreadyThere"));
  EXPECT_EQ(factory->GetAvailableOperators(ids), S_OK);
  ASSERT_EQ(ids.Size(), 20);
  EXPECT_STREQ(ids[1].CastToCharPtr(), "AlreadyThere");
  // The list counts from 1 and its first place is taken, so expected[0] is met at ids[2] and
  // expected[18] at ids[20].
  for (int i = 0; i < 19; ++i) EXPECT_STREQ(ids[i + 2].CastToCharPtr(), expected[i]);

  // The library does not depend on the operator asked for: an unknown id also gets S_OK and the
  // same name.
  for (const char* id : {"KELZEBGeoMerge", "NotAnOperator"}) {
    char* library = nullptr;
    EXPECT_EQ(factory->GetSharedlibOfOperator(id, library), S_OK);
    ASSERT_NE(library, nullptr);
    EXPECT_STREQ(library, "KELZEBGeometry");
    // The name comes back in an array that the caller owns, so each pass has to free it with the
    // array form of delete.
    delete[] library;
  }
  factory->Release();
  EXPECT_EQ(creator->CreateInstance(nullptr), E_POINTER);
}

TEST(KELZEBFileSavesTest, CompareTellsEqualFromDifferent) {
  ScratchDir dir;
  KELZEBGeoContainer* model = NewModel();
  ASSERT_TRUE(KELZEBStreamUtilities::Save(model, dir.Path("a.model").c_str()));
  KELZEBGeoContainer* read = nullptr;
  ASSERT_TRUE(KELZEBStreamUtilities::Open(read, dir.Path("a.model").c_str(), false));
  KELZEBGeoContainer* oneBody = NewModel(true);
  KELZEBGeoContainer* moved = NewModel(false, 3.0);
  KELZEBGeoContainer* empty = KELZEBGeoContainer::CreateContainer(nullptr);
  KELZEBGeoContainer* otherEmpty = KELZEBGeoContainer::CreateContainer(nullptr);
  // This model holds one system, as the one-body model does, so the number of systems cannot tell
  // the two apart. The comparer has to look at the kind of system.
  KELZEBGeoContainer* holdsComponent = KELZEBGeoContainer::CreateContainer(nullptr);
  KELZEBComponent* component = KELZEBComponent::Create(holdsComponent);
  holdsComponent->AddSystem(component, 0);
  component->Release();
  // The read model is compared in both orders, and two separate empty models must count as equal
  // even though there is nothing in them to match.
  struct Case {
    const char* _Name;
    KELZEBGeoContainer* _First;
    KELZEBGeoContainer* _Second;
    bool _Same;
  } cases[] = {{"itself", model, model, true},
               {"read back", model, read, true},
               {"read back, other order of arguments", read, model, true},
               {"fewer bodies", model, oneBody, false},
               {"moved geometry", model, moved, false},
               {"two empty models", empty, otherEmpty, true},
               {"component against body", holdsComponent, oneBody, false}};
  for (const Case& c : cases) EXPECT_EQ(Same(c._First, c._Second), c._Same) << c._Name;
  holdsComponent->Release();
  otherEmpty->Release();
  empty->Release();
  moved->Release();
  oneBody->Release();
  read->Release();
  model->Release();
}

// Two models compare equal only on the same geometry: a face moved onto a
// parallel plane or a sphere, an edge onto a parallel line, through the
// same vertices, make another model (a replay giving it must not validate).
TEST(KELZEBFileSavesTest, CompareSeesTheGeometryBehindTheVertices) {
  KELZEBGeoContainer* first = NewModel(true);
  // A change works on the modeller body of the second model and gets the factory of that model, so
  // new geometry is made where the body lives. It may use the edge, the face or neither.
  struct Change {
    const char* what;
    void (*apply)(KELGeoFactory*, KELCell*, KELCell*);
  };
  // The first entry changes nothing and is the control. It proves that the box built by hand below
  // equals the one from NewModel, without which the differences found for the other entries would
  // mean nothing.
  const Change changes[] = {
      {"none", [](KELGeoFactory*, KELCell*, KELCell*) {}},
      {"a face on a parallel plane",
       [](KELGeoFactory* iFactory, KELCell*, KELCell* iFace) {
         auto* face = static_cast<KELFace*>(iFace);
         short orientation = 1;
         // GetSurface also writes the orientation of the face, and the same value goes back into
         // SetSurface, so the surface is the one thing that changes.
         const KELMathPlane plane = static_cast<KELPlane*>(face->GetSurface(&orientation))->GetMathPlane();
         // The origin moves half a unit along the normal and both directions stay. A plane through
         // (0, 0, 0) with normal (0, 0, 1) would end up through (0, 0, 0.5).
         face->SetSurface(iFactory->CreatePlane(KELMathPlane(plane.GetOrigin() + 0.5 * plane.GetNormal(),
                                                             plane.GetFirstDirection(), plane.GetSecondDirection())),
                          orientation);
       }},
      {"a face on a sphere",
       [](KELGeoFactory* iFactory, KELCell*, KELCell* iFace) {
         auto* face = static_cast<KELFace*>(iFace);
         short orientation = 1;
         // This call is made for the orientation it writes; the surface it returns is not needed,
         // as a sphere replaces it.
         face->GetSurface(&orientation);
         // The centre is the middle of the unit box, whose corners lie about 0.87 away. With a
         // radius of 2 the sphere passes through none of the vertices, which stay where they were.
         const KELMathAxis axis(KELMathPoint(0.5, 0.5, 0.5), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                                KELMathVector(0, 0, 1));
         face->SetSurface(iFactory->CreateSphere(axis, 2.0, 0.0, 2.0 * std::numbers::pi, -0.5 * std::numbers::pi,
                                                 0.5 * std::numbers::pi),
                          orientation);
       }},
      {"an edge on a parallel line",
       [](KELGeoFactory* iFactory, KELCell* iEdge, KELCell*) {
         auto* edge = static_cast<KELEdge*>(iEdge);
         short orientation = 1;
         auto* line = static_cast<KELCurve*>(edge->GetCurve(&orientation));
         // No edge of the box runs along this direction, so the shifted line differs from the old
         // one whichever edge comes first. A shift along the edge itself would leave it on the
         // same infinite line.
         const KELMathVector shift(0.125, 0.25, 0.5);
         // The old curve is evaluated at both ends of the edge and both points move by the same
         // shift, so the new line keeps direction and length.
         edge->SetGeometry(iFactory->CreateLine(line->EvalPoint(edge->GetStartParam()) + shift,
                                                line->EvalPoint(edge->GetEndParam()) + shift),
                           orientation);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // The unit box of the one-body model, changed before it is frozen.
    KELZEBGeoContainer* second = KELZEBGeoContainer::CreateContainer(nullptr);
    KELGeoFactory* factory = second->GetGeoFactory();
    KELBody* box = factory->CreateBody(1, "Unknown");
    KELFixtures::AddBox(box, 0.0, 0.0, 0.0, 1.0);
    std::vector<KELCell*> edges, faces;
    box->GetAllCells(1, edges);
    box->GetAllCells(2, faces);
    // The box is built anew on each pass, so changes never add up. The cells come by dimension, 1
    // for edges and 2 for faces, and the first of each is enough.
    change.apply(factory, edges.front(), faces.front());
    box->Completed(true, "", 0);
    KELZEBGeoUtilities::CreateZEBBody(second, box, nullptr, nullptr, nullptr);
    // Both orders are tried because a comparer that trusted the geometry of one side could answer
    // differently when the arguments are swapped.
    EXPECT_EQ(Same(first, second), std::string(change.what) == "none");
    EXPECT_EQ(Same(second, first), std::string(change.what) == "none");
    second->Release();
  }
  first->Release();
}
}  // namespace
