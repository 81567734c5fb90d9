// Magnets: snaps added and merged, removal, getters by kind, StoreGeo,
// printed kinds, the dump with its display geometry, references and the
// paths through the owner.
#include <cmath>
#include <cstring>
#include <functional>

#include "KELCopilotMagnetFixture.h"
#include "KELGeometry.h"
#include "KELMathLine.h"
#include "KELMathLine2D.h"
#include "KELPYLOutput.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELTolerance.h"

namespace {
// The same value as the confusion tolerance that OwnerPathsAndTolerances expects from the owner.
// Half of it is used further down as a difference in direction that must still count as equal when
// two snaps are merged.
constexpr double kEps = 0.001;

// Puts a trace stream's precision back.
class KELPrecisionGuard {
 public:
  // Reads the precision at construction and writes it back in the destructor, so it is restored
  // even when a failed ASSERT leaves the function early. The guard keeps a reference, so the
  // stream has to outlive it.
  explicit KELPrecisionGuard(KELPYLOutput& ioOutput) : _Output(ioOutput), _Digits(ioOutput.precision()) {}
  ~KELPrecisionGuard() { _Output.precision(_Digits); }

 private:
  KELPYLOutput& _Output;
  int _Digits;
};

// Returns what the magnet prints on the status stream. The result string is built before the
// locals are destroyed, and they go in reverse order: the capture ends first, then the guard
// restores the precision. Without a factory the dump is text alone and makes no geometry.
std::string Dump(KELZEBGeoCopilot2Magnet* iMagnet, KELGeoFactory* iFactory = nullptr) {
  KELPYLOutput& status = KELPYLOutput::GetStatus();
  KELPrecisionGuard guard(status);
  KELPYLOutputCapture capture(status);
  iMagnet->Dump(status, iFactory);
  return capture.Text();
}

// Pads a snap name to the 32 columns the dump uses: the 23 characters of CoincidentVertexSupport
// get 9 spaces. The name may not be longer than 32 characters, because the subtraction is unsigned
// and would wrap to a huge count.
std::string SnapName(const std::string& iName) { return iName + std::string(32 - iName.size(), ' '); }
}  // namespace

// Three ways of merging are checked. The same type with the same geometry adds nothing, the same
// type with another geometry extends the geometry list of the existing snap, and two distance
// snaps of the same value 3.0 become one. The magnet ends with two snaps after five calls.
TEST_F(KELCopilotMagnetTest, AddSnapMergesEqualSnaps) {
  KELMagnetPtr magnet = KELMakeMagnet(_Owner, KELMathPoint(10, 0, 10));
  magnet->AddSnap(KELZEBSnapType_CoincidentVertexSupport, _Vertices[0]);
  magnet->AddSnap(KELZEBSnapType_CoincidentVertexSupport, _Vertices[0]);
  ASSERT_EQ(Snaps(magnet.get()).size(), 1u);
  magnet->AddSnap(KELZEBSnapType_CoincidentVertexSupport, _Vertices[1]);
  std::vector<KELZEBGeoCopilot2Snap*> snaps = Snaps(magnet.get());
  // An ASSERT rather than an EXPECT, since the next line indexes the vector and must not run when
  // it is empty.
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(Geometries(snaps[0]), (std::vector<KELZEBGeometry*>{_Vertices[0], _Vertices[1]}));
  const double distance = 3.0;
  magnet->AddSnap(KELZEBSnapType_OnRestrictedDistance, distance);
  magnet->AddSnap(KELZEBSnapType_OnRestrictedDistance, distance);
  EXPECT_EQ(Snaps(magnet.get()).size(), 2u);
  EXPECT_TRUE(magnet->FindSnap(KELZEBSnapType_OnRestrictedDistance));
  EXPECT_FALSE(magnet->FindSnap(KELZEBSnapType_CoincidentEdgeSupport));
}

TEST_F(KELCopilotMagnetTest, CopiedSnapNamesTheMagnetItJoins) {
  KELMagnetPtr source = KELMakeMagnet(_Owner, KELMathPoint(1, 0, 0));
  source->AddSnap(KELZEBSnapType_AlignedVertexPoint, _Vertices[0], KELMathDirection(0, 0, 1));
  KELMagnetPtr target = KELMakeMagnet(_Owner, KELMathPoint(2, 0, 0));
  // The cast picks the overload that copies a whole snap; the snap is still owned by the source
  // magnet, which is dropped on the next line.
  target->AddSnap(*static_cast<KELZEBGeoCopilot2SnapImp*>(Snaps(source.get())[0]));
  source.reset();  // the copy must not need the magnet it came from
  std::vector<KELZEBGeoCopilot2Snap*> snaps = Snaps(target.get());
  ASSERT_EQ(snaps.size(), 1u);
  auto* copy = static_cast<KELZEBGeoCopilot2SnapImp*>(snaps[0]);
  EXPECT_EQ(copy->GetMagnet(), target.get());
  // The equality test reads this magnet's tolerance.
  target->AddSnap(KELZEBSnapType_AlignedVertexPoint, _Vertices[1], KELMathDirection(0, 0.5 * kEps, 1));
  // The directions (0, 0, 1) and (0, 0.0005, 1) differ by about half the tolerance, so the snaps
  // merge only if the comparison uses the target's 0.001. With a tolerance of zero, as a magnet
  // without owner reports, there would be two snaps.
  EXPECT_EQ(Snaps(target.get()).size(), 1u);
  EXPECT_EQ(Geometries(copy), (std::vector<KELZEBGeometry*>{_Vertices[0], _Vertices[1]}));
}

