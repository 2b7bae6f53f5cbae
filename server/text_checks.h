#pragma once
// Character classes the component and the cvkit command check text against: what may not
// appear in a user id, and what the command escapes before a terminal shows it.
//
//   cvkit::server::IsControlOrFormatCharacter(U'\u202E');  // true: right-to-left override
//   cvkit::server::IsControlOrFormatCharacter(U'é');       // false

namespace cvkit::server {

// True for the control characters (U+0000-U+001F, DEL, U+0080-U+009F), the line and
// paragraph separators, and the format characters (Unicode category Cf: the bidirectional
// controls, zero-width characters, the byte-order mark, tag characters).
bool IsControlOrFormatCharacter(char32_t c);

}  // namespace cvkit::server
