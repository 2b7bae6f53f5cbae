/*
 * Records each database call as a Statement in a mutex-guarded list and answers it with a fixed
 * empty result, while QuoteText and FormatLiteral build SQL literal text. The four database
 * operations all append through Record, and Statements copies the list under the same lock.
 * FormatLiteral dispatches on the Variant's held type and hands strings and dates to QuoteText, so
 * every quoted literal follows one rule.
 */
#include "cvkit/testing/minimal_data_access.h"

#include <charconv>
#include <cstdio>
#include <type_traits>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/automation/error.h"
#include "cvkit/testing/in_memory_configuration_service.h"

namespace cvkit {
namespace {

// Shortest round-trip text, independent of the thread's locale (SQL wants a ".").
template <class Number>
std::string NumberText(Number value) {
  char text[64];
  // std::to_chars without a precision gives the shortest text that reads back to the same value,
  // with "." whatever the locale; 64 bytes holds any float or double, and the string ends at
  // result.ptr.
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string CurrencyText(Currency value) {
  const int64_t scaled = value.scaled;
  // Negating through scaled + 1 keeps INT64_MIN in range, since it yields 2^63 as unsigned; for
  // scaled = -5 this gives 4 + 1 = 5.
  const uint64_t magnitude =
      scaled < 0 ? static_cast<uint64_t>(-(scaled + 1)) + 1 : static_cast<uint64_t>(scaled);
  char text[48];
  // Prints the whole part, then the remainder padded to four digits, with the sign written
  // separately because the magnitude is unsigned.
  std::snprintf(text, sizeof text, "%s%llu.%04llu", scaled < 0 ? "-" : "",
                static_cast<unsigned long long>(magnitude / Currency::kScale),
                static_cast<unsigned long long>(magnitude % Currency::kScale));
  return text;
}

}  // namespace

bool MinimalDataAccess::IsAccess() { return false; }

bool MinimalDataAccess::IsSQLServer() { return false; }

Variant MinimalDataAccess::LookupValue(const std::string& table,
                                       const std::string& selectExpression,
                                       const std::vector<std::string>& criteria) {
  // Example: table "Agents", select "Name" and criteria {"A=1", "B=2"} give "Agents | Name | A=1
  // B=2"; with no criteria the text ends in " |".
  std::string text = table + " | " + selectExpression + " |";
  for (const auto& criterion : criteria) text += " " + criterion;
  Record({"LookupValue", text, {}});
  return Variant();
}

int32_t MinimalDataAccess::Execute(const std::string& sql, const VariantArray& values) {
  Record({"Execute", sql, values.items});
  return 0;
}

std::string MinimalDataAccess::QuoteText(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    // Each quote is doubled, so O'Brien becomes 'O''Brien' and empty text becomes ''.
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

std::string MinimalDataAccess::FormatLiteral(const Variant& value) {
  return std::visit(
      [this](const auto& held) -> std::string {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, Variant::NullValue>) {
          return "NULL";
        } else if constexpr (std::is_same_v<T, bool>) {
          return held ? "1" : "0";
        } else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t> ||
                             std::is_same_v<T, uint8_t>) {
          // uint8_t promotes to the int overload, so 200 prints as "200", not as a character.
          return std::to_string(held);
        } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
          return NumberText(held);
        } else if constexpr (std::is_same_v<T, Currency>) {
          return CurrencyText(held);
        } else if constexpr (std::is_same_v<T, Date>) {
          return QuoteText(InMemoryConfigurationService::DateText(held));
        } else if constexpr (std::is_same_v<T, std::string>) {
          return QuoteText(held);
        } else {
          RaiseRuntimeError(kTypeMismatch);
        }
      },
      value.storage());
}

std::shared_ptr<Collection> MinimalDataAccess::QueryRows(const std::string& sql) {
  Record({"QueryRows", sql, {}});
  return std::make_shared<Collection>();
}

std::shared_ptr<Dictionary> MinimalDataAccess::QueryRow(const std::string& sql) {
  Record({"QueryRow", sql, {}});
  return nullptr;
}

std::vector<MinimalDataAccess::Statement> MinimalDataAccess::Statements() const {
  std::lock_guard lock(mutex_);
  return statements_;
}

void MinimalDataAccess::Record(Statement statement) {
  std::lock_guard lock(mutex_);
  statements_.push_back(std::move(statement));
}

}  // namespace cvkit