// A null snap must be reported once and leave the list as it was, so that loops over the snaps can
// dereference their entries.
TEST_F(KELCopilotMagnetTest, NullSnapIsNeverAppended) {
  KELMagnetPtr magnet = KELMakeMagnet(_Owner, KELMathPoint(1, 0, 0));
  KELPYLnullCounter reports;
  KELZEBGeoCopilot2MagnetPeer::AddAndMergeSnap(magnet.get(), nullptr);
  EXPECT_EQ(reports.Count(), 1);
  EXPECT_TRUE(Snaps(magnet.get()).empty());
}

// The rows fix the three results of a removal. 0 means nothing matched, 1 means something was
// removed and the magnet still stands, and 2 means the magnet has lost its support: no snap is
// left, or an intersection magnet is down to one.
TEST_F(KELCopilotMagnetTest, RemovalOfSnaps) {
  const KELZEBSnapType t12 = KELZEBSnapType_CoincidentEdgeSupport, t13 = KELZEBSnapType_CoincidentEdgeLineSupport,
                       t4 = KELZEBSnapType_AlignedVertexPoint;
  // One row of the table. _Fill adds the snaps, _Call does the removal, and the last two vectors
  // run in parallel, one entry per remaining snap in list order. They must have the same length,
  // because the loop checks the size of _TypesAfter alone and then indexes both.
  struct Case {
    const char* _Name;
    std::function<void(KELZEBGeoCopilot2MagnetImp*)> _Fill;
    std::function<int(KELZEBGeoCopilot2MagnetImp*)> _Call;
    int _Result;
    std::vector<KELZEBSnapType> _TypesAfter;
    std::vector<std::vector<KELZEBGeometry*>> _GeometriesAfter;
  };
  auto& e = _Edges;
  const KELMathDirection up(0, 0, 1), side(1, 0, 0);
  // The lambdas capture the snap types, the edges and the two directions by reference, so the
  // table is valid only while these locals live.
  const Case cases[] = {
      {"the only snap of the type, no geometry", [&](auto* m) { m->AddSnap(t12, e[0]); },
       [&](auto* m) { return m->RemoveSnap(t12, nullptr); }, 2, {}, {}},
      {"two snaps of the type and one other",
       [&](auto* m) {
         // The two directions differ far beyond the tolerance, which keeps these from merging as
         // equal snaps. A null geometry in the call then means every snap of the type, so both go
         // and the one of type t13 remains.
         m->AddSnap(t4, e[0], up);
         m->AddSnap(t4, e[1], side);
         m->AddSnap(t13, e[2]);
       },
       [&](auto* m) { return m->RemoveSnap(t4, nullptr); }, 1, {t13}, {{e[2]}}},
      {"an intersection magnet losing one of two",
       [&](auto* m) {
         // The same two snaps appear without this mark in the row for the last geometry of one
         // snap of two, and there the same removal gives 1. Here it gives 2 although a snap is
         // left, since a crossing needs two supports.
         m->SetIntersectionType();
         m->AddSnap(t12, e[0]);
         m->AddSnap(t13, e[1]);
       },
       [&](auto* m) { return m->RemoveSnap(t12, e[0]); }, 2, {t13}, {{e[1]}}},
      {"a geometry shared with another",
       [&](auto* m) {
         // Both edges end up in one snap, so removing e[0] shortens its geometry list and keeps
         // the snap.
         m->AddSnap(t12, e[0]);
         m->AddSnap(t12, e[1]);
       },
       [&](auto* m) { return m->RemoveSnap(t12, e[0]); }, 1, {t12}, {{e[1]}}},
      {"a geometry not held", [&](auto* m) { m->AddSnap(t12, e[0]); },
       [&](auto* m) { return m->RemoveSnap(t12, e[3]); }, 0, {t12}, {{e[0]}}},
      {"a geometry held by a snap of another type", [&](auto* m) { m->AddSnap(t12, e[0]); },
       [&](auto* m) { return m->RemoveSnap(t13, e[0]); }, 0, {t12}, {{e[0]}}},
      {"the last geometry of one snap of two",
       [&](auto* m) {
         m->AddSnap(t12, e[0]);
         m->AddSnap(t13, e[1]);
       },
       [&](auto* m) { return m->RemoveSnap(t12, e[0]); }, 1, {t13}, {{e[1]}}},
      {"edge: a matching second geometry",
       [&](auto* m) {
         // The second argument is listed by Geometries, the third is kept apart as the second
         // geometry. RemoveSnapEdge compares the latter alone: e[5] removes the snap, while e[0]
         // in a later row finds nothing although the list holds it.
         m->AddSnap(t4, e[0], e[5]);
         m->AddSnap(t13, e[1]);
       },
       [&](auto* m) { return m->RemoveSnapEdge(t4, e[5]); }, 1, {t13}, {{e[1]}}},
      {"edge: another second geometry", [&](auto* m) { m->AddSnap(t4, e[0], e[5]); },
       [&](auto* m) { return m->RemoveSnapEdge(t4, e[6]); }, 0, {t4}, {{e[0]}}},
      {"edge: the list is not consulted", [&](auto* m) { m->AddSnap(t4, e[0], e[5]); },
       [&](auto* m) { return m->RemoveSnapEdge(t4, e[0]); }, 0, {t4}, {{e[0]}}},
      {"edge: the only snap", [&](auto* m) { m->AddSnap(t4, e[0], e[5]); },
       [&](auto* m) { return m->RemoveSnapEdge(t4, e[5]); }, 2, {}, {}},
  };
  // Every row gets a new magnet, so no result depends on the order of the rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    KELMagnetPtr magnet = KELMakeMagnet(_Owner, KELMathPoint(1, 2, 3));
    c._Fill(magnet.get());
    EXPECT_EQ(c._Call(magnet.get()), c._Result);
    std::vector<KELZEBGeoCopilot2Snap*> snaps = Snaps(magnet.get());
    // Guards the indexing below. A failed ASSERT returns from the whole test, so the rows after it
    // are not run.
    ASSERT_EQ(snaps.size(), c._TypesAfter.size());
    for (size_t i = 0; i < snaps.size(); ++i) {
      EXPECT_EQ(snaps[i]->GetType(), c._TypesAfter[i]);
      EXPECT_EQ(Geometries(snaps[i]), c._GeometriesAfter[i]);
    }
  }
}

