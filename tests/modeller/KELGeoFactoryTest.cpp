#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELCylinder.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELPoint.h"
#include "KELExtandSurLimits.h"
#include "KELGeoFactory.h"
#include "KELLaw.h"
#include "KELMathAxis.h"
#include "KELMathConstants.h"
#include "KELModellerFixtures.h"
#include "KELPYLTypeCode.h"
#include "KELPYLSpecialAccess.h"
#include "KELPYLnull.h"
#include "KELTolerance.h"
#include "KELTopOperator.h"

namespace {
struct FactoryReleaser {
  void operator()(KELGeoFactory* f) const { f->Release(); }
};
using FactoryPtr = std::unique_ptr<KELGeoFactory, FactoryReleaser>;

FactoryPtr MakeFactory(int iCategory = KELToleranceDefaultCategory) {
  return FactoryPtr(PYLCreateRootContainer(nullptr, KELGeoFactory::ClassName(), iCategory));
}

TEST(GeoFactory, RootCreationRefusals) {
  EXPECT_STREQ(KELGeoFactory::ClassName(), "KELGeoFactory");
  for (int category = KELToleranceMinAllowedCategory - 1; category <= KELToleranceMaxAllowedCategory + 1; ++category) {
    SCOPED_TRACE(category);
    FactoryPtr factory = MakeFactory(category);
    EXPECT_EQ(factory != nullptr, IsKELPYLScaleCategoryAllowed(category));
    if (factory) {
      EXPECT_EQ(factory->GetScaleCategory(), category);
    }
  }
  int parent = 0;
  EXPECT_EQ(PYLCreateRootContainer(&parent, "KELGeoFactory", KELToleranceDefaultCategory), nullptr);
  EXPECT_EQ(PYLCreateRootContainer(nullptr, "KELOtherFactory", KELToleranceDefaultCategory), nullptr);
  EXPECT_EQ(PYLCreateRootContainer(nullptr, nullptr, KELToleranceDefaultCategory), nullptr);
}

TEST(GeoFactory, ResolutionAndImplicitFactory) {
  FactoryPtr factory = MakeFactory();
  ASSERT_TRUE(factory);
  EXPECT_DOUBLE_EQ(factory->GetResolution(0), factory->GetTolerance().GetResolution());
  EXPECT_DOUBLE_EQ(factory->GetResolution(0) / factory->GetModelSize(), factory->GetTolerance().GetAngleTolerance());
  KELGeoFactory* implicit = factory->GetImplicitFactory();
  ASSERT_NE(implicit, nullptr);
  EXPECT_EQ(factory->GetImplicitFactory(), implicit) << "made once";
  EXPECT_EQ(implicit->GetImplicitFactory(), implicit);
  EXPECT_TRUE(implicit->IsImplicit());
  EXPECT_EQ(implicit->GetScaleCategory(), factory->GetScaleCategory());
  implicit->CreateBody();  // freed with the root
}

TEST(GeoFactory, TagsAndEnumeration) {
  FactoryPtr factory = MakeFactory();
  KELBody* a = factory->CreateBody();
  KELBody* b = factory->CreateBody(0);
  EXPECT_EQ(a->GetPersistentTag(), 1);
  EXPECT_EQ(b->GetPersistentTag(), 2);
  EXPECT_EQ(a->GetFactory(), factory.get());
  EXPECT_TRUE(a->IsATypeOf(0x8000004));
  EXPECT_STREQ(a->GetTypeName(), "KELBody");
  std::vector<KELBody*> bodies;
  factory->GetBodies(bodies);
  EXPECT_EQ(bodies, (std::vector<KELBody*>{a, b}));
  EXPECT_EQ(factory->FindObject(2), b);
  EXPECT_EQ(factory->FindObject(3), nullptr);
  EXPECT_EQ(factory->GetNbObjects(0x8000004), 2);
}

// A root and its implicit factory hand out tags from one counter, so a tag
// names one object of the family; a retag keeps that so, and the counter
// goes on past it in both.
TEST(GeoFactory, ARootAndItsImplicitFactoryTagFromOneCounter) {
  FactoryPtr factory = MakeFactory();
  KELGeoFactory* implicit = factory->GetImplicitFactory();
  KELBody* a = factory->CreateBody();
  KELBody* b = implicit->CreateBody();
  KELBody* c = factory->CreateBody();
  EXPECT_EQ(a->GetPersistentTag(), 1);
  EXPECT_EQ(b->GetPersistentTag(), 2);
  EXPECT_EQ(c->GetPersistentTag(), 3);
  EXPECT_EQ(factory->GetLastTag(), 3);
  EXPECT_EQ(implicit->GetLastTag(), 3);
  EXPECT_EQ(implicit->FindObject(1), nullptr) << "each factory finds only its own";
  EXPECT_FALSE(factory->Retag(a, 2)) << "the implicit factory's tag";
  EXPECT_FALSE(implicit->Retag(b, 3)) << "the root's tag";
  EXPECT_EQ(a->GetPersistentTag(), 1);
  EXPECT_EQ(b->GetPersistentTag(), 2);
  ASSERT_TRUE(implicit->Retag(b, 10));
  EXPECT_EQ(factory->CreateBody()->GetPersistentTag(), 11);
  EXPECT_EQ(implicit->CreateBody()->GetPersistentTag(), 12);
  // Another family counts on its own.
  FactoryPtr other = MakeFactory();
  EXPECT_EQ(other->GetImplicitFactory()->CreateBody()->GetPersistentTag(), 1);
}

TEST(GeoFactory, ObjectsInUseAreNeverFreed) {
  FactoryPtr factory = MakeFactory();
  KELBody* body = factory->CreateBody();
  EXPECT_EQ(KELPYLSpecialAccess::IncUseCount(body, 2), 2);
  EXPECT_FALSE(factory->Remove(body, 0));
  EXPECT_FALSE(factory->Remove(body, 1));
  EXPECT_EQ(KELPYLSpecialAccess::DecUseCount(body, 1), 1);
  bool removed = true;
  EXPECT_EQ(KELPYLSpecialAccess::DecUseCount(body, 1, true, &removed), 0);
  EXPECT_TRUE(removed);
  EXPECT_EQ(factory->GetNbObjects(), 0);

  KELPYLnullCounter soft;
  EXPECT_EQ(KELPYLSpecialAccess::IncUseCount(nullptr), 0);
  EXPECT_EQ(soft.Count(), 1);
  FactoryPtr other = MakeFactory();
  KELBody* foreign = other->CreateBody();
  EXPECT_FALSE(factory->Remove(foreign, 0)) << "only the owning factory removes";
  EXPECT_FALSE(factory->Remove(nullptr, 0));
}

// Laws: a constant over the whole line, a composite of pieces between
// breaks (the piece that starts at a break answers there), made as the
// offset of a face makes its distance law: the first law's pieces into a
// composite, the first law then removed while the composite holds it.
TEST(GeoFactory, ConstantAndCompositeLaws) {
  FactoryPtr factory = MakeFactory();
  KELConstantLaw* constant = factory->CreateConstantLaw(2.5, -KELMathInfinite, KELMathInfinite);
  ASSERT_NE(constant, nullptr);
  EXPECT_TRUE(constant->IsATypeOf(KELPYLTypeCode::Law));
  double value = 0.0, derivative = 1.0;
  ASSERT_TRUE(constant->Evaluate(1.0e6, value, &derivative));
  EXPECT_EQ(value, 2.5);
  EXPECT_EQ(derivative, 0.0);
  std::vector<KELLaw*> pieces;
  std::vector<double> breaks;
  constant->GetPieces(pieces, breaks);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0], constant);
  EXPECT_EQ(breaks, (std::vector<double>{-KELMathInfinite, KELMathInfinite}));
  KELCompositeLaw* composite = factory->CreateCompositeLaw(pieces, breaks);
  ASSERT_NE(composite, nullptr);
  EXPECT_FALSE(factory->Remove(constant, 0)) << "held by the composite";
  ASSERT_TRUE(composite->Evaluate(-3.0, value));
  EXPECT_EQ(value, 2.5);

  // Two steps: 1 on [0, 1), 2 on [1, 3].
  KELConstantLaw* one = factory->CreateConstantLaw(1.0, 0.0, 1.0);
  KELConstantLaw* two = factory->CreateConstantLaw(2.0, 0.0, 5.0);
  KELCompositeLaw* steps = factory->CreateCompositeLaw({one, two}, {0.0, 1.0, 3.0});
  ASSERT_NE(steps, nullptr);
  const double expected[][2] = {{0.0, 1.0}, {0.5, 1.0}, {1.0, 2.0}, {2.9, 2.0}, {3.0, 2.0}};
  for (const auto& row : expected) {
    ASSERT_TRUE(steps->Evaluate(row[0], value)) << row[0];
    EXPECT_EQ(value, row[1]) << row[0];
  }
  EXPECT_EQ(steps->GetLow(), 0.0);
  EXPECT_EQ(steps->GetHigh(), 3.0);

  KELPYLnullCounter soft;
  EXPECT_FALSE(steps->Evaluate(3.5, value)) << "outside";
  EXPECT_EQ(factory->CreateConstantLaw(1.0, 2.0, 1.0), nullptr) << "empty interval";
  EXPECT_EQ(factory->CreateCompositeLaw({one}, {0.0, 2.0}), nullptr) << "a piece short of its stretch";
  EXPECT_EQ(factory->CreateCompositeLaw({one, two}, {0.0, 1.0}), nullptr) << "breaks do not fit";
  EXPECT_EQ(factory->CreateCompositeLaw({two, two}, {0.0, 2.0, 1.0}), nullptr) << "breaks not ascending";
  EXPECT_EQ(soft.Count(), 5);
  // Removing the composite frees it, and then its pieces go with mode 1.
  const int before = factory->GetNbObjects();
  EXPECT_TRUE(factory->Remove(steps, 1));
  EXPECT_EQ(factory->GetNbObjects(), before - 3);
}

