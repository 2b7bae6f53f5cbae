#pragma once
// XPath 1.0 helpers shared by every node: outside values bound as variables, string literals
// that quote any text safely, and the per-thread cache of compiled expressions.
//
//   // Bind the value: the text of `name` can never change the shape of the query.
//   root->SelectNodes("Person[Name = $name]", {{"name", name}});
//
//   // Or splice a literal that quotes the value correctly whatever it holds.
//   root->SelectNodes("Person[Name = " + XPathLiteral("O'Brien") + "]");
//
// Every distinct XPath text is compiled once per thread and kept in a bounded cache, the least
// recently used expression leaving first, so texts built from keys cannot make it grow without
// end.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
class xpath_query;
}

namespace cvkit {

// Values bound to XPath variables, by name (without the "$"): {{"code", "ABC"}}. Every value
// is a string in the expression; compare numbers with number($name) where needed.
using XPathVariables = std::vector<std::pair<std::string, std::string>>;

// An XPath 1.0 string literal that stands for exactly `text`: 'text' when it holds no
// apostrophe, "text" when it holds no quotation mark, and otherwise a concat() of pieces of
// both kinds, so the result can be spliced into an expression without breaking out of it.
//   XPathLiteral("ab")         // 'ab'
//   XPathLiteral("O'Brien")    // "O'Brien"
//   XPathLiteral("a'b\"c")     // concat('a', "'", 'b"c')
std::string XPathLiteral(std::string_view text);

// How many compiled expressions a thread keeps.
inline constexpr std::size_t kCompiledXPathCapacity = 256;

// For the library's own use.

// The compiled form of `xpath` with `variables` bound, from this thread's cache (compiling
// and caching it on first use). The reference stays valid until the next call on this
// thread. Throws Error 5 with pugixml's description when `xpath` is no valid expression or
// names a variable that `variables` does not bind.
const pugi::xpath_query& CompiledXPath(const std::string& xpath,
                                       const XPathVariables& variables = {});

// The number of expressions this thread's cache holds.
std::size_t CompiledXPathCount();

// True when this thread's cache holds `xpath` compiled without variables.
bool IsXPathCompiled(const std::string& xpath);

// Empties this thread's cache.
void ClearCompiledXPaths();

}  // namespace cvkit