// Each of the seven kinds is asked through every getter. The right getter must answer and fill its
// arguments; the others must refuse, and the checks record which of them clear their output on
// refusal and which leave it alone.
TEST_F(KELCopilotMagnetTest, GettersAnswerTheirKindOnly) {
  KELListValKELMathPoint three;
  three.Append(KELMathPoint(1, 0, 0));
  three.Append(KELMathPoint(0, 1, 0));
  three.Append(KELMathPoint(0, 0, 1));
  const KELMathCircle circle(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), 2.0);
  const KELMathPlane plane(KELMathPoint(0, 0, 5), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  // The position in this vector is the value of the magnet type: 0 point, 1 segment, 2 edge, 3
  // face, 4 UV segment, 5 circle, 6 point list. The loop casts its index to the enum, so the order
  // of the calls below must follow the enum.
  std::vector<KELMagnetPtr> magnets;
  magnets.push_back(KELMakeMagnet(_Owner, KELMathPoint(1, 2, 3)));
  magnets.push_back(KELMakeMagnet(_Owner, KELMathPoint(1, 2, 3), KELMathPoint(4, 6, 3), static_cast<unsigned char>(0)));
  magnets.push_back(KELMakeMagnet(_Owner, _Edges[0], static_cast<unsigned char>(1)));
  magnets.push_back(KELMakeMagnet(_Owner, _Faces[0]));
  magnets.push_back(KELMakeMagnet(_Owner, KELMathPoint2D(0.1, 0.2), KELMathPoint2D(0.5, 0.7), _Faces[1]));
  magnets.push_back(KELMakeMagnet(_Owner, circle));
  magnets.push_back(KELMakeMagnet(_Owner, three));
  for (int kind = 0; kind < 7; ++kind) {
    SCOPED_TRACE(kind);
    KELZEBGeoCopilot2MagnetImp* m = magnets[static_cast<size_t>(kind)].get();
    EXPECT_EQ(m->GetType(), static_cast<KELZEBMagnetType>(kind));

    // No magnet here holds this point, so a refusing getter that still writes its argument is
    // noticed. The comparison uses a tolerance of 0.0 because an untouched value is exactly equal.
    const KELMathPoint sentinel(-7, -7, -7);
    KELMathPoint point = sentinel;
    // Starts at 1 because the getter must set the flag to 0 even when it refuses. None of the
    // seven magnets is marked as an intersection.
    unsigned char intersection = 1;
    EXPECT_EQ(m->GetPoint(point, intersection) != 0, kind == KELZEBMagnetType_Point);
    EXPECT_EQ(intersection, 0);
    if (kind != KELZEBMagnetType_Point) KELExpectPoint(point, sentinel, 0.0);
    point = sentinel;
    EXPECT_EQ(m->GetPoint(point) != 0, kind == KELZEBMagnetType_Point);
    KELExpectPoint(point, kind == KELZEBMagnetType_Point ? KELMathPoint(1, 2, 3) : sentinel, 0.0);

    KELListValKELMathPoint points;
    // GetSegment clears the list before anything else: one entry becomes 0 on refusal and 2 on
    // success, not 3. A caller can't use it to collect points from several magnets. GetSegmentUV
    // behaves the same way.
    points.Append(sentinel);
    EXPECT_EQ(m->GetSegment(points) != 0, kind == KELZEBMagnetType_Segment);
    EXPECT_EQ(points.Size(), kind == KELZEBMagnetType_Segment ? 2 : 0);

    KELListValKELMathPoint2D uv;
    uv.Append(KELMathPoint2D(-7, -7));
    // Preset with a vertex, which is neither the face nor the edge of a magnet here, to show that
    // a refused call leaves the pointer as it was.
    KELZEBGeometry* face = _Vertices[0];
    EXPECT_EQ(m->GetSegmentUV(uv, face) != 0, kind == KELZEBMagnetType_SegmentUV);
    EXPECT_EQ(uv.Size(), kind == KELZEBMagnetType_SegmentUV ? 2 : 0);
    EXPECT_EQ(face, kind == KELZEBMagnetType_SegmentUV ? _Faces[1] : _Vertices[0]);

    KELZEBGeometry* edge = _Vertices[0];
    EXPECT_EQ(m->GetEdge(edge) != 0, kind == KELZEBMagnetType_Edge);
    EXPECT_EQ(edge, kind == KELZEBMagnetType_Edge ? _Edges[0] : _Vertices[0]);
    face = _Vertices[0];
    EXPECT_EQ(m->GetFace(face) != 0, kind == KELZEBMagnetType_Face);
    EXPECT_EQ(face, kind == KELZEBMagnetType_Face ? _Faces[0] : _Vertices[0]);

    KELMathCircle c(KELMathPoint(9, 9, 9), KELMathVector(1, 0, 0), KELMathVector(0, 0, 1), 7.0);
    EXPECT_EQ(m->GetCircle(c) != 0, kind == KELZEBMagnetType_Circle);
    EXPECT_EQ(c.GetRadius(), kind == KELZEBMagnetType_Circle ? 2.0 : 7.0);

    KELListValKELMathPoint list;
    // Unlike GetSegment, this getter leaves the list alone when it refuses, so the sentinel
    // survives and the size stays 1. On success the sentinel is replaced, giving 3 points and not
    // 4.
    list.Append(sentinel);
    EXPECT_EQ(m->GetPointList(list) != 0, kind == KELZEBMagnetType_PointList);
    EXPECT_EQ(list.Size(), kind == KELZEBMagnetType_PointList ? 3 : 1);

    KELMathLine line(KELMathPoint(9, 9, 9), KELMathVector(0, 0, 1));
    double start = -5.0, end = -5.0;
    // The line is parametrised from 0 at the first point to 1 at the second, not by length: the
    // points (1, 2, 3) and (4, 6, 3) are 5 apart, yet EvalPoint(1.0) gives the second one.
    EXPECT_EQ(m->GetLine(line, start, end), kind == KELZEBMagnetType_Segment);
    if (kind == KELZEBMagnetType_Segment) {
      KELExpectPoint(line.GetOrigin(), KELMathPoint(1, 2, 3), 0.0);
      KELExpectPoint(line.EvalPoint(1.0), KELMathPoint(4, 6, 3), 1e-12);
      EXPECT_EQ(start, 0.0);
      EXPECT_EQ(end, 1.0);
    } else {
      KELExpectPoint(line.GetOrigin(), KELMathPoint(9, 9, 9), 0.0);
      EXPECT_EQ(start, -5.0);
    }
    KELMathLine2D line2D(KELMathPoint2D(9, 9), KELMathVector2D(0, 1));
    start = end = -5.0;
    EXPECT_EQ(m->GetLineUV(line2D, start, end), kind == KELZEBMagnetType_SegmentUV);
    if (kind == KELZEBMagnetType_SegmentUV) {
      // Compared with a small margin, because evaluating 0.1 plus the difference to 0.5 may be off
      // by a rounding step.
      EXPECT_NEAR(line2D.EvalPoint(1.0).GetX(), 0.5, 1e-15);
      EXPECT_NEAR(line2D.EvalPoint(1.0).GetY(), 0.7, 1e-15);
      EXPECT_EQ(end, 1.0);
    } else {
      EXPECT_EQ(line2D.GetOrigin().GetX(), 9.0);
    }
  }
}

