/*
 * Reads dates with the thread's locale and fills numbered placeholders in messages. IsDate and
 * ToDate both pass SecondsFraction::kAfterAnyTime, so any text IsDate accepts is read the same way
 * by ToDate. Format hands the work to the free function FillPlaceholders, which other formatters
 * can call directly.
 */
#include "cvkit/external/locale_text_formatter.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_functions.h"
#include "cvkit/automation/date_parts.h"

namespace cvkit {

// Besides what the conversion reads, a fraction of a second after any time: the database's
// timestamp text ("2024-03-05 10:20:30.125") among others.
bool LocaleTextFormatter::IsDate(const std::string& sText) {
  const std::optional<double> serial =
      ParseDateText(sText, CurrentLocale(), SecondsFraction::kAfterAnyTime);
  // A text that parses but whose serial lies outside the valid date range still gives false.
  return serial && IsValidDateSerial(*serial);
}

Date LocaleTextFormatter::ToDate(const std::string& sText, bool bDateOnly) {
  const Date date = DateOfText(sText, SecondsFraction::kAfterAnyTime);
  // DateValue drops the time of day: "3/5/2024 10:20 PM" with bDateOnly gives 5 March 2024 at
  // midnight.
  return bDateOnly ? DateValue(date) : date;
}

std::string LocaleTextFormatter::Format(const std::string& sMessage,
                                        const std::vector<Variant>& values) {
  return FillPlaceholders(sMessage, values);
}

std::string FillPlaceholders(std::string_view message, const std::vector<Variant>& values) {
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::string result;
  result.reserve(message.size());
  size_t i = 0;
  while (i < message.size()) {
    const char c = message[i];
    // A '%' at the end of the message, or one not followed by a digit, is copied as it stands:
    // "100% sure" and a trailing "%" are kept.
    if (c != '%' || i + 1 >= message.size() || !isDigit(message[i + 1])) {
      result += c;
      ++i;
      continue;
    }
    size_t digits = 1;
    // At most two digits are read. In "%10|%1" the first placeholder is position 10, and in "%123"
    // it is position 12 followed by a literal "3".
    if (i + 2 < message.size() && isDigit(message[i + 2])) digits = 2;
    const size_t position = std::stoul(std::string(message.substr(i + 1, digits)));
    // Position 0 and positions beyond the values are left as written: "%3" with one value stays
    // "%3", and "%0" stays "%0".
    if (position == 0 || position > values.size()) {
      result.append(message.substr(i, digits + 1));
    } else {
      const Variant& value = values[position - 1];
      // A Null value leaves nothing in its place. An object value makes CStr throw Type mismatch,
      // which the test expects to reach the caller.
      if (!value.IsNull()) result += CStr(value);
    }
    // Moves past the '%' and its one or two digits.
    i += digits + 1;
  }
  return result;
}

}  // namespace cvkit
