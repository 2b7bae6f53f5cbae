/*
 * Tests the text functions against expected automation results: round trips of ill-formed bytes,
 * counting in code points, Error 5 on bad arguments, the edge cases of the search and replace
 * functions, case mapping and comparison. Most tests drive a table of cases through one function
 * and print the inputs of each case that fails.
 */
#include "cvkit/automation/text_functions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cvkit/automation/error.h"
#include "cvkit/testing/test_helpers.h"

namespace cvkit {
namespace {

// Each text, whether or not it is well-formed, must come back byte for byte.
TEST(TextFunctionsTest, CodePointsRoundTripAndKeepStrayBytes) {
  const std::vector<std::string> texts = {"",         "abc",   "Zürich",   "日本語",      "😀x",
                                          "\xff\xfe", "a\xc3", "\xe2\x82", "\xed\xa0\x80"};
  for (const std::string& text : texts) {
    EXPECT_EQ(ToUtf8(CodePoints(text)), text) << text;
  }
  // Checks that multi-byte sequences decode to the expected code points, including one outside the
  // BMP.
  EXPECT_EQ(CodePoints("Zü😀"), std::u32string(U"Zü😀"));
  // A truncated sequence counts one character per byte.
  EXPECT_EQ(Len("a\xe2\x82"), 3);
}

// Only U+0020 is trimmed, so the tab case comes back unchanged.
TEST(TextFunctionsTest, TrimRemovesSpacesOnly) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(LTrim("  a b  "), "a b  ");
  EXPECT_EQ(RTrim("  a b  "), "  a b");
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim(""), "");
}

// Positions past the end give "" rather than an error, and Mid(…, 6, 10) is cut at the end.
TEST(TextFunctionsTest, SlicesCountCodePoints) {
  EXPECT_EQ(Len("Zürich"), 6);
  EXPECT_EQ(Len(""), 0);
  EXPECT_EQ(Left("Zürich", 2), "Zü");
  EXPECT_EQ(Left("Zürich", 99), "Zürich");
  EXPECT_EQ(Left("Zürich", 0), "");
  EXPECT_EQ(Right("Zürich", 5), "ürich");
  EXPECT_EQ(Right("ab", 5), "ab");
  EXPECT_EQ(Mid("Zürich", 2, 3), "üri");
  EXPECT_EQ(Mid("Zürich", 2), "ürich");
  EXPECT_EQ(Mid("Zürich", 6, 10), "h");
  EXPECT_EQ(Mid("Zürich", 7), "");
  EXPECT_EQ(Mid("Zürich", 99, 1), "");
  EXPECT_EQ(Mid("日本語", 3, 0), "");
}