// The counts list holds the number of the magnet's own geometries, the number of snaps, and then
// one count per snap. An edge magnet with two snaps of one edge each gives {1, 2, 1, 1}, and the
// returned total is 1 + 1 + 1 = 3.
TEST_F(KELCopilotMagnetTest, StoreGeoCounts) {
  KELMagnetPtr edge = KELMakeMagnet(_Owner, _Edges[0], static_cast<unsigned char>(1));
  edge->AddSnap(KELZEBSnapType_CoincidentEdgeSupport, _Edges[0]);
  edge->AddSnap(KELZEBSnapType_CoincidentEdgeLineSupport, _Edges[1]);
  KELListPtrKELGeometry geometries;
  KELRawCollint counts;
  // A leftover entry, to show that the counts are replaced by each call. The geometries are
  // appended instead, so the second call below brings that list from 3 to 5.
  counts.Append(99);
  EXPECT_EQ(edge->StoreGeo(geometries, counts), 3);
  ASSERT_EQ(counts.Size(), 4);
  EXPECT_EQ(std::vector<int>({counts[1], counts[2], counts[3], counts[4]}), std::vector<int>({1, 2, 1, 1}));
  ASSERT_EQ(geometries.Size(), 3);
  EXPECT_EQ(geometries[1], _Edges[0]->GetPYLGeometry());
  EXPECT_EQ(geometries[3], _Edges[1]->GetPYLGeometry());

  // Appended to; a second geometry comes first; a geometry without modeller
  // geometry is skipped.
  KELZEBGeometry* bare = KELZEBGeometry::Create(_Container);
  KELMagnetPtr plane = KELMakeMagnet(_Owner, KELMathPlane());
  plane->AddSnap(KELZEBSnapType_ReferencePlanePoint, KELMathPlane());
  plane->AddSnap(KELZEBSnapType_AlignedVertexPoint, _Vertices[2], _Edges[4]);
  static_cast<KELZEBGeoCopilot2SnapImp*>(Snaps(plane.get())[1])->AddGeometry(bare);
  EXPECT_EQ(plane->StoreGeo(geometries, counts), 2);
  // The plane itself and its reference plane snap contribute 0. The aligned snap names three cells
  // but counts 2, as the bare one has no modeller geometry. The counts must match what was
  // appended, or a reader walking both lists would lose its place.
  EXPECT_EQ(std::vector<int>({counts[1], counts[2], counts[3], counts[4]}), std::vector<int>({0, 2, 0, 2}));
  ASSERT_EQ(geometries.Size(), 5);
  EXPECT_EQ(geometries[4], _Edges[4]->GetPYLGeometry());
  EXPECT_EQ(geometries[5], _Vertices[2]->GetPYLGeometry());

  KELMagnetPtr onlyPlane = KELMakeMagnet(_Owner, KELMathPlane());
  onlyPlane->AddSnap(KELZEBSnapType_ReferencePlanePoint, KELMathPlane());
  EXPECT_EQ(onlyPlane->StoreGeo(geometries, counts), 0);
  EXPECT_EQ(std::vector<int>({counts[1], counts[2], counts[3]}), std::vector<int>({0, 1, 0}));
  // Two leading entries and one snap make three, so the fourth entry of the previous call is gone.
  EXPECT_EQ(counts.Size(), 3);
  bare->Release();
}

