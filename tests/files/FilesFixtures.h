// Helpers of the file tests: a scratch directory removed at the end, small
// models, and the bytes of files.
#pragma once

#include <string>
#include <vector>

class KELZEBGeoContainer;

namespace KELFilesTest {
// A fresh directory under the test temporary directory, removed with all
// it holds when the guard ends.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string Path(const std::string& iName) const { return _Dir + "/" + iName; }
  const std::string& Dir() const { return _Dir; }

 private:
  std::string _Dir;
};

// A container of a unit box and a cylinder flank (two model bodies); with
// iOneBody the box only, moved by iShift along x. The caller releases it.
KELZEBGeoContainer* NewModel(bool iOneBody = false, double iShift = 0.0);
std::vector<unsigned char> ReadBytes(const std::string& iPath);
void WriteBytes(const std::string& iPath, const std::vector<unsigned char>& iBytes);
bool Exists(const std::string& iPath);
}  // namespace KELFilesTest
