/*
 * Checks MaterializedPath against worked encodings: paths built from id lists, their texts, ids
 * and decimal forms, the base-36 conversions, the exact errors that malformed input raises, cycle
 * detection, separators, exact text equality and creation by name. Helpers turn a callable into
 * the Error it throws, an id list into a path, a text into a decoded path and a path back into its
 * ids. Most tests are then a table of cases run in a loop under SCOPED_TRACE.
 */
#include "cvkit/workstation/materialized_path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/object.h"

namespace cvkit {
namespace {

// kMaxId is the largest id that FromBase36 accepts, written "ZIK0ZJ". kMinId is the most negative
// value, which ToBase36 must refuse.
constexpr int32_t kMaxId = std::numeric_limits<int32_t>::max();
constexpr int32_t kMinId = std::numeric_limits<int32_t>::min();

// Returns the cvkit Error that action throws, or nullopt when it returns normally. Exceptions of
// any other type are not caught here and fail the test.
std::optional<Error> ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e;
  }
  return std::nullopt;
}

// Appends each id to the empty path in turn. Every Append gives a new object, so path is rebound
// rather than changed.
std::shared_ptr<MaterializedPath> PathOf(const std::vector<int32_t>& ids) {
  auto path = std::make_shared<MaterializedPath>();
  for (int32_t id : ids) path = path->Append(id);
  return path;
}

std::shared_ptr<MaterializedPath> Decoded(const std::string& encoded) {
  return MaterializedPath().Decode(encoded);
}

// Also checks that each collection item is a Long, as Components promises.
std::vector<int32_t> IdsOf(const MaterializedPath& path) {
  const auto components = path.Components();
  std::vector<int32_t> ids;
  for (const Variant& id : *components) {
    EXPECT_EQ(id.VarType(), vbLong);
    ids.push_back(CLng(id));
  }
  return ids;
}

TEST(MaterializedPathTest, EncodesIdsAndDecodesThemBack) {
  struct Case {
    std::vector<int32_t> ids;
    std::string encoded;
    std::string text;
  };
  // Worked encoding: 5 is "5" with length digit 1, 40 is "14" with length 2, and 1295 is "ZZ" with
  // length 2, so {5, 40, 1295} gives "15" + "214" + "2ZZ". The id 0 is written "0" with length 1,
  // giving "10".
  const std::vector<Case> cases = {
      {{}, "", "/"},
      {{5, 40, 1295}, "152142ZZ", "/5/40/1295"},
      {{0}, "10", "/0"},
      {{35, 36}, "1Z210", "/35/36"},
      {{kMaxId}, "6ZIK0ZJ", "/2147483647"},
      {{kMaxId, 0, kMaxId}, "6ZIK0ZJ106ZIK0ZJ", "/2147483647/0/2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoded);
    const auto built = PathOf(c.ids);
    EXPECT_EQ(built->Encode(), c.encoded);
    EXPECT_EQ(IdsOf(*built), c.ids);
    EXPECT_EQ(built->ToString(), c.text);
    // Decoding the expected text must give the same ids and a path equal to the built one, so the
    // encoding is checked in both directions.
    const auto decoded = Decoded(c.encoded);
    EXPECT_EQ(IdsOf(*decoded), c.ids);
    EXPECT_TRUE(decoded->Equals(built));
  }
}

TEST(MaterializedPathTest, AppendLeavesThePathItExtendsUnchanged) {
  const auto parent = PathOf({5, 40});
  const auto child = parent->Append(1295);
  EXPECT_EQ(parent->Encode(), "15214");
  EXPECT_EQ(child->Encode(), "152142ZZ");
  // A path's text begins with the text of every path above it.
  EXPECT_EQ(child->Encode().rfind(parent->Encode(), 0), 0u);
}

// A length digit of 0 reads no digits and yields 0. So "0150" splits as "0", "15", "0" into 0, 5,
// 0, and "010" holds 0 twice.
TEST(MaterializedPathTest, ALengthDigitOfZeroIsTheIdZeroWithNoDigits) {
  EXPECT_EQ(IdsOf(*Decoded("0")), std::vector<int32_t>{0});
  EXPECT_EQ(IdsOf(*Decoded("0150")), (std::vector<int32_t>{0, 5, 0}));
  EXPECT_TRUE(Decoded("010")->IsCyclic());
}

TEST(MaterializedPathTest, ConvertsBetweenNumbersAndBase36) {
  struct Case {
    int32_t value;
    std::string digits;
  };
  // 46656 is 36 cubed, so it is written as 1 followed by three zeros.
  const std::vector<Case> cases = {
      {0, "0"},   {9, "9"},     {10, "A"},       {35, "Z"},
      {36, "10"}, {1295, "ZZ"}, {46656, "1000"}, {kMaxId, "ZIK0ZJ"},
  };
  const MaterializedPath path;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    EXPECT_EQ(path.ToBase36(c.value), c.digits);
    EXPECT_EQ(path.FromBase36(c.digits), c.value);
  }
  EXPECT_EQ(path.FromBase36(""), 0);
  EXPECT_EQ(path.FromBase36("000ZZ"), 1295);
  // Far more leading zeros than a double can raise 36 to the power of.
  EXPECT_EQ(path.FromBase36(std::string(300, '0') + "1"), 1);
}