// Values outside 0 to 6 fall back to the text of a point, which is why the loop runs from -1 to 9.
// The longest names have 11 characters, so a caller's buffer needs 12 bytes with the terminator.
TEST(KELCopilotMagnetNames, PrintMagnetTypeByteForByte) {
  const char* const expected[] = {" Point    ", " Segmt     ", " Edge     ", " Face      ",
                                  " SegmtUV   ", " Circle    ", " PointList "};
  for (int kind = -1; kind <= 9; ++kind) {
    SCOPED_TRACE(kind);
    char buffer[20];
    // The fill character makes a write past the terminator visible: every byte after it, up to the
    // 20 of the buffer, must still be '#'.
    std::memset(buffer, '#', sizeof(buffer));
    KELZEBGeoCopilot2MagnetImp::PrintMagnetType(static_cast<KELZEBMagnetType>(kind), buffer);
    const char* name = kind >= 0 && kind < 7 ? expected[kind] : " Point    ";
    EXPECT_STREQ(buffer, name);
    for (size_t i = std::strlen(name) + 1; i < sizeof(buffer); ++i) EXPECT_EQ(buffer[i], '#');
    EXPECT_LE(std::strlen(name) + 1, 12u);
  }
}

TEST_F(KELCopilotMagnetTest, DumpOfEachKind) {
  KELMagnetPtr point = KELMakeMagnet(_Owner, KELMathPoint(1, 2.5, -3));
  point->AddSnap(KELZEBSnapType_CoincidentVertexSupport, _Vertices[0]);
  point->SetIntersectionType();
  // The number in brackets is the count of snaps, followed by "/inters." for a marked crossing. A
  // single snap is printed on one line; from the plane magnet below it can be seen that two get a
  // counted heading and an index each.
  EXPECT_EQ(Dump(point.get()), " Point    (1/inters.) : (1, 2.5, -3)\n    - Associated Snap : " +
                                   SnapName("CoincidentVertexSupport") + "[0/ 0/ 0/ 0/ 0/1] : " +
                                   std::to_string(Tag(_Vertices[0])) + "\n");

  // One third is used because it shows the number of digits printed: twelve, whatever precision
  // the stream had before.
  const KELMathCircle circle(KELMathPoint(1, 2, 3), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), 1.0 / 3.0);
  KELMagnetPtr circleMagnet = KELMakeMagnet(_Owner, circle);
  EXPECT_EQ(Dump(circleMagnet.get()),
            " Circle    (0) : \n - R=0.333333333333\n - C=(1, 2, 3)\n - Basis : e1=(1, 0, 0)and e2=(0, 1, 0)\n");

  KELMagnetPtr plane = KELMakeMagnet(_Owner, KELMathPlane(KELMathPoint(0, 0, 1.0 / 3.0), KELMathVector(1, 0, 0),
                                                          KELMathVector(0, 1, 0)));
  plane->AddSnap(KELZEBSnapType_ReferencePlanePoint, KELMathPlane());
  plane->AddSnap(KELZEBSnapType_OnRestrictedDistance, 2.0);
  // The uneven spacing inside the square brackets is part of the expected text. The third field is
  // 1 for the snap made from a plane and the fourth for the one made from a distance.
  EXPECT_EQ(Dump(plane.get()), " Face      (2) :  from Mathplane\n - O=(0, 0, 0.333333333333)\n - Normal=(0, 0, 1)\n"
                               "\n    - Associated Snaps (2) : \n     - Snap[1] : " +
                                   SnapName("ReferencePlanePoint") + "[0/ 0/ 1/0/ 0/0]\n     - Snap[2] : " +
                                   SnapName("OnRestrictedDistance") + "[0/ 0/ 0/ 1/0/0]\n");

  // The last argument marks the segment as infinite, which the dump shows as "/inf." after the
  // count.
  KELMagnetPtr segment = KELMakeMagnet(_Owner, KELMathPoint(0, 0, 0), KELMathPoint(1, 0, 0), static_cast<unsigned char>(1));
  EXPECT_EQ(Dump(segment.get()), " Segmt     (0/inf.) :  P1(0, 0, 0)   P2(1, 0, 0)\n");

  KELListValKELMathPoint two;
  two.Append(KELMathPoint(1, 0, 0));
  two.Append(KELMathPoint(0, 1, 0));
  KELMagnetPtr list = KELMakeMagnet(_Owner, two);
  EXPECT_EQ(Dump(list.get()), " PointList (0) : 2 points :\n Pt[1] = (1, 0, 0)\n Pt[2] = (0, 1, 0)\n");

  KELGeometry* face = _Faces[1]->GetPYLGeometry();
  // Class name and tag are read from the geometry itself, so the expected text holds whatever tag
  // the face was given.
  const std::string faceName = std::string(face->GetTypeName()) + "_" + std::to_string(face->GetPersistentTag());
  KELMagnetPtr planar = KELMakeMagnet(_Owner, _Faces[1]);
  EXPECT_EQ(Dump(planar.get()), " Face      (0) : " + faceName + " (Planar Face )\n");
  KELGeometry* edge = _Edges[2]->GetPYLGeometry();
  KELMagnetPtr edgeMagnet = KELMakeMagnet(_Owner, _Edges[2], static_cast<unsigned char>(1));
  EXPECT_EQ(Dump(edgeMagnet.get()),
            " Edge     (0) : " + std::string(edge->GetTypeName()) + "_" + std::to_string(edge->GetPersistentTag()) + "\n");

  // The UV points at 12 digits on the given output only.
  KELPYLOutput& out = KELPYLOutput::GetOut();
  // The test changes the precision of the standard stream itself, so it needs its own guard. Dump
  // writes to the status stream, and the 6 set here must still be there afterwards.
  KELPrecisionGuard outGuard(out);
  out.precision(6);
  KELMagnetPtr uv = KELMakeMagnet(_Owner, KELMathPoint2D(1.0 / 3.0, 0.5), KELMathPoint2D(0.25, 2.0), _Faces[1]);
  EXPECT_EQ(Dump(uv.get()), " SegmtUV   (0) :  = UV1(0.333333333333, 0.5) UV2(0.25, 2) on " + faceName + "\n");
  EXPECT_EQ(out.precision(), 6);

  // Detached: the kind and the snaps, no class name or tag.
  uv->RemoveZEBData();
  EXPECT_EQ(Dump(uv.get()), " SegmtUV   (0) :  = UV1(0.333333333333, 0.5) UV2(0.25, 2)\n");
  edgeMagnet->AddSnap(KELZEBSnapType_CoincidentEdgeSupport, _Edges[2]);
  edgeMagnet->RemoveZEBData();
  // Once detached, the snap still prints its type and flags, but its edge appears as NULL instead
  // of a tag.
  EXPECT_EQ(Dump(edgeMagnet.get()), " Edge     (1) : \n    - Associated Snap : " + SnapName("CoincidentEdgeSupport") +
                                        "[0/ 0/ 0/ 0/ 0/1] : NULL\n");
  KELZEBGeometry* bare = KELZEBGeometry::Create(_Container);
  // The trailing 0 makes this a face magnet, where a 1 makes an edge magnet. The cell has no
  // modeller geometry, so nothing follows the colon.
  KELMagnetPtr bareFace = KELMakeMagnet(_Owner, bare, static_cast<unsigned char>(0));
  EXPECT_EQ(Dump(bareFace.get()), " Face      (0) : \n");
  bare->Release();
}