// A face's box grown on the sides asked by (ratio - 1) times its spans,
// within the surface's limits, and within a period around a periodic
// surface.
TEST(GeoFactory, ExtendedSurfaceLimits) {
  FactoryPtr factory = MakeFactory();
  KELCylinder* cylinder = factory->CreateCylinder(KELMathAxis(), 1.0, 0.0, 10.0, 0.0, 2.0 * std::numbers::pi);
  const double pi = std::numbers::pi;
  struct Row {
    const char* Name;
    KELSurLimits Face;
    double Ratio;
    int Sides;
    bool OnCylinder;
    double Expected[4];  // U low, V low, U high, V high
  };
  const Row rows[] = {
      {"all sides", KELSurLimits(1, 2, 3, 3), 1.5, 15, false, {0.0, 1.5, 4.0, 3.5}},
      {"held by the surface", KELSurLimits(1, 2, 3, 3), 3.0, 15, false, {0.0, 0.0, 7.0, 5.0}},
      {"two sides", KELSurLimits(1, 2, 3, 3), 1.5, KELSurLimitsULow | KELSurLimitsVHigh, false, {0.0, 2.0, 3.0, 3.5}},
      {"no side", KELSurLimits(1, 2, 3, 3), 2.0, 0, false, {1.0, 2.0, 3.0, 3.0}},
      {"round a cylinder", KELSurLimits(1, 1, 2, 2), 5.0, 15, true, {1.5 - pi, 0.0, 1.5 + pi, 6.0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    KELSurLimits out;
    const KELSurLimits surface = row.OnCylinder ? cylinder->GetLimits() : KELSurLimits(0, 0, 10, 10);
    ASSERT_EQ(KELExtandSurLimits(nullptr, row.Face, surface, row.Ratio, out, row.OnCylinder ? cylinder : nullptr,
                                 row.Sides, 0, nullptr, nullptr, nullptr, nullptr, 0),
              0);
    double e[4];
    out.GetExtremities(e[0], e[1], e[2], e[3]);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(e[i], row.Expected[i], 1e-12) << i;
  }
  KELPYLnullCounter soft;
  KELSurLimits out;
  EXPECT_EQ(KELExtandSurLimits(nullptr, KELSurLimits(1, 2, 3, 3), KELSurLimits(0, 0, 10, 10), 0.5, out, nullptr, 15, 0,
                               nullptr, nullptr, nullptr, nullptr, 0),
            1);
  EXPECT_EQ(out.GetUHigh(), 3.0) << "the face's box";
  EXPECT_EQ(KELExtandSurLimits(nullptr, KELSurLimits(1, 2, 3, 3), KELSurLimits(0, 0, 10, 10), 2.0, out, nullptr, 16, 0,
                               nullptr, nullptr, nullptr, nullptr, 0),
            1);
  EXPECT_EQ(KELExtandSurLimits(nullptr, KELSurLimits(3, 2, 1, 3), KELSurLimits(0, 0, 10, 10), 2.0, out, nullptr, 15, 0,
                               nullptr, nullptr, nullptr, nullptr, 0),
            1);
  EXPECT_EQ(soft.Count(), 3);
}

TEST(GeoFactory, CleanNewerUnused) {
  FactoryPtr factory = MakeFactory();
  KELBody* marker = factory->CreateBody(1);
  KELBody* explicitUnused = factory->CreateBody(1);
  KELBody* implicitUnused = factory->CreateBody(0);
  KELBody* implicitUsed = factory->CreateBody(0);
  KELPYLSpecialAccess::IncUseCount(implicitUsed);
  (void)explicitUnused;
  (void)implicitUnused;

  EXPECT_EQ(KELTopOperator::CleanNewerUnused(marker), 1);
  EXPECT_EQ(factory->GetNbObjects(), 3);
  EXPECT_EQ(KELTopOperator::CleanAnyNewerUnused(marker), 1) << "the explicit one; the marker stays";
  EXPECT_TRUE(factory->Contains(marker));
  EXPECT_TRUE(factory->Contains(implicitUsed));
  EXPECT_EQ(KELTopOperator::CleanAnyNewerUnused(factory.get()), 1) << "now the marker too";
  EXPECT_EQ(factory->GetNbObjects(), 1);
  EXPECT_EQ(KELTopOperator::CleanAnyNewerUnused(static_cast<KELGeoFactory*>(nullptr)), 0);
}

// Keyed blocks on an object, against a map of what was put: short blocks,
// long ones, one of exactly the inline room, more keys than the first room,
// each kind replaced by the other, removals. Long blocks still attached go
// with the object. (The sanitizer build sees a block lost or freed twice.)
TEST(GeoFactory, AttributesKeepTheBytesPutUnderEachKey) {
  FactoryPtr factory = MakeFactory();
  KELBody* body = factory->CreateBody();
  int keys[6];
  for (int& key : keys) key = KELGiveUniqueAttributeKey();
  struct Step {
    const char* What;
    int Key;            // index into keys
    const char* Bytes;  // null: removed
  };
  const Step steps[] = {
      {"short", 2, "abc"},
      {"long", 0, "a block longer than the room"},
      {"exactly the room", 4, "12345678"},
      {"one past the room", 1, "123456789"},
      {"a fifth key", 5, "x"},
      {"long by short", 0, "s"},
      {"short by long", 2, "now a longer block than before"},
      {"long removed", 1, nullptr},
      {"short removed", 5, nullptr},
      {"long by long", 2, "another long block"},
      {"removed twice", 5, nullptr},
      {"a long one to go with the object", 3, "left on the body when it goes"},
  };
  std::map<int, std::string> put;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.What);
    const int key = keys[step.Key];
    if (step.Bytes) {
      EXPECT_TRUE(body->PutAttribute(key, step.Bytes, static_cast<int>(std::strlen(step.Bytes))));
      put[key] = step.Bytes;
    } else {
      EXPECT_EQ(body->RemoveAttribute(key), put.erase(key) == 1);
    }
    std::vector<int> listed;
    body->GetAttributeKeys(listed);
    std::vector<int> expected;
    for (const auto& [k, bytes] : put) expected.push_back(k);
    EXPECT_EQ(listed, expected);
    for (const int k : keys) {
      int size = -1;
      const void* data = body->GetAttribute(k, &size);
      const auto it = put.find(k);
      if (it == put.end()) {
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0);
        continue;
      }
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(std::string(static_cast<const char*>(data), static_cast<size_t>(size)), it->second);
    }
  }
  EXPECT_FALSE(body->PutAttribute(keys[1], nullptr, 3));
  EXPECT_FALSE(body->PutAttribute(keys[1], "x", 0));
  EXPECT_EQ(body->GetAttribute(keys[1]), nullptr) << "a refused put attaches nothing";
}

