/*
 * Decodes UTF-8 into code points and maps each stray byte to U+DC80 + (byte - 0x80), so text that
 * is not well-formed still comes back byte for byte. The slicing functions find code-point
 * boundaries with CharacterOffsets and cut the original bytes without re-encoding them. The
 * search, replace and compare functions decode both sides and, for vbTextCompare, fold case one
 * code point at a time, then turn 0-based indices into 1-based positions. UpperCodePoint and
 * LowerCodePoint cover only the ranges they test; FoldCase, UCase and LCase are built on them.
 */
#include "cvkit/automation/text_functions.h"

#include <algorithm>
#include <vector>

#include "cvkit/automation/error.h"

namespace cvkit {
namespace {

// Stray bytes map into the low-surrogate block, which well-formed UTF-8 never yields.
constexpr char32_t kStrayByteBase = 0xDC00;

// A continuation byte has the bit pattern 10xxxxxx.
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length of the well-formed sequence starting at `text[i]`, or 0 when none starts there.
size_t SequenceLength(std::string_view text, size_t i) {
  // Reads bytes relative to `i`; each branch checks `left` before it reads past byte(0).
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  const size_t left = text.size() - i;
  // 0xC0 and 0xC1 are excluded because they could only encode ASCII in an overlong form.
  if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && IsContinuation(byte(1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 3) return 0;
    const unsigned char second = byte(1);
    // After 0xE0 the second byte must be at least 0xA0, which rejects overlong three-byte forms.
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;  // no encoded surrogates
    return second >= low && second <= high && IsContinuation(byte(2)) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4) return 0;
    const unsigned char second = byte(1);
    // After 0xF0 the second byte must be at least 0x90, which rejects overlong four-byte forms.
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    return second >= low && second <= high && IsContinuation(byte(2)) && IsContinuation(byte(3))
               ? 4
               : 0;
  }
  // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF never start a sequence.
  return 0;
}

void AppendUtf8(std::string& out, char32_t c) {
  // U+DC80 to U+DCFF are exactly the values CodePoints gives stray bytes (a byte below 0x80 always
  // has length 1), so each is written back as its raw byte; for example U+DCFF becomes 0xFF.
  if (c >= kStrayByteBase + 0x80 && c <= kStrayByteBase + 0xFF) {
    out.push_back(static_cast<char>(c - kStrayByteBase));
    return;
  }
  // Any other surrogate, or a value above U+10FFFF, becomes U+FFFD so that the output is
  // well-formed.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // Two-byte example: U+00FC gives 0xC0 | 0x03 = 0xC3, then 0x80 | 0x3C = 0xBC.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Byte offsets of each character start in `text`, plus text.size() at the end, so that
// character k (0-based) spans [offsets[k], offsets[k + 1]).
std::vector<size_t> CharacterOffsets(std::string_view text) {
  std::vector<size_t> offsets;
  // No text has more characters than bytes, so size + 1 offsets always fit.
  offsets.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size();) {
    offsets.push_back(i);
    const size_t n = SequenceLength(text, i);
    // A stray byte advances by one, so it counts as one character, as in CodePoints and Len.
    i += n == 0 ? 1 : n;
  }
  offsets.push_back(text.size());
  return offsets;
}

// Characters [first, first + count) of `text`, clipped to its end (0-based).
std::string Slice(std::string_view text, int64_t first, int64_t count) {
  const std::vector<size_t> offsets = CharacterOffsets(text);
  // For "Zürich" (7 bytes) the offsets are 0,1,3,4,5,6,7, which gives a length of 6.
  const int64_t length = static_cast<int64_t>(offsets.size()) - 1;
  first = std::clamp<int64_t>(first, 0, length);
  // The clamp keeps `last` between `first` and the end, so a negative count gives "" and a count
  // past the end stops there; Slice("Zürich", 1, 3) cuts bytes [1, 5) and gives "üri".
  const int64_t last = std::clamp<int64_t>(first + count, first, length);
  return std::string(text.substr(offsets[first], offsets[last] - offsets[first]));
}

// Upper-casing and then lower-casing makes pairs meet: ς (U+03C2) goes to Σ and then to σ, so it
// matches σ.
char32_t FoldCase(char32_t c) { return LowerCodePoint(UpperCodePoint(c)); }

std::u32string Folded(std::string_view text, VbCompareMethod compare) {
  std::u32string points = CodePoints(text);
  // Folding maps each code point to one code point, so indices in the folded text still match the
  // unfolded one.
  if (compare == vbTextCompare)
    std::transform(points.begin(), points.end(), points.begin(), FoldCase);
  return points;
}

void CheckCompare(VbCompareMethod compare) {
  if (compare != vbBinaryCompare && compare != vbTextCompare) {
    // Any value other than the two enum members raises Error 5, including casts such as 2.
    RaiseRuntimeError(kInvalidProcedureCall);
  }
}

// The 0-based index of the first `find` in `text` at or after `from`, or npos.
size_t FindFrom(const std::u32string& text, const std::u32string& find, size_t from) {
  // A start past the end gives npos.
  return from > text.size() ? std::u32string::npos : text.find(find, from);
}

std::string MapCase(std::string_view text, char32_t (*map)(char32_t)) {
  std::string out;
  out.reserve(text.size());
  // Stray-byte values fall through both case maps unchanged and AppendUtf8 writes them back as raw
  // bytes.
  for (char32_t c : CodePoints(text)) AppendUtf8(out, map(c));
  return out;
}

}  // namespace