TEST_F(KELCopilotMagnetTest, DumpMakesDisplayGeometryPerKind) {
  KELGeoFactory* display = KELGeoFactory::CreateRoot(KELToleranceDefaultCategory);
  // Dumps the magnet into the display factory and returns how many objects of the given type this
  // added. Each call dumps again and makes new geometry, so the segment asked twice, for points
  // and for lines, is drawn twice.
  auto made = [&](KELZEBGeoCopilot2Magnet* iMagnet, unsigned int iCode) {
    const int before = display->GetNbObjects(iCode);
    Dump(iMagnet, display);
    return display->GetNbObjects(iCode) - before;
  };
  KELListValKELMathPoint three;
  for (int i = 0; i < 3; ++i) three.Append(KELMathPoint(i, 0, 0));
  KELMagnetPtr point = KELMakeMagnet(_Owner, KELMathPoint(1, 2, 3));
  KELMagnetPtr list = KELMakeMagnet(_Owner, three);
  KELMagnetPtr segment = KELMakeMagnet(_Owner, KELMathPoint(0, 0, 0), KELMathPoint(1, 0, 0), static_cast<unsigned char>(0));
  KELMagnetPtr circle =
      KELMakeMagnet(_Owner, KELMathCircle(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), 1.0));
  KELMagnetPtr plane = KELMakeMagnet(_Owner, KELMathPlane());
  KELMagnetPtr face = KELMakeMagnet(_Owner, _Faces[0]);
  KELMagnetPtr edge = KELMakeMagnet(_Owner, _Edges[0], static_cast<unsigned char>(1));
  const int total = display->GetNbObjects();
  EXPECT_EQ(made(point.get(), KELPYLTypeCode::Point), 1);
  EXPECT_EQ(made(list.get(), KELPYLTypeCode::Point), 3);
  EXPECT_EQ(made(segment.get(), KELPYLTypeCode::Point), 2);
  EXPECT_EQ(made(segment.get(), KELPYLTypeCode::Line), 1);
  EXPECT_EQ(made(circle.get(), KELPYLTypeCode::Plane), 1);
  EXPECT_EQ(made(circle.get(), KELPYLTypeCode::Circle), 1);
  EXPECT_EQ(made(plane.get(), KELPYLTypeCode::Plane), 1);
  const int afterKinds = display->GetNbObjects();
  EXPECT_EQ(made(face.get(), 0), 0);
  EXPECT_EQ(made(edge.get(), 0), 0);
  EXPECT_GT(afterKinds, total);
  // A UV segment shows on its face's surface, in the surface's factory.
  KELMagnetPtr uv = KELMakeMagnet(_Owner, KELMathPoint2D(1, 1), KELMathPoint2D(4, 3), _Faces[0]);
  const int points = _Factory->GetNbObjects(KELPYLTypeCode::PointOnSurface);
  const int lines = _Factory->GetNbObjects(KELPYLTypeCode::PLine);
  // The UV segment is dumped into the factory of its face, where it adds two points on the surface
  // and one line. The same magnet dumped into the display factory adds nothing.
  Dump(uv.get(), _Factory);
  EXPECT_EQ(_Factory->GetNbObjects(KELPYLTypeCode::PointOnSurface) - points, 2);
  EXPECT_EQ(_Factory->GetNbObjects(KELPYLTypeCode::PLine) - lines, 1);
  EXPECT_EQ(made(uv.get(), 0), 0);  // another factory than the surface's
  // No factory, nothing made.
  const int all = display->GetNbObjects();
  Dump(point.get(), nullptr);
  EXPECT_EQ(display->GetNbObjects(), all);
  display->Release();
}

