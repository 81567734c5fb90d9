// The fixture of the snapping assistant's service and magnet-combination
// tests: the Box, the Plate, the Cylinder and lone surface faces as model
// bodies, factory census, bucket walks. Owns what it makes.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "KELCopilotMagnetFixture.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELMathAxis.h"
#include "KELSurface.h"

namespace KELServicesFixture {
using Peer = KELZEBGeoCopilot2Peer;
inline constexpr double KELTurn = 2.0 * std::numbers::pi;
// sqrt(3)/2, about 0.8660, is where the unit circle stands at height one half: x * x + 0.25 = 1.
// The arc crossing and the tangent points are both checked against it.
inline const double KELHalfRoot3 = std::sqrt(3.0) / 2.0;
inline const KELMathAxis KELWorld(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                           KELMathVector(0, 0, 1));

inline KELMathPlane PlaneZ(double iZ) {
  return KELMathPlane(KELMathPoint(0, 0, iZ), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
}

// Pairs of points as unordered segments, for comparing pieces whatever
// their order along a line.
using Piece = std::pair<std::vector<double>, std::vector<double>>;
// Coordinates are rounded to six decimals so that points differing only by numerical noise compare
// equal. Adding 0.0 turns a negative zero into a plain one.
inline std::vector<double> Rounded(const KELMathPoint& iP) {
  auto r = [](double v) { return std::round(v * 1e6) / 1e6 + 0.0; };
  return {r(iP.GetX()), r(iP.GetY()), r(iP.GetZ())};
}
// Takes the points two by two, 1 with 2, 3 with 4, from a list that counts from 1. A last point
// without a partner is left out, and equal pieces fall together in the set, so check the list's
// size where the number of points matters.
inline std::set<Piece> Pieces(const KELListValKELMathPoint& iPoints) {
  std::set<Piece> pieces;
  for (int i = 1; i + 1 <= iPoints.Size(); i += 2) {
    auto a = Rounded(iPoints[i]), b = Rounded(iPoints[i + 1]);
    if (b < a) std::swap(a, b);
    pieces.insert({a, b});
  }
  return pieces;
}
inline Piece PieceOf(const KELMathPoint& iA, const KELMathPoint& iB) {
  auto a = Rounded(iA), b = Rounded(iB);
  if (b < a) std::swap(a, b);
  return {a, b};
}
}  // namespace KELServicesFixture
using namespace KELServicesFixture;

class KELCopilotServicesTest : public KELCopilotMagnetTest {
 protected:
  // Gives null when no cell is found at the centre, so tests assert the result before using it.
  KELZEBGeometry* Cell(KELZEBBody* iBody, int iDimension, const std::array<double, 3>& iCentre) {
    KELCell* cell = KELFixtures::CellAt(iBody->GetPYLBody(), iDimension, iCentre);
    return cell ? iBody->FindGeometry(cell) : nullptr;
  }
  KELZEBGeometry* BoxTop() { return Cell(_Box, 2, {5, 5, 10}); }
  // The plate is built on the first call and kept. A test that compares censuses must call this
  // before the first one, or the new body shows up as a difference.
  KELZEBGeometry* PlateFace() {
    if (!_Plate) _Plate = AddModelBody(KELFixtures::MakePlateWithHole(_Factory));
    return Atoms(_Plate, 2).at(0);
  }
  KELZEBBody* Cylinder() {
    if (!_Cylinder) _Cylinder = AddModelBody(KELFixtures::MakeSolidCylinder(_Factory));
    return _Cylinder;
  }
  KELZEBGeometry* Flank() { return Cell(Cylinder(), 2, {1, 0, 0.5}); }
  KELZEBGeometry* TopDisk() { return Cell(Cylinder(), 2, {1, 0, 1}); }
  // Built from the inside out: surface into face, face into shell, shell into body. The body is
  // completed before it joins the model.
  KELZEBBody* FaceBody(KELGeometry* iSurface) {
    KELBody* body = _Factory->CreateBody();
    KELFace* face = body->CreateFace();
    face->SetSurface(iSurface, 1);
    KELDomain* shell = body->CreateShell();
    shell->AddCell(face, 1);
    body->AddDomain(shell, 3);
    body->Completed(true, "", 0);
    return AddModelBody(body);
  }
  // The tags of both factories of the family, to see that a service left
  // nothing behind.
  std::vector<int> Census() {
    // Tags stay in the order the factories list them, so two equal censuses agree in count, order
    // and content.
    std::vector<int> tags;
    for (KELGeoFactory* factory : {_Factory, _Container->GetImplicitGeoFactory()}) {
      std::vector<KELIPYLObject*> objects;
      factory->GetObjects(objects);
      for (KELIPYLObject* o : objects) tags.push_back(o->GetPersistentTag());
    }
    return tags;
  }
  KELZEBGeoCopilot2Ext* Ext() { return _Owner; }
  // Resets the bucket's cursors and leaves them at the end, so a later walk has to reset them
  // again. The magnets are handed out without being released here.
  std::vector<KELZEBGeoCopilot2MagnetImp*> BucketMagnets(int iBucket) {
    std::vector<KELZEBGeoCopilot2MagnetImp*> out;
    KELZEBGeoCopilot2MagnetBucket* bucket = _Owner->GetBucket(iBucket);
    bucket->ResetCursors();
    while (bucket->Next(0)) {
      KELZEBGeoCopilot2Magnet* m = nullptr;
      unsigned int state = 0;
      bucket->Get(m, state, 0);
      out.push_back(static_cast<KELZEBGeoCopilot2MagnetImp*>(m));
    }
    return out;
  }
  void SetAlignment(const std::vector<KELMathVector>& iDirections) {
    KELListPtrKELMathDirection list;
    // The vector is filled before the first address is taken, so the pointers in the list do not
    // move. They are valid until this method returns.
    std::vector<KELMathDirection> held(iDirections.begin(), iDirections.end());
    for (auto& d : held) list.Append(&d);
    _Owner->SetAlignmentDirections(list);
  }

  KELZEBBody* _Plate = nullptr;
  KELZEBBody* _Cylinder = nullptr;
};

