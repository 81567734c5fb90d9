/*
 * Builds small models for the texture tests and moves container contents through bytes and files.
 * A Model owns one container, and its bodies are made in that container's factory before being
 * wrapped as model bodies. Tests then pick a face atom by rank and hang a texture on it. Write and
 * Read are counterparts that each put a geometry stream over a byte stream.
 */
#include "TextureFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "KELBody.h"
#include "KELDomain.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathStreamImpl.h"
#include "KELModellerFixtures.h"
#include "KELPYLStream.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBTexture.h"
#include "KELZEBTextureRef.h"

namespace KELTextureTest {

Model::Model() : _Container(KELZEBGeoContainer::CreateContainer(nullptr)) {}

// The session scale guard is a member declared before _Container, so it is still in force during
// this release.
Model::~Model() { _Container->Release(); }

KELZEBBody* Model::AddUnitBox() {
  return KELZEBGeoUtilities::CreateZEBBody(_Container, KELFixtures::MakeUnitBox(_Container->GetGeoFactory()), nullptr,
                                           nullptr, nullptr);
}

// The face has to sit in a shell, and the shell in the body as a domain, before Completed closes
// the body; it is wrapped after that.
KELZEBBody* Model::AddFaceBody(KELGeometry* iSurface) {
  KELBody* body = _Container->GetGeoFactory()->CreateBody();
  KELFace* face = body->CreateFace();
  face->SetSurface(iSurface, 1);
  KELDomain* shell = body->CreateShell();
  shell->AddCell(face, 1);
  body->AddDomain(shell, 3);
  body->Completed(true, "", 0);
  return KELZEBGeoUtilities::CreateZEBBody(_Container, body, nullptr, nullptr, nullptr);
}

// The rank goes down for atoms with a face and no others, because the test on the face comes
// first. With rank 2 the first face brings it to 1 and the second to 0, which returns that atom;
// edges and vertices in between do not count.
KELZEBGeometry* FaceOf(KELZEBBody* iBody, int iRank) {
  for (KELZEBAtom* a = iBody->GetNextAtom(nullptr, ZEBGeometryType); a; a = iBody->GetNextAtom(a, ZEBGeometryType))
    if (static_cast<KELZEBGeometry*>(a)->GetPYLFace() && --iRank == 0) return static_cast<KELZEBGeometry*>(a);
  return nullptr;
}

KELZEBTexture* Texture(KELZEBObject* iObject, const char* iPath) {
  auto* texture = static_cast<KELZEBTexture*>(iObject->GetOrCreateAttribute(ZEBTextureAttributeType));
  // The path matters for a texture without a reference. A later call with another path returns the
  // texture with its first image.
  if (texture && !texture->GetTextureRef())
    texture->SetTextureRef(KELZEBTextureRef::GetOrCreateZEBTextureRef(iObject->GetContainer(), iPath));
  return texture;
}

std::vector<unsigned char> Write(KELZEBGeoContainer* iContainer) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBGeoStream stream(&out);
  EXPECT_EQ(iContainer->Stream(&stream, 0), S_OK);
  const KELMathStreamImpl* impl = out.GetImpl();
  // The bytes are copied out here because the stream that holds them ends with the function.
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

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector.
std::vector<unsigned char> ReadFile(const std::string& iPath) {
  std::ifstream file(iPath, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& iPath, const std::vector<unsigned char>& iBytes) {
  // The temporary stream closes at the end of this statement, so the bytes have been handed to the
  // file before the function returns.
  std::ofstream(iPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(iBytes.data()), static_cast<std::streamsize>(iBytes.size()));
}

std::string DataPath(const std::string& iName) {
  const char* folder = std::getenv("KEL_TEST_DATA");
  return std::string(folder ? folder : ".") + "/" + iName;
}

}  // namespace KELTextureTest