// Follows what a magnet gets from its owner: tolerances, previous point and arc extremities. A
// magnet without owner answers 0.0 or refuses, and after RemoveZEBData the paths to the owner are
// cut while the confusion tolerance stays.
TEST_F(KELCopilotMagnetTest, OwnerPathsAndTolerances) {
  KELMagnetPtr owned = KELMakeMagnet(_Owner, KELMathPoint(1, 0, 0));
  EXPECT_DOUBLE_EQ(owned->GetTolConfusion(), _Owner->GetTolConfusion());
  EXPECT_DOUBLE_EQ(owned->GetEpsgForLength(), _Owner->GetResolution());
  EXPECT_DOUBLE_EQ(owned->GetTolConfusion(), 0.001);
  EXPECT_EQ(owned->GetCopilot(), _Owner);
  KELMagnetPtr orphan = KELMakeMagnet(nullptr, KELMathPoint(1, 0, 0));
  EXPECT_EQ(orphan->GetTolConfusion(), 0.0);
  EXPECT_EQ(orphan->GetEpsgForLength(), 0.0);

  KELMathPoint previous(5, 5, 5);
  KELListValKELMathPoint points;
  KELListPtrKELZEBGeometry geometries;
  EXPECT_FALSE(owned->GetPreviousPoint(previous));
  EXPECT_FALSE(orphan->GetPreviousPoint(previous));
  const KELMathPoint given(2, 0, 0);
  // The setter takes a non-const pointer, hence the cast. The point is a local of the test and
  // lives to its end.
  _Copilot->SetPreviousPoint(const_cast<KELMathPoint*>(&given));
  EXPECT_TRUE(owned->GetPreviousPoint(previous));
  KELExpectPoint(previous, given, 0.0);
  EXPECT_FALSE(orphan->GetPreviousPoint(previous));

  EXPECT_FALSE(owned->GetArcExtremities(points, geometries));
  KELListValKELMathPoint ends;
  ends.Append(KELMathPoint(1, 0, 0));
  KELListPtrKELZEBGeometry endGeometries;
  endGeometries.Append(_Edges[0]);
  _Copilot->SetArcExtremities(ends, endGeometries);
  EXPECT_TRUE(owned->GetArcExtremities(points, geometries));
  EXPECT_EQ(points.Size(), 1);
  EXPECT_EQ(geometries.Size(), 1);
  EXPECT_FALSE(orphan->GetArcExtremities(points, geometries));

  // Kinds 25 to 27 go through the magnet; other kinds leave the lists.
  owned->AddSnap(KELZEBSnapType_ExtremityForTangentArc, _Edges[0]);
  owned->AddSnap(KELZEBSnapType_CoincidentEdgeSupport, _Edges[0]);
  std::vector<KELZEBGeoCopilot2Snap*> snaps = Snaps(owned.get());
  points.RemoveAll();
  EXPECT_TRUE(snaps[0]->GetArcExtremities(points, geometries));
  EXPECT_EQ(points.Size(), 1);
  // Makes the list two long, so that the refusal below can be told from a call that empties or
  // refills it.
  points.Append(KELMathPoint());
  EXPECT_FALSE(snaps[1]->GetArcExtremities(points, geometries));
  EXPECT_EQ(points.Size(), 2);
  owned->RemoveZEBData();
  EXPECT_EQ(owned->GetCopilot(), nullptr);
  EXPECT_FALSE(snaps[0]->GetArcExtremities(points, geometries));
  // Still 0.001 although GetCopilot is null by now, so the magnet must not look the tolerance up
  // through its owner at this moment.
  EXPECT_DOUBLE_EQ(owned->GetTolConfusion(), 0.001);
}