TEST(MaterializedPathTest, RefusesWhatItCannotEncodeOrDecode) {
  struct Case {
    std::string name;
    std::function<void()> action;
    int32_t number;
    std::string description;
  };
  const MaterializedPath path;
  // Error 5 marks text or values that cannot be encoded or decoded, and 6 an id beyond 32 bits.
  // Positions count from 1: in "152142Z", the length 2 at position 6 needs characters 7 and 8 of a
  // 7-character text. The "2é" case expects é to count as one character.
  const std::vector<Case> cases = {
      {"negative value", [&] { path.ToBase36(-1); }, 5, "Cannot encode negative values."},
      {"smallest value", [&] { path.ToBase36(kMinId); }, 5, "Cannot encode negative values."},
      {"negative id", [&] { path.Append(-7); }, 5, "Cannot encode negative values."},
      {"lower-case digit", [&] { path.FromBase36("1a"); }, 5,
       "Invalid digit 'a' for base 36 encountered."},
      {"blank", [&] { path.FromBase36("1 "); }, 5, "Invalid digit ' ' for base 36 encountered."},
      {"non-ASCII character", [&] { path.FromBase36("Zé"); }, 5,
       "Invalid digit 'é' for base 36 encountered."},
      {"one past the 32-bit limit", [&] { path.FromBase36("ZIK0ZK"); }, 6, "Overflow"},
      {"far past the 32-bit limit", [&] { path.FromBase36("ZZZZZZZZZZ"); }, 6, "Overflow"},
      {"lower-case digit in a path", [&] { Decoded("1a")->Components(); }, 5,
       "Invalid digit 'a' for base 36 encountered."},
      {"lower-case length digit", [&] { Decoded("15z")->Components(); }, 5,
       "Invalid digit 'z' for base 36 encountered."},
      {"length past the end", [&] { Decoded("3AB")->Components(); }, 5,
       "Invalid path specification: length 3 at position 1 would exceed total length of "
       "encoded path (3)"},
      {"last component cut short", [&] { Decoded("152142Z")->Components(); }, 5,
       "Invalid path specification: length 2 at position 6 would exceed total length of "
       "encoded path (7)"},
      {"length counted in characters", [&] { Decoded("2é")->Components(); }, 5,
       "Invalid path specification: length 2 at position 1 would exceed total length of "
       "encoded path (2)"},
      {"id past the 32-bit limit", [&] { Decoded("6ZIK0ZK")->Components(); }, 6, "Overflow"},
      {"text of a malformed path", [&] { Decoded("3AB")->ToString(); }, 5,
       "Invalid path specification: length 3 at position 1 would exceed total length of "
       "encoded path (3)"},
      {"cycle test of a malformed path", [&] { Decoded("1a")->IsCyclic(); }, 5,
       "Invalid digit 'a' for base 36 encountered."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ASSERT stops a case that throws nothing before the error's fields are read.
    const auto error = ErrorOf(c.action);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Number(), c.number);
    EXPECT_EQ(error->Source(), "CVKit");
    EXPECT_EQ(error->Description(), c.description);
  }
}

// Decode stores any text. Only reading the ids would fail, so encoding and equality still work on
// "not a path".
TEST(MaterializedPathTest, DecodeKeepsAnyTextUntilItIsRead) {
  const auto path = Decoded("not a path");
  EXPECT_EQ(path->Encode(), "not a path");
  EXPECT_TRUE(path->Equals(Decoded("not a path")));
}

TEST(MaterializedPathTest, FindsRepeatedIds) {
  struct Case {
    std::vector<int32_t> ids;
    bool cyclic;
  };
  const std::vector<Case> cases = {
      {{}, false},    {{1}, false},      {{1, 2, 3}, false},          {{1, 2, 1}, true},
      {{7, 7}, true}, {{0, 5, 0}, true}, {{kMaxId, 1, kMaxId}, true},
  };
  for (const Case& c : cases) {
    const auto path = PathOf(c.ids);
    SCOPED_TRACE(path->Encode());
    EXPECT_EQ(path->IsCyclic(), c.cyclic);
  }
}

TEST(MaterializedPathTest, WritesIdsWithTheSeparatorBeforeEach) {
  struct Case {
    std::vector<int32_t> ids;
    std::string separator;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{5, 40, 1295}, "\\", "\\5\\40\\1295"},
      {{5, 40, 1295}, " > ", " > 5 > 40 > 1295"},
      {{5, 40, 1295}, "", "5401295"},
      {{12}, ".", ".12"},
      {{}, "-", "-"},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PathOf(c.ids)->ToString(c.separator), c.text);
  }
}

TEST(MaterializedPathTest, EqualsComparesTheEncodedTextsExactly) {
  const auto path = PathOf({5, 40});
  EXPECT_TRUE(path->Equals(PathOf({5, 40})));
  EXPECT_FALSE(path->Equals(PathOf({5})));
  EXPECT_FALSE(path->Equals(PathOf({5, 40, 1})));
  EXPECT_FALSE(path->Equals(nullptr));
  // "1a" cannot be decoded, but it still compares as text and differs from "1A".
  EXPECT_FALSE(Decoded("1A")->Equals(Decoded("1a")));
  EXPECT_TRUE(std::make_shared<MaterializedPath>()->Equals(Decoded("")));
}

// Creation by this name must give the empty path and report the type name.
TEST(MaterializedPathTest, HostsCreateItByName) {
  const auto path =
      std::dynamic_pointer_cast<MaterializedPath>(CreateObject("CVKit.MaterializedPath"));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->Encode(), "");
  EXPECT_EQ(path->TypeName(), "MaterializedPath");
}

}  // namespace
}  // namespace cvkit
