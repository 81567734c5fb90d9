// A body filled from a stream's lists (KELBody::AddReadCells) against the
// same lists entered one by one through AddCell and AddDomain: the same
// cells in the same order, the same domains, the same holds on each part.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELDomain.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELModellerFixtures.h"
#include "KELTolerance.h"
#include "KELVolume.h"

namespace {
struct Listing {
  std::vector<KELCell*> Cells;
  std::vector<KELDomain*> Domains;
};

// The lists of a body as its stream writes them: cells dimension by
// dimension in body order, then the domains.
Listing ListOf(const KELBody& iBody) {
  Listing listing;
  iBody.GetAllCells(-1, listing.Cells);
  for (int i = 1; i <= iBody.GetNbDomains(); ++i) listing.Domains.push_back(iBody.GetDomain(i));
  return listing;
}

// Objects named by their place in the factory, so that two factories made
// alike compare.
struct State {
  std::vector<size_t> Cells[4];
  std::vector<size_t> Domains;
  std::vector<int> Holders;  // of every object of the factory, in its order
  bool Result = false;
};

State StateOf(const KELBody& iBody, const KELGeoFactory& iFactory, bool iResult) {
  State state;
  std::vector<KELIPYLObject*> objects;
  iFactory.GetObjects(objects);
  auto place = [&](const KELIPYLObject* iObject) {
    return static_cast<size_t>(std::find(objects.begin(), objects.end(), iObject) - objects.begin());
  };
  for (int d = 0; d <= 3; ++d) {
    std::vector<KELCell*> cells;
    iBody.GetAllCells(d, cells);
    for (const KELCell* cell : cells) state.Cells[d].push_back(place(cell));
  }
  for (int i = 1; i <= iBody.GetNbDomains(); ++i) state.Domains.push_back(place(iBody.GetDomain(i)));
  for (const KELIPYLObject* object : objects) state.Holders.push_back(object->GetNbHolders());
  state.Result = iResult;
  return state;
}

void ExpectSame(const State& iOne, const State& iOther, const std::string& iCase) {
  for (int d = 0; d <= 3; ++d) EXPECT_EQ(iOne.Cells[d], iOther.Cells[d]) << iCase << ", dimension " << d;
  EXPECT_EQ(iOne.Domains, iOther.Domains) << iCase;
  EXPECT_EQ(iOne.Holders, iOther.Holders) << iCase;
  EXPECT_EQ(iOne.Result, iOther.Result) << iCase;
}

// Fills a new body with the lists both ways, each in its own factory made
// alike (so that holds compare object by object), and compares.
template <class Make, class Reorder>
void Compare(const std::string& iCase, Make iMake, Reorder iReorder, bool iPrefill = false) {
  State states[2];
  for (int way = 0; way < 2; ++way) {
    KELGeoFactory* factory = PYLCreateRootContainer(nullptr, KELGeoFactory::ClassName(), KELToleranceDefaultCategory);
    KELBody* source = iMake(factory);
    Listing listing = ListOf(*source);
    iReorder(listing);
    KELBody* body = factory->CreateBody(1, "Unknown");
    // A body with a cell already: the lists enter as AddCell enters them.
    if (iPrefill) body->AddCell(listing.Cells.back());
    bool result = true;
    if (way == 0) {
      for (KELCell* cell : listing.Cells) body->AddCell(cell);
      for (KELDomain* domain : listing.Domains) result = body->AddDomain(domain, 3) && result;
    } else {
      result = body->AddReadCells(listing.Cells, listing.Domains, 3);
    }
    states[way] = StateOf(*body, *factory, result);
    factory->Release();
  }
  ExpectSame(states[0], states[1], iCase);
}

using Maker = KELBody* (*)(KELGeoFactory*);
struct Case {
  const char* Name;
  Maker Make;
};
const Case kBodies[] = {
    {"unit box", [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); }},
    {"two boxes sharing a face", [](KELGeoFactory* f) { return KELFixtures::MakeTwoBoxesSharingAFace(f); }},
    {"plate with two holes", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithTwoHoles(f); }},
    {"box with an isolated vertex", [](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); }},
    {"solid cylinder", [](KELGeoFactory* f) { return KELFixtures::MakeSolidCylinder(f); }},
    {"book of faces", [](KELGeoFactory* f) { return KELFixtures::MakeBookOfFaces(f); }},
    {"plate with a filled hole", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithFilledHole(f); }},
};
}  // namespace

TEST(BodyReadCells, EntersAsAddCellAndAddDomainDo) {
  for (const Case& body : kBodies) {
    const std::string name = body.Name;
    // The stream's order: every cell after its parts.
    Compare(name + ", stream order", body.Make, [](Listing&) {});
    // Wholes before their parts: those enter with their wholes.
    Compare(name + ", wholes first", body.Make, [](Listing& ioListing) {
      std::reverse(ioListing.Cells.begin(), ioListing.Cells.end());
    });
    for (unsigned seed : {1u, 2u, 3u})
      Compare(name + ", shuffled " + std::to_string(seed), body.Make, [seed](Listing& ioListing) {
        std::mt19937 random(seed);
        std::shuffle(ioListing.Cells.begin(), ioListing.Cells.end(), random);
      });
    // Cells the lists leave out come in with the cells or domains made of them.
    Compare(name + ", faces and volumes only", body.Make, [](Listing& ioListing) {
      std::erase_if(ioListing.Cells, [](const KELCell* iCell) { return iCell->GetDimension() < 2; });
    });
    Compare(name + ", domains only", body.Make, [](Listing& ioListing) { ioListing.Cells.clear(); });
    // A domain twice is refused the second time.
    Compare(name + ", a domain twice", body.Make, [](Listing& ioListing) {
      if (!ioListing.Domains.empty()) ioListing.Domains.push_back(ioListing.Domains.front());
    });
    Compare(name + ", a cell twice", body.Make, [](Listing& ioListing) {
      ioListing.Cells.push_back(ioListing.Cells.front());
    });
    Compare(name + ", on a body with a cell", body.Make, [](Listing&) {}, true);
  }
}

// A cell given its boundary after it entered a body: on such a body the
// lists walk what is in again, as AddCell and AddDomain do.
TEST(BodyReadCells, ABodyWithCellsWalksThemAgain) {
  KELGeoFactory* factory = PYLCreateRootContainer(nullptr, KELGeoFactory::ClassName(), KELToleranceDefaultCategory);
  KELBody* old = KELFixtures::MakeUnitBox(factory);
  std::vector<KELCell*> faces;
  old->GetAllCells(2, faces);
  KELBody* body = factory->CreateBody(1, "Unknown");
  KELVolume* volume = body->CreateVolume();
  KELDomain* shell = body->CreateShell();
  volume->AddShell(shell);
  for (KELCell* face : faces) volume->AddFace(shell, static_cast<KELFace*>(face), 1);
  KELDomain* lump = body->CreateDomain(3, 3, 3);
  lump->AddCell(volume, 1);
  EXPECT_TRUE(body->AddReadCells({volume}, {lump}, 3));
  EXPECT_EQ(body->GetNbCells(0), 8);
  EXPECT_EQ(body->GetNbCells(1), 12);
  EXPECT_EQ(body->GetNbCells(2), 6);
  EXPECT_EQ(body->GetNbCells(3), 1);
  factory->Release();
}
