#pragma once
// The automation text functions over UTF-8 text. A "character" is a code point, and every
// position is 1-based and counted in code points, so Mid("Zürich", 2, 1) is "ü".
//
//   Trim("  a b  ");                         // "a b" (spaces only; tabs stay)
//   Len("Zürich");                           // 6
//   Mid("Zürich", 2, 3);                     // "üri"
//   InStr("Hello", "L");                     // 0: binary compare
//   InStr("Hello", "L", vbTextCompare);      // 3
//   InStr(4, "Hello", "l");                  // 4
//   Replace("a-b-c", "-", "+");              // "a+b+c"
//   Mid("abc", 0);                           // throws Error 5
//
// Bytes that are not well-formed UTF-8 count as one character each and come back unchanged,
// so no function loses or alters data it was given.
//
// Text compare (vbTextCompare) ignores the case of letters: ASCII, Latin-1, Latin Extended-A,
// basic Greek and Cyrillic. Other characters compare by code point.

#include <cstdint>
#include <string>
#include <string_view>

namespace cvkit {

// How texts compare: code point by code point, or without regard to case.
enum VbCompareMethod : int32_t {
  vbBinaryCompare = 0,
  vbTextCompare = 1,
};

// `text` as code points. A byte outside a well-formed sequence becomes U+DC80 + (byte - 0x80),
// which ToUtf8 turns back into that byte.
std::u32string CodePoints(std::string_view text);

// `codePoints` as UTF-8; the inverse of CodePoints.
std::string ToUtf8(std::u32string_view codePoints);

// `text` without leading and trailing spaces (U+0020 only, as automation trims).
std::string Trim(std::string_view text);
// `text` without leading spaces.
std::string LTrim(std::string_view text);
// `text` without trailing spaces.
std::string RTrim(std::string_view text);

// The number of characters of `text`.
int32_t Len(std::string_view text);

// The first `length` characters of `text` (all of it when shorter). Throws Error 5 when
// `length` is negative.
std::string Left(std::string_view text, int32_t length);

// The last `length` characters of `text` (all of it when shorter). Throws Error 5 when
// `length` is negative.
std::string Right(std::string_view text, int32_t length);

// The characters of `text` from position `start` to the end; "" when `start` lies beyond the
// end. Throws Error 5 when `start` < 1.
std::string Mid(std::string_view text, int32_t start);

// At most `length` characters of `text` from position `start`. Throws Error 5 when
// `start` < 1 or `length` < 0.
std::string Mid(std::string_view text, int32_t start, int32_t length);

// The position of the first `find` in `text`, or 0 when absent or `text` is "". An empty
// `find` gives 1 (for a non-empty `text`).
int32_t InStr(std::string_view text, std::string_view find,
              VbCompareMethod compare = vbBinaryCompare);

// The position of the first `find` in `text` at or after position `start`; 0 when absent,
// when `text` is "" or when `start` lies beyond the end. An empty `find` gives `start`
// (0 when `start` > Len(text) + 1). Throws Error 5 when `start` < 1.
int32_t InStr(int32_t start, std::string_view text, std::string_view find,
              VbCompareMethod compare = vbBinaryCompare);

// The position of the last `find` in `text` that ends at or before position `start`
// (-1: the end of `text`); 0 when absent, when `text` is "" or when `start` > Len(text).
// An empty `find` gives `start` (Len(text) for -1). Throws Error 5 when `start` is 0 or
// below -1.
int32_t InStrRev(std::string_view text, std::string_view find, int32_t start = -1,
                 VbCompareMethod compare = vbBinaryCompare);

// `text` from position `start` on, with up to `count` occurrences of `find` (all for -1)
// replaced by `replacement`, left to right without overlapping. As automation does, the
// characters before `start` are not part of the result. "" when `text` is "" or `start` lies
// beyond its end; an empty `find` or a `count` of 0 replaces nothing. Throws Error 5 when
// `start` < 1 or `count` < -1.
std::string Replace(std::string_view text, std::string_view find, std::string_view replacement,
                    int32_t start = 1, int32_t count = -1,
                    VbCompareMethod compare = vbBinaryCompare);

// `text` with its letters in upper case.
std::string UCase(std::string_view text);
// `text` with its letters in lower case.
std::string LCase(std::string_view text);

// -1, 0 or 1 as `a` sorts before, equal to or after `b`: by code point, or for vbTextCompare
// by code point after folding case.
int32_t StrComp(std::string_view a, std::string_view b, VbCompareMethod compare = vbBinaryCompare);

// `count` spaces. Throws Error 5 when `count` is negative.
std::string Space(int32_t count);

// `count` copies of the first character of `character`. Throws Error 5 when `count` is
// negative or `character` is "".
std::string String(int32_t count, std::string_view character);

// For the library's own use.

// The code point `c` in upper case, or `c` when it has no upper-case form here.
char32_t UpperCodePoint(char32_t c);
// The code point `c` in lower case, or `c` when it has no lower-case form here.
char32_t LowerCodePoint(char32_t c);

}  // namespace cvkit
