// A model whose body holds an atom without a modeller cell has no bytes its
// reader could read back (every object after the atom would take the next
// one's modeller object): each way of writing it fails, and none leaves
// bytes or a file that claims a saved model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FilesFixtures.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELModellerFixtures.h"
#include "KELZEBStreamArea.h"
#include "KELZEBStreamUtilities.h"

namespace {
using KELFilesTest::NewModel;
using KELFilesTest::ReadBytes;
using KELFilesTest::ScratchDir;

// Where the unlinked atom sits: the reader goes out of step from there on.
enum class Place { AmongTheCells, LastAtom, BodyInComponent };

// The one-box model with an atom without modeller cell added to its body
// (after its first cell's atom, or last), or to a wire body held by a
// component.
KELZEBGeoContainer* ModelWithUnlinkedAtom(Place iPlace) {
  KELZEBGeoContainer* model = NewModel(true);
  KELZEBBody* holder = static_cast<KELZEBBody*>(model->GetSystem(1));
  if (iPlace == Place::BodyInComponent) {
    KELZEBComponent* component = KELZEBComponent::Create(model);
    model->AddSystem(component, 0);
    component->Release();
    holder = KELZEBGeoUtilities::CreateZEBBody(model, KELFixtures::MakeTwoEdgeWire(model->GetGeoFactory()), nullptr,
                                               component, nullptr);
  }
  KELZEBGeometry* atom = KELZEBGeometry::Create(model);
  holder->AddAtomW(atom, iPlace == Place::AmongTheCells ? holder->GetFirstAtom() : nullptr);
  atom->Release();
  return model;
}

const char* NameOf(Place iPlace) {
  switch (iPlace) {
    case Place::AmongTheCells: return "among the cells";
    case Place::LastAtom: return "last atom";
    case Place::BodyInComponent: return "body in a component";
  }
  return "";
}
}  // namespace

TEST(UnlinkedAtomSave, EveryWriteOfTheModelFails) {
  ScratchDir dir;
  // A good model saved before at the place the failed saves aim at.
  KELZEBGeoContainer* good = NewModel(true);
  const std::string path = dir.Path("a.model");
  ASSERT_TRUE(KELZEBStreamUtilities::Save(good, path.c_str()));
  const std::vector<unsigned char> saved = ReadBytes(path);
  for (Place place : {Place::AmongTheCells, Place::LastAtom, Place::BodyInComponent}) {
    SCOPED_TRACE(NameOf(place));
    KELZEBGeoContainer* model = ModelWithUnlinkedAtom(place);
    KELPYLnullCounter asserts;
    {
      // The container stream a host embeds in its own document.
      KELPYLStream out(nullptr, KELPYLStreamWrite);
      KELZEBGeoStream stream(&out);
      EXPECT_EQ(model->Stream(&stream, 0), E_FAIL);
      EXPECT_TRUE(stream.IsFailed());
      EXPECT_TRUE(out.IsFailed());
    }
    {
      // The model file framing it, into memory.
      KELPYLStream out(nullptr, KELPYLStreamWrite);
      EXPECT_FALSE(KELZEBStreamUtilities::WriteZEBFile(model, &out, nullptr, false, false));
      EXPECT_TRUE(out.IsFailed());
    }
    {
      KELZEBStreamArea* area = reinterpret_cast<KELZEBStreamArea*>(1);
      EXPECT_FALSE(KELZEBStreamUtilities::Stream(model, area, nullptr, false, false));
      EXPECT_EQ(area, nullptr);
    }
    EXPECT_FALSE(KELZEBStreamUtilities::Save(model, path.c_str()));
    EXPECT_FALSE(KELZEBStreamUtilities::SaveAsKEL3DShape(model, dir.Path("a.shape").c_str()));
    EXPECT_EQ(ReadBytes(path), saved);
    EXPECT_FALSE(KELFilesTest::Exists(dir.Path("a.shape")));
    EXPECT_GT(asserts.Count(), 0);
    model->Release();
  }
  // The good file still opens.
  KELZEBGeoContainer* read = nullptr;
  ASSERT_TRUE(KELZEBStreamUtilities::Open(read, path.c_str(), false));
  EXPECT_EQ(read->GetNbSystems(), 1);
  read->Release();
  good->Release();
}
