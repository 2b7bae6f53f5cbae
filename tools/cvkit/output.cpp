/*
 * Turns rows of typed fields into JSON or into aligned terminal text. Each cell goes through Json
 * for JSON or through Shown for the terminal. Text on both paths first passes through
 * ValidCodePoints. JsonString then escapes it for a JSON literal, while TerminalText escapes
 * control and format characters. WriteRows measures every shown cell with DisplayWidth before it
 * writes any line, so the column widths are known up front. Cell::Number checks its decimal with
 * IsJsonNumber so that a kNumber cell can be written to JSON unquoted.
 */
#include "tools/cvkit/output.h"

#include <locale.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cwchar>

#include "cvkit/automation/text_functions.h"
#include "server/text_checks.h"

namespace cvkit::cli {
namespace {

// CodePoints gives a byte outside a well-formed sequence as U+DC80-U+DCFF.
bool IsStrayByte(char32_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

// Each stray byte becomes one U+FFFD, so re-encoding the result yields well-formed UTF-8; "a\xFFb"
// gives a, U+FFFD, b.
std::u32string ValidCodePoints(std::string_view text) {
  std::u32string characters = CodePoints(text);
  for (char32_t& c : characters) {
    if (IsStrayByte(c)) c = 0xFFFD;
  }
  return characters;
}

// True for text a JSON parser reads as a number.
bool IsJsonNumber(std::string_view text) {
  // Walks the JSON number grammar with one shared cursor: an optional minus, whole digits, an
  // optional fraction, then an optional exponent. "-0.5e+3" passes, while "+1", "1.", ".5" and the
  // empty string fail.
  size_t i = 0;
  // Advances `i` over a run of ASCII digits and returns how many it passed.
  auto digits = [&] {
    const size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < text.size() && text[i] == '-') ++i;
  const size_t first = i;
  const size_t whole = digits();
  // JSON allows no leading zeros: "0" and "0.5" pass, but "007" has three whole digits starting
  // with '0' and fails.
  if (whole == 0 || (whole > 1 && text[first] == '0')) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (digits() == 0) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  // Any text left over makes it false, so "12px" or "12 " is no number.
  return i == text.size();
}

std::string JoinedNumbers(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
  return out;
}

// Numbers and list items are written unquoted, exactly as their own text.
std::string Json(const Cell& cell) {
  switch (cell.kind) {
    case Cell::Kind::kText:
      return JsonString(cell.text);
    case Cell::Kind::kNumber:
      return cell.text;
    case Cell::Kind::kBoolean:
      return cell.flag ? "true" : "false";
    case Cell::Kind::kNull:
      return "null";
    case Cell::Kind::kNumberList:
      return "[" + JoinedNumbers(cell.items) + "]";
  }
  // Reached only for a kind value outside the enumerators.
  return "null";
}

// What a terminal shows for a value: booleans as true/false everywhere, nothing for null.
std::string Shown(const Cell& cell) {
  switch (cell.kind) {
    case Cell::Kind::kText:
      return TerminalText(cell.text);
    case Cell::Kind::kNumber:
      return cell.text;
    case Cell::Kind::kBoolean:
      return cell.flag ? "true" : "false";
    case Cell::Kind::kNull:
      return "";
    case Cell::Kind::kNumberList:
      return JoinedNumbers(cell.items);
  }
  return "";
}

// Spaces that bring a cell of `used` columns up to `width`: width 6 and used 2 give four spaces.
// When the cell already fills the width it gives none instead of wrapping the unsigned
// subtraction.
std::string Padding(size_t width, size_t used) {
  return std::string(width > used ? width - used : 0, ' ');
}

}  // namespace

Cell Cell::Number(std::string decimal) {
  // Text that fails the check becomes kText, so JSON quotes it: "1,5" is written as "\"1,5\"".
  if (!IsJsonNumber(decimal)) return Text(std::move(decimal));
  return {Kind::kNumber, std::move(decimal), false, {}};
}

std::string ValidUtf8(std::string_view text) { return ToUtf8(ValidCodePoints(text)); }

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char32_t c : ValidCodePoints(text)) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += ToUtf8(std::u32string(1, c));
        }
    }
  }
  return out + "\"";
}

