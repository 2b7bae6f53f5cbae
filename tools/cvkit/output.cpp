#include "tools/cvkit/output.h"

#include <algorithm>
#include <cstdio>

#include "cvkit/automation/text_functions.h"

namespace cvkit::cli {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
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
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

void WriteRows(std::ostream& out, const std::vector<Row>& rows, bool json) {
  if (json) {
    out << "[";
    for (size_t r = 0; r < rows.size(); ++r) {
      out << (r ? ",\n " : "") << "{";
      for (size_t f = 0; f < rows[r].size(); ++f)
        out << (f ? ", " : "") << JsonString(rows[r][f].first) << ": "
            << JsonString(rows[r][f].second);
      out << "}";
    }
    out << "]\n";
    return;
  }
  if (rows.empty()) {
    out << "(no rows)\n";
    return;
  }
  // Widths in characters, so that names with accents line up too.
  std::vector<size_t> widths;
  for (const auto& [name, value] : rows.front()) widths.push_back(static_cast<size_t>(Len(name)));
  for (const Row& row : rows)
    for (size_t f = 0; f < row.size() && f < widths.size(); ++f)
      widths[f] = std::max(widths[f], static_cast<size_t>(Len(row[f].second)));
  auto line = [&](auto textOf) {
    std::string text;
    for (size_t f = 0; f < widths.size(); ++f) {
      const std::string cell = textOf(f);
      text += cell;
      if (f + 1 < widths.size())
        text += std::string(widths[f] - static_cast<size_t>(Len(cell)) + 2, ' ');
    }
    out << RTrim(text) << "\n";
  };
  line([&](size_t f) { return rows.front()[f].first; });
  line([&](size_t f) { return std::string(widths[f], '-'); });
  for (const Row& row : rows) line([&](size_t f) { return f < row.size() ? row[f].second : ""; });
}

void WriteValue(std::ostream& out, const std::string& name, const std::string& value, bool json,
                bool isBoolean) {
  if (json)
    out << "{" << JsonString(name) << ": " << (isBoolean ? value : JsonString(value)) << "}\n";
  else
    out << name << ": " << value << "\n";
}

}  // namespace cvkit::cli