TEST(TextFunctionsTest, BadArgumentsRaiseError5) {
  // Each call breaks one argument rule; the last one passes a compare value outside the enum.
  const std::vector<std::function<void()>> calls = {
      [] { Mid("abc", 0); },
      [] { Mid("abc", 0, 1); },
      [] { Mid("abc", 1, -1); },
      [] { Left("abc", -1); },
      [] { Right("abc", -1); },
      [] { InStr(0, "abc", "a"); },
      [] { InStrRev("abc", "a", 0); },
      [] { InStrRev("abc", "a", -2); },
      [] { Replace("abc", "a", "b", 0); },
      [] { Replace("abc", "a", "b", 1, -2); },
      [] { Space(-1); },
      [] { String(-1, "a"); },
      [] { String(3, ""); },
      [] { InStr("a", "a", static_cast<VbCompareMethod>(2)); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    // The index shows which call in the list failed.
    EXPECT_EQ(ErrorNumberOf(calls[i]), kInvalidProcedureCall) << "call " << i;
  }
}

TEST(TextFunctionsTest, InStrFindsCodePointPositions) {
  struct Case {
    int32_t start;
    std::string text;
    std::string find;
    VbCompareMethod compare;
    int32_t expected;
  };
  // Fields: start, text, find, compare method, expected position.
  const std::vector<Case> cases = {
      {1, "Hello", "l", vbBinaryCompare, 3},
      {4, "Hello", "l", vbBinaryCompare, 4},
      {5, "Hello", "l", vbBinaryCompare, 0},
      {1, "Hello", "L", vbBinaryCompare, 0},
      {1, "Hello", "L", vbTextCompare, 3},
      {1, "Hello", "xyz", vbBinaryCompare, 0},
      {1, "Hello", "Hello!", vbBinaryCompare, 0},
      {9, "Hello", "l", vbBinaryCompare, 0},
      // Empty texts: nothing is found in "", and "" is found where the search starts.
      {1, "", "a", vbBinaryCompare, 0},
      {1, "", "", vbBinaryCompare, 0},
      {1, "abc", "", vbBinaryCompare, 1},
      {4, "abc", "", vbBinaryCompare, 4},
      {5, "abc", "", vbBinaryCompare, 0},
      // Positions count characters, not bytes.
      {1, "Zürich", "rich", vbBinaryCompare, 3},
      {1, "ÄPFEL äpfel", "äpfel", vbTextCompare, 1},
      {2, "ÄPFEL äpfel", "äpfel", vbTextCompare, 7},
      {1, "МОСКВА", "москва", vbTextCompare, 1},
      {1, "日本語", "語", vbBinaryCompare, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InStr(c.start, c.text, c.find, c.compare), c.expected)
        << c.start << " '" << c.text << "' '" << c.find << "'";
  }
  EXPECT_EQ(InStr("Hello", "lo"), 4);
  EXPECT_EQ(InStr("Hello", "LO", vbTextCompare), 4);
}

TEST(TextFunctionsTest, InStrRevSearchesBackwardsFromStart) {
  EXPECT_EQ(InStrRev("a-b-c", "-"), 4);
  EXPECT_EQ(InStrRev("a-b-c", "-", 3), 2);
  // Only "a" lies at or before position 1, so there is no match.
  EXPECT_EQ(InStrRev("a-b-c", "-", 1), 0);
  EXPECT_EQ(InStrRev("abcabc", "bc", 5), 2);  // the match must end at or before start
  EXPECT_EQ(InStrRev("abcabc", "BC", -1, vbTextCompare), 5);
  // Start 4 is beyond Len 3, which gives 0 rather than a search.
  EXPECT_EQ(InStrRev("abc", "a", 4), 0);
  EXPECT_EQ(InStrRev("abc", ""), 3);
  EXPECT_EQ(InStrRev("abc", "", 2), 2);
  // An empty text gives 0 before the empty-`find` rule applies.
  EXPECT_EQ(InStrRev("", ""), 0);
  EXPECT_EQ(InStrRev("Zürich", "ü"), 2);
}

// Cases cover overlap, case folding, count limits, a dropped prefix and stray bytes.
TEST(TextFunctionsTest, ReplaceScansLeftToRightWithoutOverlap) {
  struct Case {
    std::string text, find, replacement;
    int32_t start, count;
    VbCompareMethod compare;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"a-b-c", "-", "+", 1, -1, vbBinaryCompare, "a+b+c"},
      {"a--b", "-", "+", 1, -1, vbBinaryCompare, "a++b"},
      {"aaaa", "aa", "b", 1, -1, vbBinaryCompare, "bb"},
      {"aaa", "aa", "b", 1, -1, vbBinaryCompare, "ba"},
      {"Xax", "x", "-", 1, -1, vbTextCompare, "-a-"},
      {"Xax", "x", "-", 1, -1, vbBinaryCompare, "Xa-"},
      {"a-b-c", "-", "+", 1, 1, vbBinaryCompare, "a+b-c"},
      {"a-b-c", "-", "+", 1, 0, vbBinaryCompare, "a-b-c"},
      // The text before `start` is dropped, as automation does.
      {"a-b-c", "-", "+", 3, -1, vbBinaryCompare, "b+c"},
      {"a-b-c", "-", "+", 6, -1, vbBinaryCompare, ""},
      {"abc", "", "+", 1, -1, vbBinaryCompare, "abc"},
      {"", "a", "+", 1, -1, vbBinaryCompare, ""},
      {"abc", "b", "", 1, -1, vbBinaryCompare, "ac"},
      {"Straße STRASSE", "straße", "Weg", 1, -1, vbTextCompare, "Weg STRASSE"},
      {"ÉTÉ été", "é", "e", 1, -1, vbTextCompare, "eTe ete"},
      {"x\xffy", "\xff", "-", 1, -1, vbBinaryCompare, "x-y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Replace(c.text, c.find, c.replacement, c.start, c.count, c.compare), c.expected)
        << "'" << c.text << "' '" << c.find << "'";
  }
}

TEST(TextFunctionsTest, CaseMappingCoversLatinGreekCyrillic) {
  // ß stays because no upper-case mapping exists for it here.
  EXPECT_EQ(UCase("abc Zürich ÿ ł ß 1"), "ABC ZÜRICH Ÿ Ł ß 1");
  // ÷ and × are excluded from the Latin-1 shift and stay unchanged.
  EXPECT_EQ(LCase("ABC ZÜRICH Ÿ Ł ÷×"), "abc zürich ÿ ł ÷×");
  // Final ς maps to Σ.
  EXPECT_EQ(UCase("αβγ ς москва ё"), "ΑΒΓ Σ МОСКВА Ё");
  EXPECT_EQ(LCase("ΑΒΓ МОСКВА Ё"), "αβγ москва ё");
  EXPECT_EQ(UCase("\xff"), "\xff");  // a stray byte is no letter
}

TEST(TextFunctionsTest, StrCompOrdersByCodePointOrFoldedCase) {
  EXPECT_EQ(StrComp("abc", "abc"), 0);
  // Binary compare goes by code point, so lower case sorts after upper case.
  EXPECT_EQ(StrComp("abc", "ABC"), 1);
  EXPECT_EQ(StrComp("abc", "ABC", vbTextCompare), 0);
  EXPECT_EQ(StrComp("a", "B"), 1);
  EXPECT_EQ(StrComp("a", "B", vbTextCompare), -1);
  EXPECT_EQ(StrComp("ab", "abc"), -1);
  EXPECT_EQ(StrComp("Ä", "ä", vbTextCompare), 0);
  // "z" (U+007A) sorts before "ä" (U+00E4) by code point.
  EXPECT_EQ(StrComp("z", "ä"), -1);
}

TEST(TextFunctionsTest, SpaceAndStringRepeat) {
  EXPECT_EQ(Space(3), "   ");
  EXPECT_EQ(Space(0), "");
  // Only the first character is repeated; "y" is ignored.
  EXPECT_EQ(String(3, "xy"), "xxx");
  EXPECT_EQ(String(2, "ü!"), "üü");
  EXPECT_EQ(String(0, "x"), "");
}

}  // namespace
}  // namespace cvkit
