// Shared set-up of the vertex, edge and rectangle creation tests: a model
// of boxes made by the cube creation and of lone vertices, the cells found
// by where they are, and the checks every run is followed by. Owned by each
// test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELContainerBytes.h"
#include "KELMathPoint.h"
#include "KELMathStreamImpl.h"
#include "KELModellerFixtures.h"
#include "KELOperatorsTestSupport.h"
#include "KELPYLStream.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCheckup.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysUtilities.h"

// Cell counts of a model body, vertices to faces.
struct KELCellCounts {
  int Vertices, Edges, Faces;
  bool operator==(const KELCellCounts&) const = default;
};
inline std::ostream& operator<<(std::ostream& ioStream, const KELCellCounts& iCounts) {
  return ioStream << iCounts.Vertices << "V " << iCounts.Edges << "E " << iCounts.Faces << "F";
}
inline KELCellCounts KELCountsOf(KELZEBBody* iBody) {
  KELBody* body = iBody ? iBody->GetPYLBody() : nullptr;
  if (!body) return {-1, -1, -1};
  return {body->GetNbCells(0), body->GetNbCells(1), body->GetNbCells(2)};
}

inline KELMathPoint KELPointOf(KELZEBGeometry* iVertex) {
  KELMathPoint point(-1e300, -1e300, -1e300);
  if (iVertex) KELZEBGeoIntUtilities::GetMathPoint(iVertex, point);
  return point;
}

// The first model cell of a dimension that the body lists.
inline KELZEBGeometry* KELFirstCell(KELZEBBody* iBody, int iDimension) {
  for (KELZEBAtom* atom = iBody ? iBody->GetNextAtom(nullptr, ZEBGeometryType) : nullptr; atom;
       atom = iBody->GetNextAtom(atom, ZEBGeometryType)) {
    KELCell* cell = static_cast<KELZEBGeometry*>(atom)->GetPYLCell();
    if (cell && cell->GetDimension() == iDimension) return static_cast<KELZEBGeometry*>(atom);
  }
  return nullptr;
}

class KELCreationTest : public KELModelTest {
 public:
  // The box [low, low + size]^3 made by the cube creation.
  KELZEBBody* CubeBox(const KELMathPoint& iLow, double iSize) {
    std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(_Container, &_TopData));
    KELMathPoint low = iLow, high(iLow.GetX() + iSize, iLow.GetY() + iSize, iLow.GetZ() + iSize);
    cube->SetPoints(low, high);
    EXPECT_EQ(cube->RunSafe(), S_OK);
    return cube->GetResultingZEBBody();
  }
  KELZEBBody* Box10() { return CubeBox(KELMathPoint(0, 0, 0), 10.0); }
  // A body of one vertex, in the implicit factory.
  KELZEBBody* LoneVertex(double iX, double iY, double iZ) {
    KELBody* point = KELFixtures::MakePointBody(_Container->GetImplicitGeoFactory(), iX, iY, iZ);
    return KELZEBGeoUtilities::CreateZEBBody(_Container, point, nullptr, nullptr, nullptr);
  }
  // The model cell of the body whose vertices' mean is at the point.
  static KELZEBGeometry* CellAt(KELZEBBody* iBody, int iDimension, const std::array<double, 3>& iCentre) {
    KELCell* cell = iBody && iBody->GetPYLBody() ? KELFixtures::CellAt(iBody->GetPYLBody(), iDimension, iCentre)
                                                 : nullptr;
    return cell ? iBody->FindGeometry(cell) : nullptr;
  }
  static KELZEBGeometry* VertexAt(KELZEBBody* iBody, double iX, double iY, double iZ) {
    return CellAt(iBody, 0, {iX, iY, iZ});
  }
  int NbBodies() {
    KELListPtrKELZEBBody bodies;
    KELZEBGeoIntUtilities::GetAllZEBBodies(_Container, bodies, nullptr);
    return bodies.Size();
  }
  // The check-up at level 3 and the body checker on every body.
  void ExpectSoundModel() {
    KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
    std::unique_ptr<KELZEBGeoCheckup> checkup(KELZEBGeoCheckup::Create(_Container));
    checkup->SetPYLCheck();
    checkup->Run();
    EXPECT_FALSE(checkup->IsError()) << checkup->GetNbErrors() << " check-up errors";
    KELListPtrKELZEBBody bodies;
    KELZEBGeoIntUtilities::GetAllZEBBodies(_Container, bodies, nullptr);
    for (int i = 1; i <= bodies.Size(); ++i) {
      ASSERT_NE(bodies[i]->GetPYLBody(), nullptr);
      EXPECT_TRUE(KELZEBGeoIntUtilities::CheckCollisions(_Container->GetGeoFactory(), &_TopData,
                                                         bodies[i]->GetPYLBody(), nullptr))
          << "body " << i << " fails the body checker";
    }
  }
};

