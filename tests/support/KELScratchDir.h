// A fresh directory per test, removed with everything in it at the end:
// suites of other build trees may run the same test at the same time, so no
// test writes to a fixed path in the shared temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

class KELScratchDir {
 public:
  KELScratchDir() {
    const std::string pattern = ::testing::TempDir() + "kel_test_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    EXPECT_NE(made, nullptr);
    if (made) _Dir = made;
  }
  ~KELScratchDir() {
    if (_Dir.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(_Dir, ignored);
  }
  KELScratchDir(const KELScratchDir&) = delete;
  KELScratchDir& operator=(const KELScratchDir&) = delete;
  // Empty when the directory could not be made.
  const std::string& Dir() const { return _Dir; }
  std::string Path(const std::string& iName) const { return _Dir + "/" + iName; }

 private:
  std::string _Dir;
};
