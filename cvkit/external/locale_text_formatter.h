#pragma once
// The shipped text formatter: dates are read as the automation conversion reads them, with
// the thread's locale settings (cvkit/automation/locale.h): the locale's short dates with
// or without a time ("3/5/2024 10:20 AM" in en-US), dates with month names, and ISO 8601
// ("2024-03-05", "2024-03-05T10:20:30.125"), fractional seconds kept to the millisecond.
// Besides, a fraction of a second after any time, as the database writes timestamps
// ("2024-03-05 10:20:30.125", "10:20:30.5"); the conversion itself keeps it to the "T" form.
// Placeholders are "%1" .. "%99".
//
//   cvkit::LocaleTextFormatter formatter;
//   formatter.IsDate("5 March 2024");                       // true
//   formatter.ToDate("2024-03-05T10:20:30", true);          // 5 March 2024 at midnight
//   formatter.Format("Locked until %1.", {Variant("3/5/2024 10:30")});
//   // "Locked until 3/5/2024 10:30."

#include <string>
#include <string_view>
#include <vector>

#include "cvkit/external/text_formatter.h"

namespace cvkit {

class LocaleTextFormatter : public TextFormatter {
 public:
  // True when the thread's locale reads `sText` as a date or time inside the date range.
  bool IsDate(const std::string& sText) override;
  // See TextFormatter::ToDate.
  Date ToDate(const std::string& sText, bool bDateOnly) override;
  // See TextFormatter::Format.
  std::string Format(const std::string& sMessage, const std::vector<Variant>& values) override;
};

// `message` with its placeholders filled as TextFormatter::Format describes; for other
// formatters that mark placeholders the same way.
std::string FillPlaceholders(std::string_view message, const std::vector<Variant>& values);

}  // namespace cvkit
