/*
 * Every operation takes the one mutex, counts itself through Enter and throws any set failure
 * before doing its work. A failing call is therefore still counted, and for ToDate and Format it
 * leaves the last arguments unchanged. Dates come only from the map that AddDate fills, and
 * placeholders are filled by FillPlaceholders.
 */
#include "cvkit/testing/stub_text_formatter.h"

#include "cvkit/automation/date_functions.h"
#include "cvkit/external/locale_text_formatter.h"

namespace cvkit {

bool StubTextFormatter::IsDate(const std::string& sText) {
  std::lock_guard lock(mutex_);
  Enter(isDateCalls_);
  return dates_.count(sText) > 0;
}

Date StubTextFormatter::ToDate(const std::string& sText, bool bDateOnly) {
  std::lock_guard lock(mutex_);
  Enter(toDateCalls_);
  lastDateOnly_ = bDateOnly;
  auto found = dates_.find(sText);
  // An unknown text raises kTypeMismatch, but only after lastDateOnly_ has been recorded.
  if (found == dates_.end()) RaiseRuntimeError(kTypeMismatch);
  // With bDateOnly the time is dropped by DateValue, so a stored 45413.5 comes back as 45413.
  return bDateOnly ? DateValue(found->second) : found->second;
}

std::string StubTextFormatter::Format(const std::string& sMessage,
                                      const std::vector<Variant>& values) {
  std::lock_guard lock(mutex_);
  Enter(formatCalls_);
  lastMessage_ = sMessage;
  lastValues_ = values;
  return FillPlaceholders(sMessage, values);
}

void StubTextFormatter::AddDate(const std::string& text, Date date) {
  std::lock_guard lock(mutex_);
  // A repeated text replaces its earlier date.
  dates_[text] = date;
}

void StubTextFormatter::FailWith(std::optional<Error> error) {
  std::lock_guard lock(mutex_);
  failure_ = std::move(error);
}

int StubTextFormatter::IsDateCalls() const {
  std::lock_guard lock(mutex_);
  return isDateCalls_;
}

int StubTextFormatter::ToDateCalls() const {
  std::lock_guard lock(mutex_);
  return toDateCalls_;
}

int StubTextFormatter::FormatCalls() const {
  std::lock_guard lock(mutex_);
  return formatCalls_;
}

bool StubTextFormatter::LastDateOnly() const {
  std::lock_guard lock(mutex_);
  return lastDateOnly_;
}

std::string StubTextFormatter::LastMessage() const {
  std::lock_guard lock(mutex_);
  return lastMessage_;
}

std::vector<Variant> StubTextFormatter::LastValues() const {
  std::lock_guard lock(mutex_);
  return lastValues_;
}

// Callers already hold mutex_, and Enter must not lock it again because std::mutex is not
// recursive.
void StubTextFormatter::Enter(int& counter) {
  ++counter;
  if (failure_) throw *failure_;
}

}  // namespace cvkit
