// Strings, paths and the environment guard.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "KELEnv.h"
#include "KELEnvGuard.h"
#include "KELError.h"
#include "KELPath.h"
#include "KELString.h"
#include "KELUnicodeString.h"

namespace {
// Stands for a malformed sequence in the expected results below; it counts as one UTF-16 unit but
// takes three bytes once converted back to UTF-8.
constexpr const char* Replacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
}  // namespace

TEST(KELStringTest, NullIsEmptyAndTextConcatenates) {
  KELString id(nullptr);
  EXPECT_TRUE(id.IsEmpty());
  id += "KELZEBGeo";
  // The sum is a new string and id keeps its 9 characters, so the length is 9 + 5 = 14 and id,
  // being a prefix of full, sorts before it.
  const KELString full = id + "Merge";
  EXPECT_STREQ(full.CastToCharPtr(), "KELZEBGeoMerge");
  EXPECT_EQ(full.GetLengthInChar(), 14);
  EXPECT_TRUE(id < full);
  EXPECT_NE(id, full);
}

TEST(KELUnicodeStringTest, ConvertsUTF8BothWays) {
  struct Case {
    const char* In;
    // Counts code units, not bytes or characters: the three bytes E2 82 AC give 1, the four bytes
    // F0 9F 98 80 give 2.
    int Units;  // UTF-16 length
    std::string Out;
  };
  const Case cases[] = {
      {"mesh.obj", 8, "mesh.obj"},
      {"caf\xC3\xA9", 4, "caf\xC3\xA9"},
      {"\xE2\x82\xAC", 1, "\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80", 2, "\xF0\x9F\x98\x80"},  // a surrogate pair
      {"", 0, ""},
      // Each invalid sequence becomes one replacement character.
      {"a\xC3", 2, std::string("a") + Replacement},              // truncated
      {"\xC3(", 2, std::string(Replacement) + "("},               // broken
      {"\xC0\xAF", 1, Replacement},                               // overlong
      {"\xED\xA0\x80", 1, Replacement},                           // encoded surrogate
      {"\xF4\x90\x80\x80", 1, Replacement},                       // beyond U+10FFFF
      {"\x80z", 2, std::string(Replacement) + "z"},               // stray continuation
  };
  for (const Case& c : cases) {
    const KELUnicodeString text(c.In);
    EXPECT_EQ(text.GetLengthInChar(), c.Units) << c.In;
    // Malformed input does not survive the round trip: the bad bytes are lost and the replacement
    // comes back, so Out differs from In in those rows.
    EXPECT_EQ(text.ConvertToChar(), c.Out) << c.In;
  }
  EXPECT_TRUE(KELUnicodeString(static_cast<const char*>(nullptr)).IsEmpty());
}

TEST(KELUnicodeStringTest, BuildsAppendsAndCompares) {
  KELUnicodeString name("ZEBBody_");
  KELUnicodeString tag;
  tag.BuildFromNum(-42);
  name.Append(tag);
  EXPECT_EQ(name.ConvertToChar(), "ZEBBody_-42");
  EXPECT_EQ(name, KELUnicodeString("ZEBBody_") + KELUnicodeString("-42"));
  EXPECT_TRUE(KELUnicodeString("a") < KELUnicodeString("b"));
  KELUnicodeString copy = name;
  // Appending to the copy must not write through to name, or the two would still compare equal.
  copy += " on ";
  EXPECT_NE(copy, name);
}

