// Reads arbitrary bytes as a container stream followed, on the same stream,
// by the object lists of the replay records (objects, bodies, geometries,
// tag list) and a mesh record: every object a list hands out is a live
// object of the container read, of the kind the list holds; damage fails
// the stream, never crashes, hangs or leaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "KELPYLStream.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoMesh.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeometry.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeometry.h"
#include "ListPOfKELZEBObject.h"

namespace {
template <class List>
void ExpectOf(const List& iList, KELZEBContainer* iContainer, KELZEBObjectType iType) {
  for (int i = 1; i <= iList.Size(); ++i)
    if (!iList[i] || iList[i]->GetContainer() != iContainer || (iType != ZEBNoType && !iList[i]->IsA(iType)))
      std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  KELZEBGeoSessionScaleGuard scale;
  const std::vector<unsigned char> bytes(iData, iData + iSize);
  KELZEBGeoContainer* target = KELZEBGeoContainer::CreateContainer(nullptr, nullptr);
  if (!target) std::abort();
  {
    KELPYLStream in(bytes.data(), bytes.size());
    KELZEBGeoStream stream(&in);
    if (SUCCEEDED(target->UnStream(&stream, 0, 0))) {
      KELListPtrKELZEBObject objects, tagged;
      KELListPtrKELZEBBody bodies;
      KELListPtrKELZEBGeometry geometries;
      stream.ReadListOfZEBObject(objects);
      stream.ReadListBody(bodies);
      stream.ReadListOfZEBGeometry(geometries);
      stream.ReadObjectTagList(tagged, nullptr);
      ExpectOf(objects, target, ZEBNoType);
      ExpectOf(bodies, target, ZEBBodyType);
      ExpectOf(geometries, target, ZEBGeometryType);
      ExpectOf(tagged, target, ZEBNoType);
      KELZEBGeoMesh* mesh = KELZEBGeoMesh::Create(target);
      if (!mesh) std::abort();
      mesh->UnStream(&stream, target);
      mesh->Release();
    }
  }
  target->Release();
  return 0;
}
