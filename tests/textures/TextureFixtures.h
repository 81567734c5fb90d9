// Helpers of the texture tests: a model on a factory, bodies of one face,
// face atoms, and container bytes written and read.
#pragma once

#include <string>
#include <vector>

#include "KELTypes.h"
#include "KELZEBGeoContainer.h"

class KELGeometry;
class KELZEBBody;
class KELZEBObject;
class KELZEBGeometry;
class KELZEBTexture;

namespace KELTextureTest {
// A container on a factory at the session scale; released with the model.
class Model {
 public:
  Model();
  ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  KELZEBGeoContainer* Container() const { return _Container; }
  // The unit box as a model body.
  KELZEBBody* AddUnitBox();
  // A body of one face on the surface, made in the container's factory.
  KELZEBBody* AddFaceBody(KELGeometry* iSurface);

 private:
  KELZEBGeoSessionScaleGuard _Scale;
  KELZEBGeoContainer* _Container;
};

// The n-th face atom of the body, 1-based; null when there is none.
KELZEBGeometry* FaceOf(KELZEBBody* iBody, int iRank = 1);
// The texture of the object, made (with the image of the path) when missing.
KELZEBTexture* Texture(KELZEBObject* iObject, const char* iPath = "wood.png");

std::vector<unsigned char> Write(KELZEBGeoContainer* iContainer);
// The read's result; the stream's failure must agree with it.
HRESULT Read(KELZEBGeoContainer* iContainer, const std::vector<unsigned char>& iBytes);
// A container without factory, the target of a read; the caller releases it.
KELZEBGeoContainer* NewTarget();
std::vector<unsigned char> ReadFile(const std::string& iPath);
void WriteFile(const std::string& iPath, const std::vector<unsigned char>& iBytes);
// The test data folder's file of that name.
std::string DataPath(const std::string& iName);
}  // namespace KELTextureTest
