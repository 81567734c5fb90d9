/*
 * Turns containers into bytes and back through an in-memory stream, builds the small models the
 * tests save, and renders a container as text. A test can write a model, read the bytes into an
 * empty target and compare the two texts as strings. The checks inside the helpers are EXPECTs, so
 * a failed one marks the test and the helper still returns its result.
 */
#include "StreamFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELGeometry.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELPYLStream.h"
#include "KELPoint.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace KELStreamTest {

std::vector<unsigned char> Write(KELZEBGeoContainer* iContainer, unsigned char iNoApplicationData,
                                 KELZEBStreamStatistics* ioStatistics) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBGeoStream stream(&out);
  stream.SetStatisticsOn(ioStatistics);
  EXPECT_EQ(iContainer->Stream(&stream, iNoApplicationData), S_OK);
  // The bytes belong to the stream's implementation, so they are copied into the vector before out
  // goes out of scope.
  const KELMathStreamImpl* impl = out.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}

HRESULT Read(KELZEBGeoContainer* iContainer, const std::vector<unsigned char>& iBytes) {
  KELPYLStream in(iBytes.data(), iBytes.size());
  KELZEBGeoStream stream(&in);
  const HRESULT result = iContainer->UnStream(&stream, 0, 0);
  EXPECT_EQ(FAILED(result), stream.IsFailed());
  return result;
}

KELZEBGeoContainer* NewTarget() { return KELZEBGeoContainer::CreateContainer(nullptr, nullptr); }

KELZEBGeoContainer* NewModel() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  KELGeoFactory* factory = container->GetGeoFactory();
  KELZEBGeoUtilities::CreateZEBBody(container, KELFixtures::MakeUnitBox(factory), nullptr, nullptr, nullptr);
  KELZEBGeoUtilities::CreateZEBBody(container, KELFixtures::MakeCylinderFlank(factory), nullptr, nullptr, nullptr);
  return container;
}

std::string Describe(KELZEBGeoContainer* iContainer) {
  std::ostringstream text;
  for (int i = 1; i <= iContainer->GetNbSystems(); ++i) {
    KELZEBSystem* system = iContainer->GetSystem(i);
    text << system->GetTypeName() << "#" << system->GetTag() << " " << system->GetName() << ":";
    if (!system->IsA(ZEBBodyType)) continue;
    KELZEBBody* body = static_cast<KELZEBBody*>(system);
    // A null atom starts the walk, and passing the last atom back moves it on until none is left.
    for (KELZEBAtom* a = body->GetNextAtom(nullptr, ZEBGeometryType); a; a = body->GetNextAtom(a, ZEBGeometryType)) {
      KELGeometry* cell = static_cast<KELZEBGeometry*>(a)->GetPYLGeometry();
      // An atom without a cell still gets an entry: tag 7 prints as "7=none#0".
      text << " " << a->GetTag() << "=" << (cell ? cell->GetTypeName() : "none") << "#"
           << (cell ? cell->GetPersistentTag() : 0);
      if (KELVertex* vertex = static_cast<KELZEBGeometry*>(a)->GetPYLVertex()) {
        KELMathPoint point;
        // Coordinates print with the default six significant digits, so 1.0000001 and 1 give the
        // same text.
        if (KELPoint* p = dynamic_cast<KELPoint*>(vertex->GetPoint()); p && p->GetMathPoint(point))
          text << "(" << point.GetX() << "," << point.GetY() << "," << point.GetZ() << ")";
      }
    }
    text << " body#" << (body->GetPYLBody() ? body->GetPYLBody()->GetPersistentTag() : 0) << "\n";
  }
  return text.str();
}

std::vector<unsigned char> ReadFile(const std::string& iPath) {
  // A path that cannot be opened gives an empty vector, the same as an empty file.
  std::ifstream file(iPath, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace KELStreamTest
