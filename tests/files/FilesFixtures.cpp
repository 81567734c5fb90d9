/*
 * Makes a unique directory on disk, builds small models in memory, and moves whole files to and
 * from byte vectors. The file helpers take full paths, so names under a ScratchDir are good only
 * while that guard lives.
 */
#include "FilesFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELModellerFixtures.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"

namespace KELFilesTest {

ScratchDir::ScratchDir() {
  std::string pattern = ::testing::TempDir() + "kel_files_XXXXXX";
  // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const char* made = mkdtemp(buffer.data());
  EXPECT_NE(made, nullptr);
  _Dir = made ? made : ::testing::TempDir();
}

ScratchDir::~ScratchDir() {
  // With an error code remove_all reports failure there instead of throwing a filesystem error out
  // of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(_Dir, ignored);
}

KELZEBGeoContainer* NewModel(bool iOneBody, double iShift) {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  KELGeoFactory* factory = container->GetGeoFactory();
  KELBody* box = factory->CreateBody(1, "Unknown");
  KELFixtures::AddBox(box, iShift, 0.0, 0.0, 1.0);
  box->Completed(true, "", 0);
  KELZEBGeoUtilities::CreateZEBBody(container, box, nullptr, nullptr, nullptr);
  // iShift does not reach the flank.
  if (!iOneBody)
    KELZEBGeoUtilities::CreateZEBBody(container, KELFixtures::MakeCylinderFlank(factory), nullptr, nullptr, nullptr);
  return container;
}

std::vector<unsigned char> ReadBytes(const std::string& iPath) {
  // A file that cannot be opened reads as empty.
  std::ifstream file(iPath, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& iPath, const std::vector<unsigned char>& iBytes) {
  // Truncating leaves no tail of a longer old file.
  std::ofstream file(iPath, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(iBytes.data()), static_cast<std::streamsize>(iBytes.size()));
}

bool Exists(const std::string& iPath) { return std::filesystem::exists(iPath); }

}  // namespace KELFilesTest
