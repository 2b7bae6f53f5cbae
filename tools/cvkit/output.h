#pragma once
// Output of the cvkit command: rows of named, typed fields, shown as an aligned table for a
// terminal or as JSON for scripts.
//
//   Row row = {{"No", Cell::Number("12")}, {"Code", Cell::Text("HI")}, {"Active",
//   Cell::Boolean(true)}}; WriteObject(std::cout, row, /*json=*/true);   // {"No": 12, "Code":
//   "HI", "Active": true} WriteRows(std::cout, {row}, /*json=*/false);  // a header line, a rule,
//   one line per row
//
// What a terminal shows is safe: control characters (tab, newline, escape, DEL) and the
// format characters (the bidirectional controls and the like) are written as escapes, so data
// cannot move the cursor, recolour the terminal or reorder what follows; bytes that are not
// UTF-8 become U+FFFD. Columns align by display width: a wide East Asian character counts two,
// a combining mark none. JSON is always valid UTF-8 in the same way.

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cvkit::cli {

// One value of the output: text, a number (its decimal text), a boolean, nothing (null), or a
// list of numbers.
struct Cell {
  enum class Kind { kText, kNumber, kBoolean, kNull, kNumberList };
  Kind kind = Kind::kNull;
  std::string text;                // kText, kNumber
  bool flag = false;               // kBoolean
  std::vector<std::string> items;  // kNumberList

  static Cell Text(std::string text) { return {Kind::kText, std::move(text), false, {}}; }
  // `decimal` must be a JSON number ("12", "-3.5"); anything else is kept as text.
  static Cell Number(std::string decimal);
  static Cell Boolean(bool value) { return {Kind::kBoolean, "", value, {}}; }
  static Cell Null() { return {}; }
  static Cell NumberList(std::vector<std::string> decimals) {
    return {Kind::kNumberList, "", false, std::move(decimals)};
  }
};

// One row: field names with their values, in column order.
using Row = std::vector<std::pair<std::string, Cell>>;

// A list: an aligned table with a header line ("(no rows)" when empty), or a JSON array of
// objects.
void WriteRows(std::ostream& out, const std::vector<Row>& rows, bool json);

// One item: aligned "name: value" lines, or one JSON object.
void WriteObject(std::ostream& out, const Row& row, bool json);

// `text` as a JSON string literal (invalid UTF-8 as U+FFFD).
std::string JsonString(std::string_view text);

// `text` with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

// `text` as a terminal may show it: valid UTF-8, with tab, newline and carriage return as
// \t, \n, \r and the other control and format characters as \xHH or \u{HHHH}.
std::string TerminalText(std::string_view text);

// The columns a terminal gives `text` (after TerminalText).
size_t DisplayWidth(std::string_view text);

// `text` shortened to `limit` characters and "..." when longer, for quoting an argument.
std::string Shortened(std::string_view text, size_t limit = 40);

}  // namespace cvkit::cli
