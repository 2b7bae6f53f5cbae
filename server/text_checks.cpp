#include "server/text_checks.h"

#include <algorithm>
#include <iterator>

namespace cvkit::server {
namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// Unicode 15's format characters (category Cf), and the line and paragraph separators.
constexpr Range kFormatCharacters[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

}  // namespace

bool IsControlOrFormatCharacter(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  const auto after =
      std::upper_bound(std::begin(kFormatCharacters), std::end(kFormatCharacters), c,
                       [](char32_t value, const Range& r) { return value < r.first; });
  return after != std::begin(kFormatCharacters) && c <= std::prev(after)->last;
}

}  // namespace cvkit::server
