#pragma once
// The automation wildcard comparison ("Like") with binary compare, on code points.
//
//   Like("AB1234567", "[A-Z][A-Z]#*");   // true
//   Like("v1.2+build7", "*+build*");     // true
//   Like("a", "A");                      // false: case counts
//   Like("x", "[!a-c]");                 // true
//   Like("[", "[[]");                    // true: a bracket list holds a literal "["
//   Like("a", "[a");                     // throws Error 93 (invalid pattern string)
//
// Pattern characters:
//   ?        any one character
//   *        any run of characters, including none
//   #        one digit 0-9
//   [list]   one character in the list; ranges such as A-Z, 0-9 in ascending order; "*", "?",
//            "#" and "[" stand for themselves inside; "-" first or last is a literal hyphen
//   [!list]  one character not in the list
//   []       nothing (matches the empty text)
// Any other character matches itself. The whole text must match the whole pattern. The time
// taken grows with the product of the two lengths at worst, never exponentially.

#include <string_view>

namespace cvkit {

// True when `text` matches `pattern`. Throws Error 93 when a "[" has no closing "]" or a
// range runs backwards ("[z-a]").
bool Like(std::string_view text, std::string_view pattern);

}  // namespace cvkit