TEST(KELUnicodeStringTest, SearchAndReplaceRewriteTheExtension) {
  KELUnicodeString name("model.v1.part");
  EXPECT_EQ(name.SearchSubString("."), 5);
  // Positions count from 0, so the two dots are at 5 and 8; the search from the end has to find
  // the second.
  const int dot = name.SearchSubString(".", KELUnicodeString::SearchFromEnd);
  ASSERT_EQ(dot, 8);
  // The count of 13 is larger than the 4 characters left after the dot; the replacement stops at
  // the end of the string instead of failing.
  ASSERT_TRUE(name.ReplaceSubString(dot + 1, name.GetLengthInChar(), "Tabry"));
  EXPECT_EQ(name.ConvertToChar(), "model.v1.Tabry");

  EXPECT_EQ(name.SearchSubString("#"), -1);
  // An empty pattern counts as not found, not as a match at position 0.
  EXPECT_EQ(name.SearchSubString(""), -1);
  // Negative starts, starts past the end and negative counts are refused, and the text must stay
  // as it was.
  EXPECT_FALSE(name.ReplaceSubString(-1, 1, "x"));
  EXPECT_FALSE(name.ReplaceSubString(name.GetLengthInChar() + 1, 0, "x"));
  EXPECT_FALSE(name.ReplaceSubString(0, -1, "x"));
  EXPECT_EQ(name.ConvertToChar(), "model.v1.Tabry");
  // A start equal to the length is still valid and inserts at the end.
  EXPECT_TRUE(name.ReplaceSubString(name.GetLengthInChar(), 0, "!"));
  EXPECT_EQ(name.ConvertToChar(), "model.v1.Tabry!");
}

TEST(KELPathTest, SplitsAndJoins) {
  struct Case {
    const char* Path;
    const char* Dir;
    const char* Name;
  };
  const Case cases[] = {
      {"/data/models/cube.part", "/data/models", "cube.part"},
      {"/cube.part", "/", "cube.part"},
      {"cube.part", "", "cube.part"},
      {"models/", "models", ""},
  };
  for (const Case& c : cases) {
    std::string dir, name;
    KELSplitPath(c.Path, dir, name);
    EXPECT_EQ(dir, c.Dir) << c.Path;
    EXPECT_EQ(name, c.Name) << c.Path;
  }
  char dir[8], name[16];
  // The directory has 17 characters and dir holds 7 plus the terminator; the call fails and leaves
  // an empty string, not a truncated path.
  EXPECT_FALSE(KELSplitPath("/a/long/directory/x", dir, sizeof dir, name, sizeof name));
  EXPECT_STREQ(dir, "");
  EXPECT_TRUE(KELSplitPath("/a/x.part", dir, sizeof dir, name, sizeof name));
  EXPECT_STREQ(name, "x.part");
  EXPECT_FALSE(KELSplitPath(nullptr, dir, sizeof dir, name, sizeof name));

  // A separator is added only between a non-empty directory and the name, and not doubled after
  // the root.
  for (const auto& [d, n, joined] : {std::tuple{"/data", "x.Tabry", "/data/x.Tabry"},
                                     std::tuple{"/", "x", "/x"},
                                     std::tuple{"", "x", "x"}}) {
    char* path = KELMakePath(d, n);
    EXPECT_STREQ(path, joined);
    // The joined path is a new array that the caller must free with delete[].
    delete[] path;
  }
}

TEST(KELEnvGuardTest, SetsAndRestoresTheFormerState) {
  constexpr const char* Name = "KEL_RUNTIME_TEST_VARIABLE";
  // The variable has to start unset, since the last guard's restoration is checked against that
  // state.
  ASSERT_EQ(KELGetEnv(Name), nullptr);
  {
    KELEnvGuard set(Name, "1");
    EXPECT_STREQ(KELGetEnv(Name), "1");
    {
      // A null value removes the variable for the guard's scope; leaving the scope brings back
      // "1", the outer guard's value.
      KELEnvGuard unset(Name, nullptr);
      EXPECT_EQ(KELGetEnv(Name), nullptr);
    }
    EXPECT_STREQ(KELGetEnv(Name), "1");
    {
      KELEnvGuard changed(Name, "2");
      EXPECT_STREQ(KELGetEnv(Name), "2");
    }
    EXPECT_STREQ(KELGetEnv(Name), "1");
  }
  EXPECT_EQ(KELGetEnv(Name), nullptr);
  EXPECT_EQ(KELGetEnv(nullptr), nullptr);
  EXPECT_THROW(KELEnvGuard(nullptr, "1"), KELError);
  EXPECT_THROW(KELEnvGuard("BAD=NAME", "1"), KELError);
}
