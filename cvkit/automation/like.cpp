#include "cvkit/automation/like.h"

#include <string>
#include <utility>
#include <vector>

#include "cvkit/automation/error.h"
#include "cvkit/automation/text_functions.h"

namespace cvkit {
namespace {

constexpr int32_t kInvalidPatternString = 93;

struct PatternToken {
  enum Kind { kLiteral, kAnyOne, kDigit, kAnyRun, kList };
  Kind kind = kLiteral;
  char32_t literal = 0;
  bool negated = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;

  // Whether this single-character token accepts `c` (never called for kAnyRun).
  bool Accepts(char32_t c) const {
    switch (kind) {
      case kLiteral:
        return c == literal;
      case kAnyOne:
        return true;
      case kDigit:
        return c >= U'0' && c <= U'9';
      case kList: {
        bool inList = false;
        for (const auto& [low, high] : ranges) inList = inList || (c >= low && c <= high);
        return inList != negated;
      }
      case kAnyRun:
        break;
    }
    return false;
  }
};

[[noreturn]] void RaiseInvalidPattern() {
  RaiseRuntimeError(kInvalidPatternString, "Invalid pattern string");
}

// Reads the list that follows the "[" just before `pattern[i]` and leaves `i` after its "]".
// Returns false for "[]", which takes no character and is simply dropped.
bool ReadList(const std::u32string& pattern, size_t& i, PatternToken& token) {
  const size_t close = pattern.find(U']', i);
  if (close == std::u32string::npos) RaiseInvalidPattern();
  size_t k = i;
  i = close + 1;
  if (k == close) return false;
  token.kind = PatternToken::kList;
  // "[!]" is a literal "!", not an empty negated list.
  if (pattern[k] == U'!' && close - k > 1) {
    token.negated = true;
    ++k;
  }
  while (k < close) {
    const char32_t low = pattern[k];
    if (k + 2 < close && pattern[k + 1] == U'-') {
      const char32_t high = pattern[k + 2];
      if (high < low) RaiseInvalidPattern();
      token.ranges.emplace_back(low, high);
      k += 3;
    } else {
      token.ranges.emplace_back(low, low);
      ++k;
    }
  }
  return true;
}

std::vector<PatternToken> Compile(std::string_view patternText) {
  const std::u32string pattern = CodePoints(patternText);
  std::vector<PatternToken> tokens;
  for (size_t i = 0; i < pattern.size();) {
    const char32_t c = pattern[i++];
    PatternToken token;
    switch (c) {
      case U'?':
        token.kind = PatternToken::kAnyOne;
        break;
      case U'#':
        token.kind = PatternToken::kDigit;
        break;
      case U'*':
        if (!tokens.empty() && tokens.back().kind == PatternToken::kAnyRun) continue;
        token.kind = PatternToken::kAnyRun;
        break;
      case U'[':
        if (!ReadList(pattern, i, token)) continue;
        break;
      default:
        token.literal = c;
        break;
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

}  // namespace

bool Like(std::string_view textUtf8, std::string_view patternUtf8) {
  const std::vector<PatternToken> tokens = Compile(patternUtf8);
  const std::u32string text = CodePoints(textUtf8);

  // Every token but "*" takes exactly one character, so on a mismatch it is enough to retry
  // from the latest "*" with one more character given to it: earlier stars can never help.
  size_t t = 0;
  size_t p = 0;
  size_t starToken = std::u32string::npos;
  size_t starText = 0;
  while (t < text.size()) {
    if (p < tokens.size() && tokens[p].kind == PatternToken::kAnyRun) {
      starToken = p++;
      starText = t;
    } else if (p < tokens.size() && tokens[p].Accepts(text[t])) {
      ++p;
      ++t;
    } else if (starToken != std::u32string::npos) {
      p = starToken + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < tokens.size() && tokens[p].kind == PatternToken::kAnyRun) ++p;
  return p == tokens.size();
}

}  // namespace cvkit
