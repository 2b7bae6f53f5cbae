#pragma once
// A date-and-time column: the innermost of the four date columns (cvDate, cvDateOnly and
// cvDateDOB each add one rule on top of it). It reads dates out of text through the
// TextFormatter component, keeps its value as a DateTimeValue (a date part and a time part,
// to the millisecond), refuses dates after 1 January 2100 and before 31 December 1899
// (1 January 1850 when the column's name contains "DOB"), and, when told to, dates after
// today.
//
//   auto stamp = std::make_shared<cvTimestamp>();
//   stamp->Initialize("LastUpdated", false, false, 0, 0, "",
//                     cvCommon::Global()->CommonDateTimeFormat());
//   stamp->SetValue(Variant("2024-03-05T10:20:30.125"));  // 5 March 2024 10:20:30.125
//   stamp->TimeValue();                                   // 10:20:30.125 on 30 December 1899
//   stamp->SetValue(Variant("3/5/2101"));   // throws cvInvalidDateValue, source "cvTimestamp"
//   stamp->SetAllowFutureDate(false);
//   stamp->SetValue(Variant(tomorrow));     // throws cvInvalidDateValue
//
// A Date or a date-time text with fractional seconds is kept to the millisecond, so a stamp
// written out and read back compares equal. Assigning another date column (any cvMoment)
// copies its date and time parts. Every validation error carries the source "cvTimestamp".

#include <memory>
#include <optional>
#include <string>

#include "cvkit/columns/cv_moment.h"
#include "cvkit/columns/typed_column.h"

namespace cvkit {

class DateTimeValue;
class TextFormatter;

class cvTimestamp : public TypedColumn, public cvMoment {
 public:
  // Holds no value (Null) and accepts future dates.
  cvTimestamp();

  // The date and time held: Null, a Date (date part plus time part), or the one part set.
  Variant Value() const override;

  // Reads `value` as a date and stores it. Accepted: Null and blank text (no value), a Date,
  // a number (a date serial), date text (the TextFormatter's forms first, then the standard
  // conversion's), ISO 8601 text with "T", a DateTimeValue and any cvMoment. Throws
  // cvValueRequired (Null in a required column) or cvInvalidDateValue (no date, out of range,
  // or in the future where that is refused), source "cvTimestamp", the description being the
  // catalogue text followed by the column's description. Assigning the date held again tells
  // the listener ColumnChanging only.
  void SetValue(const Variant& value) override;

  // The format for a user interface, by what the value holds: " " when nothing; the format
  // given to Initialize when it is not the common date-time format; otherwise the common date
  // format for a date alone, the common time format for a time alone, and the given format for
  // both.
  std::string DisplayFormat() const override;

  // Always 0: a date has no length.
  int16_t MaxLength() const override;

  // Whether `candidate` (as SetValue has prepared it) may be stored; sets the error code.
  // Never throws: an unexpected failure is logged once and makes the value invalid.
  bool IsValid(const Variant& candidate) override;

  // Whether dates after today are accepted (true for a new column).
  bool AllowFutureDate() const override;
  void SetAllowFutureDate(bool value) override;
  // The date part: Null or a Date at midnight.
  Variant DateValue() const override;
  // Stores the date `value` (Null or a Date at midnight) with the time part held. Throws
  // Error 5 (source "DateTimeValue.Init") for a value with a time of day, and what SetValue
  // throws.
  void SetDateValue(const Variant& value) override;
  // The time part: Null or a time of day on 30 December 1899.
  Variant TimeValue() const override;
  // Stores the time `value` (Null or a time on 30 December 1899) with the date part held.
  // Throws Error 5 (source "DateTimeValue.Init") for a value with a date, and what SetValue
  // throws.
  void SetTimeValue(const Variant& value) override;

  // For the library's own use.
  // `value` read as a date: a Date as it is (to the millisecond), a DateTimeValue as its
  // Value, text the TextFormatter recognises through it, anything else through the standard
  // conversion. Throws Error 13 for a value that is no date, 6 for one out of range.
  Date ParseDate(const Variant& value);
  // The value held, as a date part and a time part.
  const std::shared_ptr<DateTimeValue>& Moment() const { return moment_; }

 protected:
  int32_t InvalidValueCode() const override;
  // The range and future-date checks.
  bool CheckValue(const Variant& candidate) override;

 private:
  // The candidate SetValue validates: Null, a DateTimeValue, ISO text with the "T" made a
  // blank, or a Date. A value that is no date stays as given, for IsValid to refuse.
  Variant Candidate(const Variant& value);
  void Assign(const Variant& value);
  TextFormatter& Formatter();

  std::shared_ptr<DateTimeValue> moment_;
  // The date the last check read out of the candidate, so that an assignment reads its text
  // once. Cleared before each assignment's check.
  std::optional<Date> checkedDate_;
  // Created on the first date read out of text.
  std::shared_ptr<TextFormatter> formatter_;
  bool allowFutureDate_ = true;
};

}  // namespace cvkit