std::u32string CodePoints(std::string_view text) {
  std::u32string points;
  points.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceLength(text, i);
    const auto lead = static_cast<unsigned char>(text[i]);
    if (n == 0) {
      points.push_back(kStrayByteBase + lead);
      ++i;
      continue;
    }
    // 0x7F >> n keeps the payload bits of the lead byte (0x1F, 0x0F or 0x07); C3 BC gives (0x03 <<
    // 6) | 0x3C = U+00FC.
    char32_t c = n == 1 ? lead : lead & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    points.push_back(c);
    i += n;
  }
  return points;
}

std::string ToUtf8(std::u32string_view codePoints) {
  std::string out;
  // Reserves one byte per code point, which is only a lower bound.
  out.reserve(codePoints.size());
  for (char32_t c : codePoints) AppendUtf8(out, c);
  return out;
}

// RTrim runs first, and LTrim then copies what is left.
std::string Trim(std::string_view text) { return LTrim(RTrim(text)); }

std::string LTrim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string RTrim(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

int32_t Len(std::string_view text) {
  int32_t count = 0;
  // Steps through the text as CharacterOffsets does, but counts instead of storing offsets.
  for (size_t i = 0; i < text.size(); ++count) i += std::max<size_t>(1, SequenceLength(text, i));
  return count;
}

std::string Left(std::string_view text, int32_t length) {
  if (length < 0) RaiseRuntimeError(kInvalidProcedureCall);
  return Slice(text, 0, length);
}

std::string Right(std::string_view text, int32_t length) {
  if (length < 0) RaiseRuntimeError(kInvalidProcedureCall);
  const int64_t total = Len(text);
  // Right("Zürich", 5): total 6, so the slice starts at character 1 and gives "ürich"; a length
  // above the total starts at 0.
  return Slice(text, std::max<int64_t>(0, total - length), length);
}

std::string Mid(std::string_view text, int32_t start) {
  if (start < 1) RaiseRuntimeError(kInvalidProcedureCall);
  // The byte size is never below the character count, so it always reaches the end.
  return Slice(text, int64_t{start} - 1, static_cast<int64_t>(text.size()));
}

std::string Mid(std::string_view text, int32_t start, int32_t length) {
  if (start < 1 || length < 0) RaiseRuntimeError(kInvalidProcedureCall);
  return Slice(text, int64_t{start} - 1, length);
}

int32_t InStr(std::string_view text, std::string_view find, VbCompareMethod compare) {
  return InStr(1, text, find, compare);
}

int32_t InStr(int32_t start, std::string_view text, std::string_view find,
              VbCompareMethod compare) {
  if (start < 1) RaiseRuntimeError(kInvalidProcedureCall);
  CheckCompare(compare);
  const std::u32string haystack = Folded(text, compare);
  // This check comes before the empty-`find` case, so InStr(1, "", "") gives 0.
  if (haystack.empty()) return 0;
  // Len + 1 is still allowed; only an empty `find` can match there.
  if (static_cast<size_t>(start) > haystack.size() + 1) return 0;
  if (find.empty()) return start;
  const size_t at = FindFrom(haystack, Folded(find, compare), static_cast<size_t>(start) - 1);
  return at == std::u32string::npos ? 0 : static_cast<int32_t>(at) + 1;
}

int32_t InStrRev(std::string_view text, std::string_view find, int32_t start,
                 VbCompareMethod compare) {
  if (start == 0 || start < -1) RaiseRuntimeError(kInvalidProcedureCall);
  CheckCompare(compare);
  const std::u32string haystack = Folded(text, compare);
  if (haystack.empty()) return 0;
  const size_t end = start == -1 ? haystack.size() : static_cast<size_t>(start);
  if (end > haystack.size()) return 0;
  // An empty `find` matches at `end` itself, so "abc" with -1 gives 3.
  if (find.empty()) return static_cast<int32_t>(end);
  const std::u32string needle = Folded(find, compare);
  if (needle.size() > end) return 0;
  // Starting rfind at end - needle size makes the match end at or before `end`: "abcabc", "bc", 5
  // gives end 5 and starts the search at index 3, so it finds index 1 and returns 2.
  const size_t at = haystack.rfind(needle, end - needle.size());
  return at == std::u32string::npos ? 0 : static_cast<int32_t>(at) + 1;
}

std::string Replace(std::string_view text, std::string_view find, std::string_view replacement,
                    int32_t start, int32_t count, VbCompareMethod compare) {
  if (start < 1 || count < -1) RaiseRuntimeError(kInvalidProcedureCall);
  CheckCompare(compare);
  // Only the part from `start` on is ever kept; the prefix is dropped here.
  const std::u32string original = CodePoints(Mid(text, start));
  if (find.empty() || count == 0) return ToUtf8(original);

  // Matches are found in the folded copy but text is copied from `original`, so unmatched
  // characters keep their case.
  std::u32string haystack = original;
  if (compare == vbTextCompare)
    std::transform(haystack.begin(), haystack.end(), haystack.begin(), FoldCase);
  const std::u32string needle = Folded(find, compare);
  std::u32string result;
  result.reserve(original.size());
  size_t copied = 0;
  // `done` counts replacements; -1 puts no limit on them.
  for (int64_t done = 0; count == -1 || done < count; ++done) {
    const size_t at = FindFrom(haystack, needle, copied);
    if (at == std::u32string::npos) break;
    result.append(original, copied, at - copied);
    result.append(CodePoints(replacement));
    // The search resumes after the match, so matches never overlap: "aaa" with "aa" gives "ba".
    copied = at + needle.size();
  }
  result.append(original, copied);
  return ToUtf8(result);
}

std::string UCase(std::string_view text) { return MapCase(text, UpperCodePoint); }

std::string LCase(std::string_view text) { return MapCase(text, LowerCodePoint); }

int32_t StrComp(std::string_view a, std::string_view b, VbCompareMethod compare) {
  CheckCompare(compare);
  const std::u32string left = Folded(a, compare);
  const std::u32string right = Folded(b, compare);
  const int order = left.compare(right);
  // Reduces the sign of compare() to -1, 0 or 1.
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::string Space(int32_t count) {
  if (count < 0) RaiseRuntimeError(kInvalidProcedureCall);
  return std::string(static_cast<size_t>(count), ' ');
}

std::string String(int32_t count, std::string_view character) {
  if (count < 0 || character.empty()) RaiseRuntimeError(kInvalidProcedureCall);
  // Left takes one code point, not one byte, so "ü!" gives the two bytes of "ü".
  const std::string one = Left(character, 1);
  std::string out;
  out.reserve(one.size() * static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) out += one;
  return out;
}

char32_t UpperCodePoint(char32_t c) {
  if (c < 0x80) return c >= U'a' && c <= U'z' ? c - 0x20 : c;
  // à through þ except ÷ (U+00F7) shift down by 0x20; ß (U+00DF) is outside the range and stays.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1
  // ÿ's upper-case form Ÿ lies outside Latin-1, at U+0178.
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {  // Latin Extended-A: case pairs, odd or even first
    // These code points have no partner here and stay as they are.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    // The lower-case partner is odd below U+0139 (ā is U+0101), even from U+0139 to U+0149, odd
    // from U+014A to U+0178 and even from U+0179; ł (U+0142) is even there, so it maps to Ł at
    // U+0141.
    const bool lowerIsOdd = (c < 0x139) || (c >= 0x14A && c < 0x179);
    return ((c & 1) == 1) == lowerIsOdd ? c - 1 : c;
  }
  // Final ς is special-cased because U+03C2 - 0x20 would give U+03A2, which has no letter.
  if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 0x20;  // Greek
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;                       // Cyrillic
  // ѐ to џ map down by 0x50: ё U+0451 becomes Ё U+0401.
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

char32_t LowerCodePoint(char32_t c) {
  if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + 0x20 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    const bool lowerIsOdd = (c < 0x139) || (c >= 0x14A && c < 0x179);
    return ((c & 1) == 1) == lowerIsOdd ? c : c + 1;
  }
  // U+03A2 is excluded because it has no letter, so nothing would map down to it.
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  // Ѐ to Џ map up by 0x50, the inverse of the rule in UpperCodePoint.
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

}  // namespace cvkit