inline void KELExpectAt(const KELMathPoint& iActual, const KELMathPoint& iExpected, double iTolerance = 1e-9) {
  EXPECT_NEAR(iActual.GetX(), iExpected.GetX(), iTolerance);
  EXPECT_NEAR(iActual.GetY(), iExpected.GetY(), iTolerance);
  EXPECT_NEAR(iActual.GetZ(), iExpected.GetZ(), iTolerance);
}

// ---- records spelt by hand: kind, 16-bit label length 0, payload ----
using KELBytes = std::vector<unsigned char>;
inline void KELAppendRaw(KELBytes& ioBytes, const void* iData, size_t iSize) {
  const auto* raw = static_cast<const unsigned char*>(iData);
  for (size_t i = 0; i < iSize; ++i) ioBytes.push_back(raw[i]);
}
inline void KELAppendTriple(KELBytes& ioBytes, unsigned char iKind, double iX, double iY, double iZ) {
  ioBytes.push_back(iKind);
  ioBytes.push_back(0);
  ioBytes.push_back(0);
  for (double value : {iX, iY, iZ}) KELAppendRaw(ioBytes, &value, sizeof(double));
}
inline void KELAppendPoint(KELBytes& ioBytes, double iX, double iY, double iZ) {
  KELAppendTriple(ioBytes, 0x50, iX, iY, iZ);
}
inline void KELAppendVector(KELBytes& ioBytes, double iX, double iY, double iZ) {
  KELAppendTriple(ioBytes, 0x56, iX, iY, iZ);
}
inline void KELAppendBoolean(KELBytes& ioBytes, bool iValue) {
  for (unsigned char byte : {0x42, 0x00, 0x00}) ioBytes.push_back(byte);
  ioBytes.push_back(iValue ? 1 : 0);
}
inline void KELAppendInt(KELBytes& ioBytes, int iValue) {
  for (unsigned char byte : {0x69, 0x00, 0x00}) ioBytes.push_back(byte);
  const int32_t value = iValue;
  KELAppendRaw(ioBytes, &value, sizeof(value));
}
// An object reference: the "ZEBTag" tag record and the tag (0 for none).
inline void KELAppendTag(KELBytes& ioBytes, uint32_t iTag) {
  for (unsigned char byte : {0x69, 0x06, 0x00, 0x5A, 0x45, 0x42, 0x54, 0x61, 0x67}) ioBytes.push_back(byte);
  KELAppendRaw(ioBytes, &iTag, sizeof(iTag));
}
inline KELBytes KELRecordBytes(KELPYLStream& iStream) {
  const KELMathStreamImpl* impl = iStream.GetImpl();
  return KELBytes(impl->GetData(), impl->GetData() + impl->GetLength());
}
inline bool KELEndsWith(const KELBytes& iBytes, const KELBytes& iTail) {
  return iBytes.size() >= iTail.size() && std::equal(iTail.begin(), iTail.end(), iBytes.end() - iTail.size());
}
