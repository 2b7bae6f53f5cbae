#pragma once
// An optional calendar date and an optional time of day, kept apart and combined on demand.
// Date columns hold their value as one of these; library code creates it (hosts get it from
// cvCommon::NewDateTimeValue).
//
//   auto moment = std::make_shared<DateTimeValue>();
//   moment->Init(Variant(DateSerial(2020, 3, 1)), Variant(TimeSerial(10, 20, 30)));
//   moment->Value();                                // 1 March 2020 10:20:30, a Date
//   moment->WithoutSeconds()->Value();              // 1 March 2020 10:20:00
//   moment->DateOnly()->Equals(Variant(DateSerial(2020, 3, 1)));  // true
//   moment->Init(Variant("3/1/2020 10:20"), Variant::Null());  // throws Error 5: a time of day
//
// The date part is Null or a day at midnight; the time part is Null or a time of day on the
// zero date (30 December 1899), kept to the millisecond. A value never changes once its
// library code has initialised it: WithoutSeconds and DateOnly give new values.

#include <memory>
#include <optional>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class DateTimeValue : public virtual Object {
 public:
  // A value with neither part: Value() is Null.
  DateTimeValue() = default;

  // The date part: Null, or a Date at midnight.
  Variant DateValue() const;

  // The time part: Null, or a Date on 30 December 1899.
  Variant TimeValue() const;

  // The two parts combined: Null when both are Null, the one part that is set, or when both
  // are set a Date on the date part's day at the time part's time of day (VarType 7).
  Variant Value() const;

  // Compares with another DateTimeValue part by part (two Null parts are equal); with a date
  // (a Date or text that reads as one) by comparing Value with it; and with anything else,
  // Null included, true only when both parts are Null and `Other` is Null.
  bool Equals(const Variant& Other) const;

  // For the library's own use.

  // Sets the date part from `d` and the time part from `t`. Each may be Null, or a date
  // (a Date or date text) holding no time of day (`d`) or no calendar date (`t`), to the
  // millisecond. Throws Error 5 with the source "DateTimeValue.Init" and a description that
  // names the refused value and its type; nothing changes then.
  void Init(const Variant& d, const Variant& t);

  // A new value with the same date part and the time part cut to its hour and minute (the
  // seconds and milliseconds dropped); the time part stays Null when it is Null.
  std::shared_ptr<DateTimeValue> WithoutSeconds() const;

  // A new value with the same date part and no time part.
  std::shared_ptr<DateTimeValue> DateOnly() const;

 private:
  std::optional<Date> date_;
  std::optional<Date> time_;
};

}  // namespace cvkit
