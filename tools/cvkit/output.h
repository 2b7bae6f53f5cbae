#pragma once
// Output of the cvkit command: rows of named fields, shown as an aligned table for a
// terminal or as JSON for scripts.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace cvkit::cli {

// One row: field names with their texts, in column order.
using Row = std::vector<std::pair<std::string, std::string>>;

// Writes `rows` as an aligned table with a header line, or as a JSON array of objects.
void WriteRows(std::ostream& out, const std::vector<Row>& rows, bool json);

// Writes one answer: "name: value" for a terminal, {"name": value} as JSON. `isBoolean`
// writes true/false unquoted in JSON.
void WriteValue(std::ostream& out, const std::string& name, const std::string& value, bool json,
                bool isBoolean = false);

// `text` as a JSON string literal.
std::string JsonString(const std::string& text);

}  // namespace cvkit::cli