std::string TerminalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : ValidCodePoints(text)) {
    if (!server::IsControlOrFormatCharacter(c)) {
      out += ToUtf8(std::u32string(1, c));
      continue;
    }
    char escaped[16];
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0xA0) {
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      std::snprintf(escaped, sizeof escaped, "\\u{%04x}", static_cast<unsigned>(c));
      out += escaped;
    }
  }
  return out;
}

// Sums wcwidth over the code points; a character wcwidth cannot size (-1) counts one column. If
// the locale cannot be made, each code point counts one.
size_t DisplayWidth(std::string_view text) {
  // The C library knows the widths; a UTF-8 locale of its own keeps the process's locale as
  // the library set it.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  const std::u32string characters = ValidCodePoints(text);
  if (utf8 == static_cast<locale_t>(0)) return characters.size();
  // uselocale changes only this thread's locale, and it is restored after the loop.
  const locale_t previous = uselocale(utf8);
  size_t width = 0;
  for (char32_t c : characters) {
    const int columns = wcwidth(static_cast<wchar_t>(c));
    width += columns < 0 ? 1 : static_cast<size_t>(columns);
  }
  uselocale(previous);
  return width;
}

// Counts code points, not columns: a 45-character text with limit 40 gives its first 40 characters
// and "...". Text within the limit is returned unchanged.
std::string Shortened(std::string_view text, size_t limit) {
  const std::u32string characters = CodePoints(text);
  if (characters.size() <= limit) return std::string(text);
  return ToUtf8(characters.substr(0, limit)) + "...";
}

// In JSON each row becomes an object and rows are separated by ",\n ". In the table the first row
// fixes the header and the column count. Later rows match by position, not by name: extra fields
// are dropped and missing ones stay blank.
void WriteRows(std::ostream& out, const std::vector<Row>& rows, bool json) {
  if (json) {
    out << "[";
    for (size_t r = 0; r < rows.size(); ++r) {
      out << (r ? ",\n " : "") << "{";
      for (size_t f = 0; f < rows[r].size(); ++f)
        out << (f ? ", " : "") << JsonString(rows[r][f].first) << ": " << Json(rows[r][f].second);
      out << "}";
    }
    out << "]\n";
    return;
  }
  if (rows.empty()) {
    out << "(no rows)\n";
    return;
  }
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> header;
  for (const auto& [name, value] : rows.front()) header.push_back(TerminalText(name));
  lines.push_back(header);
  std::vector<size_t> widths;
  for (const std::string& name : header) widths.push_back(DisplayWidth(name));
  // Placeholder for the rule line, filled once every width is known.
  lines.emplace_back();
  for (const Row& row : rows) {
    std::vector<std::string> cells;
    for (size_t f = 0; f < widths.size(); ++f) {
      cells.push_back(f < row.size() ? Shown(row[f].second) : "");
      widths[f] = std::max(widths[f], DisplayWidth(cells.back()));
    }
    lines.push_back(std::move(cells));
  }
  for (size_t f = 0; f < widths.size(); ++f) lines[1].push_back(std::string(widths[f], '-'));
  for (const auto& cells : lines) {
    std::string text;
    for (size_t f = 0; f < cells.size(); ++f) {
      text += cells[f];
      // The last cell is not padded, and RTrim removes the spaces that empty trailing cells leave.
      if (f + 1 < cells.size()) text += Padding(widths[f], DisplayWidth(cells[f])) + "  ";
    }
    out << RTrim(text) << "\n";
  }
}

// Names are padded to the widest shown name. A value that shows as empty, such as null, gives a
// bare "name:" with no trailing spaces.
void WriteObject(std::ostream& out, const Row& row, bool json) {
  if (json) {
    out << "{";
    for (size_t f = 0; f < row.size(); ++f)
      out << (f ? ",\n " : "") << JsonString(row[f].first) << ": " << Json(row[f].second);
    out << "}\n";
    return;
  }
  size_t width = 0;
  for (const auto& [name, value] : row) width = std::max(width, DisplayWidth(TerminalText(name)));
  for (const auto& [name, value] : row) {
    const std::string shownName = TerminalText(name);
    const std::string shown = Shown(value);
    out << shownName << ":";
    if (!shown.empty()) out << Padding(width, DisplayWidth(shownName)) << " " << shown;
    out << "\n";
  }
}

}  // namespace cvkit::cli