// A face and an edge whose two sides on the face share one p-curve: the
// edge goes first, then the face gives the p-curve back for both sides.
KELBody* MakeSeamSidesOnOneCurve(KELGeoFactory* iFactory, bool) {
  KELBody* body = iFactory->CreateBody(1);
  KELFace* face = body->CreateFace();
  KELEdge* edge = body->CreateEdge();
  KELGeometry* shared = iFactory->CreatePoint(1.0, 0.0, 0.0);
  for (const short side : {1, -1}) edge->SetPCurve(face, side, shared);
  return body;
}

// A body removed with its parts frees every object made for it, each once;
// removed alone, it leaves its parts to the clean-up, which frees them all
// in one go. A p-curve given back twice by its face is still freed once.
// (The sanitizer build sees an object freed twice.)
TEST(GeoFactory, RemovingABodyFreesEachOfItsPartsOnce) {
  struct Row {
    const char* Name;
    KELBody* (*Make)(KELGeoFactory*, bool);
  };
  const Row rows[] = {
      {"unit box", KELFixtures::MakeUnitBox},
      {"plate with a hole", KELFixtures::MakePlateWithHole},
      {"cylinder flank", KELFixtures::MakeCylinderFlank},
      {"two boxes sharing a face", KELFixtures::MakeTwoBoxesSharingAFace},
      {"book of faces", KELFixtures::MakeBookOfFaces},
      {"seam sides on one p-curve", MakeSeamSidesOnOneCurve},
  };
  for (const Row& row : rows) {
    for (const bool withParts : {true, false}) {
      SCOPED_TRACE(std::string(row.Name) + (withParts ? ", with its parts" : ", alone"));
      FactoryPtr factory = MakeFactory();
      KELBody* body = row.Make(factory.get(), true);
      const int made = factory->GetNbObjects();
      ASSERT_GT(made, 3);
      KELPYLnullCounter soft;
      ASSERT_TRUE(factory->Remove(body, withParts ? 1 : 0));
      EXPECT_FALSE(factory->Contains(body));
      if (withParts) {
        EXPECT_EQ(factory->GetNbObjects(), 0);
      } else {
        EXPECT_EQ(factory->GetNbObjects(), made - 1);
        EXPECT_EQ(factory->RemoveUnusedNewerThan(0, true), made - 1);
        EXPECT_EQ(factory->GetNbObjects(), 0);
      }
      EXPECT_EQ(soft.Count(), 0);
    }
  }
}

