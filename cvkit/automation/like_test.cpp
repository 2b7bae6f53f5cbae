/*
 * Tests Like in four ways: a table of text, pattern and expected result covering the wildcard
 * language; a nine-character identifier pattern; malformed patterns that must raise Error 93; and
 * a long text against many stars, which checks that matching stays bounded.
 */
#include "cvkit/automation/like.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cvkit/automation/error.h"

namespace cvkit {
namespace {

TEST(LikeTest, MatchesTheWildcardLanguage) {
  struct Case {
    std::string text;
    std::string pattern;
    bool expected;
  };
  // Some rows pin down edge cases: "a**c" folds the two stars into one, "a[]b" drops the empty
  // list so it matches "ab", and "[!]" is a literal "!" rather than an empty negated list.
  const std::vector<Case> cases = {
      {"", "", true},
      {"", "*", true},
      {"a", "", false},
      {"", "?", false},
      {"abc", "abc", true},
      {"abc", "ABC", false},  // binary compare
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"abc", "a*", true},
      {"abc", "*c", true},
      {"abc", "*b*", true},
      {"abc", "*d*", false},
      {"abc", "a**c", true},
      {"aXbXc", "*X*X*", true},
      {"aXbc", "*X*X*", false},
      {"mississippi", "m*iss*ppi", true},
      {"mississippi", "m*iss*ppx", false},
      {"a1", "a#", true},
      {"ab", "a#", false},
      {"a12", "a#", false},
      {"F", "[A-Z]", true},
      {"f", "[A-Z]", false},
      {"7", "[A-Z0-9]", true},
      {"-", "[A-Z0-9]", false},
      {"f", "[!A-Z]", true},
      {"F", "[!A-Z]", false},
      {"b", "[abc]", true},
      {"d", "[abc]", false},
      {"-", "[a-]", true},
      {"-", "[-a]", true},
      {"b", "[-a]", false},
      {"!", "[!]", true},
      {"[", "[[]", true},
      {"*", "[*]", true},
      {"x", "[*]", false},
      {"?", "[?]", true},
      {"#", "[#]", true},
      {"1", "[#]", false},
      {"]", "]", true},
      {"ab", "a[]b", true},
      {"v1.2+build7", "*+build*", true},
      {"v1.2", "*+build*", false},
      {"BrokerService.exe", "BrokerService.exe", true},
      {"brokerservice.exe", "BrokerService.exe", false},
      // Code points, not bytes.
      {"Zürich", "Z?rich", true},
      {"日本語", "???", true},
      {"日本語", "??", false},
      {"é", "[à-ÿ]", true},
      {"e", "[à-ÿ]", false},
  };
  // The text and pattern go into the failure message, so a failing row can be found in the table.
  for (const Case& c : cases) {
    EXPECT_EQ(Like(c.text, c.pattern), c.expected)
        << "'" << c.text << "' Like '" << c.pattern << "'";
  }
}

TEST(LikeTest, ValidatesAgencyIdentifierPattern) {
  // Nine one-character lists, so only a text of exactly nine code points can match; the first two
  // must be A-Z, the rest A-Z or 0-9.
  const std::string pattern = "[A-Z][A-Z][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9]";
  EXPECT_TRUE(Like("PA0123400", pattern));
  EXPECT_TRUE(Like("CAXYZ12AB", pattern));
  EXPECT_FALSE(Like("pa0123400", pattern));
  EXPECT_FALSE(Like("1A0123400", pattern));
  EXPECT_FALSE(Like("PA012340", pattern));
  EXPECT_FALSE(Like("PA01234000", pattern));
  EXPECT_FALSE(Like("PA01234-0", pattern));
}

TEST(LikeTest, MalformedPatternsRaiseError93) {
  // "[a" and "a[" have no closing bracket, while "[z-a]" and "[!9-0]" have backward ranges; a call
  // that returns instead of throwing is reported as a failure.
  for (const std::string pattern : {"[a", "a[", "[z-a]", "[!9-0]"}) {
    try {
      Like("a", pattern);
      ADD_FAILURE() << pattern;
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), 93) << pattern;
    }
  }
}

// The pattern has 200 "*a" pairs (401 tokens with the "b"). Like retries only from the latest
// star, so work stays near 5000 times 401 steps.
TEST(LikeTest, ManyStarsStayLinearPerStar) {
  // Exponential backtracking would never finish on this.
  const std::string text(5000, 'a');
  std::string pattern;
  for (int i = 0; i < 200; ++i) pattern += "*a";
  // No "b" appears in the text, so every retry fails until the last star has used up the text.
  EXPECT_FALSE(Like(text, pattern + "b"));
  EXPECT_TRUE(Like(text, pattern));
}

}  // namespace
}  // namespace cvkit
