#include "cvkit/workstation/date_time_value.h"

#include <string>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_functions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/error.h"

namespace cvkit {
namespace {

constexpr const char* kInitSource = "DateTimeValue.Init";

// Parts are compared to the millisecond: a date at 00:00:00.400 carries a time of day, and
// folding it into the date part would move Value by that much unseen.
bool IsDateOnly(const Variant& value) {
  if (!IsDate(value)) return false;
  const DateParts parts = SplitDate(CDate(value).serial);
  return parts.hour == 0 && parts.minute == 0 && parts.second == 0 && parts.millisecond == 0;
}

bool IsTimeOnly(const Variant& value) {
  if (!IsDate(value)) return false;
  const DateParts parts = SplitDate(CDate(value).serial);
  const DateParts zeroDate;
  return parts.year == zeroDate.year && parts.month == zeroDate.month && parts.day == zeroDate.day;
}

// The refused value as the error shows it. An object, array or error value has no text;
// its type name in the description still says what it was, and the error stays Error 5.
std::string ShownText(const Variant& value) {
  try {
    return CStr(value);
  } catch (const Error&) {
    return "";
  }
}

[[noreturn]] void RaiseRefused(const char* parameter, const char* wanted, const Variant& value) {
  throw Error(kInvalidProcedureCall, kInitSource,
              std::string(parameter) + " parameter must be Null or contain " + wanted + " (got '" +
                  ShownText(value) + "' [" + TypeName(value) + "])");
}

Variant ToVariant(const std::optional<Date>& part) {
  return part ? Variant(*part) : Variant::Null();
}

bool PartsEqual(const std::optional<Date>& a, const std::optional<Date>& b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}

}  // namespace

Variant DateTimeValue::DateValue() const { return ToVariant(date_); }

Variant DateTimeValue::TimeValue() const { return ToVariant(time_); }

Variant DateTimeValue::Value() const {
  if (!date_ && !time_) return Variant::Null();
  if (!date_) return Variant(*time_);
  if (!time_) return Variant(*date_);
  // Joined through the civil parts rather than by adding serials: before 30 December 1899 a
  // serial counts its time of day away from zero, so a plain sum would land on the wrong
  // day and time (29 December 1899 + 06:00 would read as 30 December 1899 18:00).
  DateParts joined = SplitDate(date_->serial);
  const DateParts time = SplitDate(time_->serial);
  joined.hour = time.hour;
  joined.minute = time.minute;
  joined.second = time.second;
  joined.millisecond = time.millisecond;
  return Variant(Date(JoinDate(joined)));
}

bool DateTimeValue::Equals(const Variant& Other) const {
  if (auto other = Other.ObjectAs<DateTimeValue>())
    return PartsEqual(date_, other->date_) && PartsEqual(time_, other->time_);
  const Variant value = Value();
  if (!value.IsNull() && IsDate(Other)) return CDate(value) == CDate(Other);
  return !date_ && !time_ && Other.IsNull();
}

void DateTimeValue::Init(const Variant& d, const Variant& t) {
  if (!d.IsNull() && !IsDateOnly(d)) RaiseRefused("d", "a date with no time", d);
  if (!t.IsNull() && !IsTimeOnly(t)) RaiseRefused("t", "a time with no date", t);
  // Stored in their canonical form (midnight exactly; the time as a positive fraction of the
  // zero date, even when given as a negative serial) so that parts compare by value.
  date_.reset();
  time_.reset();
  if (!d.IsNull()) date_ = cvkit::DateValue(CDate(d));
  if (!t.IsNull()) time_ = cvkit::TimeValue(CDate(t));
}

std::shared_ptr<DateTimeValue> DateTimeValue::WithoutSeconds() const {
  auto result = std::make_shared<DateTimeValue>();
  result->date_ = date_;
  if (time_) {
    const DateParts parts = SplitDate(time_->serial);
    result->time_ = Date(TimeFraction(parts.hour, parts.minute, 0));
  }
  return result;
}

std::shared_ptr<DateTimeValue> DateTimeValue::DateOnly() const {
  auto result = std::make_shared<DateTimeValue>();
  result->date_ = date_;
  return result;
}

}  // namespace cvkit