// A factory frees its objects newest first; a face's destructor tells the
// edges with p-curves on it, and must not reach an edge already freed: one
// made after the face, or one given a later tag. (The sanitizer build sees
// a freed edge being read.)
TEST(GeoFactory, ReleaseDoesNotReachPartsFreedBefore) {
  for (const bool retagged : {false, true}) {
    SCOPED_TRACE(retagged ? "edge retagged after the face" : "edge made after the face");
    FactoryPtr factory = MakeFactory();
    KELBody* body = factory->CreateBody(1);
    KELEdge* early = retagged ? body->CreateEdge() : nullptr;
    KELFace* face = body->CreateFace();
    KELEdge* edge = early ? early : body->CreateEdge();
    if (retagged) {
      ASSERT_TRUE(factory->Retag(edge, factory->GetLastTag() + 5));
    }
    ASSERT_GT(edge->GetPersistentTag(), face->GetPersistentTag());
    edge->SetPCurve(face, 1, factory->CreatePoint(0.0, 0.0, 0.0));
    EXPECT_TRUE(factory->Contains(edge));
    factory.reset();
  }
}
}  // namespace

namespace {
TEST(TypeCodes, CorruptDepthsHaveNoParent) {
  for (unsigned int depth = 10; depth <= 15; ++depth) {
    SCOPED_TRACE(depth);
    EXPECT_EQ(KELPYLTypeCode::Parent(0x8010000u | depth), 0u);
    EXPECT_FALSE(KELPYLTypeCode::IsATypeOf(0x8010000u | depth, KELPYLTypeCode::Cell));
  }
}
}  // namespace
