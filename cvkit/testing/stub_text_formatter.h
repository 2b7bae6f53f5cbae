#pragma once
// A text formatter that recognises only the date texts a test gives it, so a test can tell
// its answers from those of the standard conversion. Placeholders are filled as the shipped
// formatter fills them ("%1" .. "%99"). Every call is counted, the last arguments are kept,
// and the calls can be made to fail.
//
//   auto formatter = std::make_shared<cvkit::StubTextFormatter>();
//   formatter->AddDate("next payday", cvkit::Date(45413.0));
//   cvkit::ScopedComponent<cvkit::TextFormatter> useFormatter(formatter);
//   ... a date column given "next payday" stores 1 May 2024 ...
//   formatter->LastDateOnly();   // false: the second argument of the last ToDate
//
// Safe to share between threads: every member locks.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cvkit/automation/error.h"
#include "cvkit/external/text_formatter.h"

namespace cvkit {

class StubTextFormatter : public TextFormatter {
 public:
  // True only for a text given to AddDate (exactly, case counts).
  bool IsDate(const std::string& sText) override;
  // The date given to AddDate for `sText` (at midnight with `bDateOnly`); Error 13 for any
  // other text.
  Date ToDate(const std::string& sText, bool bDateOnly) override;
  // The placeholders filled as LocaleTextFormatter fills them.
  std::string Format(const std::string& sMessage, const std::vector<Variant>& values) override;

  // Makes `text` read as `date`.
  void AddDate(const std::string& text, Date date);
  // Makes every operation throw `error` (nullopt: answer again).
  void FailWith(std::optional<Error> error);

  int IsDateCalls() const;
  int ToDateCalls() const;
  int FormatCalls() const;
  // The arguments of the last ToDate and Format calls.
  bool LastDateOnly() const;
  std::string LastMessage() const;
  std::vector<Variant> LastValues() const;

 private:
  // Counts a call in `counter` and throws the failure, if one is set. Called with the lock.
  void Enter(int& counter);

  mutable std::mutex mutex_;
  std::map<std::string, Date> dates_;
  std::optional<Error> failure_;
  int isDateCalls_ = 0;
  int toDateCalls_ = 0;
  int formatCalls_ = 0;
  bool lastDateOnly_ = false;
  std::string lastMessage_;
  std::vector<Variant> lastValues_;
};

}  // namespace cvkit