TEST_F(KELCopilotMagnetTest, ReferencesAndBoxMagnetsWithoutAssistant) {
  // As the extract data makes them: no owner, one mesh snap without mesh.
  auto* magnet = new KELZEBGeoCopilot2MagnetImp(nullptr, KELMathPoint(0, 0, 10));
  EXPECT_EQ(magnet->GetRefCount(), 1u);
  // The cast chooses the overload for meshes; a plain nullptr would not say which pointer type is
  // meant.
  magnet->AddSnap(KELZEBSnapType_GeoMeshPoint, static_cast<KELZEBGeoMesh*>(nullptr));
  magnet->AddRef();
  EXPECT_EQ(magnet->Release(), 1u);
  KELListPtrKELZEBGeoCopilot2Snap snaps;
  magnet->GetSnapList(snaps);
  ASSERT_EQ(snaps.Size(), 1);
  EXPECT_EQ(snaps[1]->GetType(), KELZEBSnapType_GeoMeshPoint);
  KELListPtrKELZEBGeoMesh meshes;
  snaps[1]->GetGeoMeshes(meshes);
  // The null mesh is kept as an entry of the list, so code that walks the meshes has to expect a
  // null pointer in it.
  ASSERT_EQ(meshes.Size(), 1);
  EXPECT_EQ(meshes[1], nullptr);
  KELListPtrKELGeometry geometries;
  KELRawCollint counts;
  EXPECT_EQ(magnet->StoreGeo(geometries, counts), 0);
  // The last release deletes the magnet and its snaps (the sanitizers see it).
  EXPECT_EQ(magnet->Release(), 0u);
}
