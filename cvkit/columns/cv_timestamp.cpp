#include "cvkit/columns/cv_timestamp.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_functions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/external/clock.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/text_formatter.h"
#include "cvkit/workstation/date_time_value.h"

namespace cvkit {
namespace {

constexpr const char* kClassName = "cvTimestamp";

// Calendar days, compared as whole days: any time on the last day is still inside.
const double kLatestDay = DaySerial(2100, 1, 1);
const double kEarliestDay = DaySerial(1899, 12, 31);
const double kEarliestBirthDay = DaySerial(1850, 1, 1);

double DayOf(Date date) { return cvkit::DateValue(date).serial; }

std::shared_ptr<DateTimeValue> NewMoment(const Variant& d, const Variant& t) {
  return cvCommon::Global()->NewDateTimeValue(d, t);
}

// True when the 11th character of `text` is "T", as in ISO 8601 date-time text.
bool EleventhCharacterIsT(const std::string& text) {
  if (text.size() < 11) return false;
  for (size_t i = 0; i < 10; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return Mid(text, 11, 1) == "T";
  return text[10] == 'T';
}

// The steps of the range check, as the log names the line reached.
enum CheckStep { kParse = 4, kTimeOnly = 5, kFuture = 6, kLatest = 7, kEarliest = 8 };

}  // namespace

cvTimestamp::cvTimestamp() : moment_(NewMoment(Variant::Null(), Variant::Null())) {}

Variant cvTimestamp::Value() const { return moment_->Value(); }

void cvTimestamp::SetValue(const Variant& value) {
  try {
    Assign(value);
  } catch (const Error& e) {
    throw e.WithSource(kClassName);
  }
}

Variant cvTimestamp::Candidate(const Variant& value) {
  if (value.IsNull()) return value;
  if (auto moment = value.ObjectAs<cvMoment>())
    return Variant(NewMoment(moment->DateValue(), moment->TimeValue()));
  if (value.ObjectAs<DateTimeValue>()) return value;
  if (IsBlankText(value)) return Variant::Null();
  if (const std::string* text = value.GetIf<std::string>()) {
    // ISO 8601 date-time text stays text, with a blank for the "T"; it is read as a date
    // when it is checked and when it is stored.
    if (EleventhCharacterIsT(*text)) {
      // "T" is one byte that occurs inside no other UTF-8 character.
      std::string spaced = *text;
      std::replace(spaced.begin(), spaced.end(), 'T', ' ');
      return Variant(std::move(spaced));
    }
  }
  try {
    return Variant(ParseDate(value));
  } catch (const Error& e) {
    // Not a date: IsValid refuses it with the column's own code.
    if (e.Number() == kTypeMismatch || e.Number() == kOverflow) return value;
    throw;
  }
}

void cvTimestamp::Assign(const Variant& value) {
  const Variant candidate = Candidate(value);
  checkedDate_.reset();
  if (!IsValid(candidate)) throw Error(ErrorCode(), kClassName, ValidationErrorDescription());

  cvBaseColumn& base = *BaseColumn();
  base.NotifyColumnChanging(candidate);
  if (base.Value().IsNull() && candidate.IsNull()) return;
  if (candidate.IsNull()) {
    moment_ = NewMoment(Variant::Null(), Variant::Null());
    base.SetValue(candidate);
    return;
  }
  if (auto given = candidate.ObjectAs<DateTimeValue>()) {
    if (moment_->Equals(candidate)) return;
    moment_ = given;
    base.SetValue(given->Value());
    return;
  }
  // Text is read once, when it is checked, for the comparison and the parts alike (comparing
  // with the text itself would read it twice more).
  const Date date = checkedDate_ ? *checkedDate_ : ParseDate(candidate);
  if (moment_->Equals(Variant(date))) return;
  moment_ = NewMoment(Variant(cvkit::DateValue(date)), Variant(cvkit::TimeValue(date)));
  base.SetValue(candidate);
}

bool cvTimestamp::IsValid(const Variant& candidate) {
  // An empty moment (copied from an empty date column) is no value, not a bad one.
  auto moment = candidate.ObjectAs<DateTimeValue>();
  if (moment && moment->Value().IsNull()) return TypedColumn::IsValid(Variant::Null());
  return TypedColumn::IsValid(candidate);
}

int32_t cvTimestamp::InvalidValueCode() const { return cvInvalidDateValue; }

bool cvTimestamp::CheckValue(const Variant& candidate) {
  int step = kParse;
  try {
    const Date date = ParseDate(candidate);
    checkedDate_ = date;
    step = kTimeOnly;
    if (std::floor(date.serial) == 0) return true;
    const double day = DayOf(date);
    step = kFuture;
    if (!allowFutureDate_ && day > DayOf(CreateComponent<Clock>()->Now())) {
      SetErrorCode(cvInvalidDateValue);
      return false;
    }
    step = kLatest;
    if (day > kLatestDay) {
      SetErrorCode(cvInvalidDateValue);
      return false;
    }
    step = kEarliest;
    // The earliest birth date applies by the column's name, whatever the class.
    const bool birthDate = Name().find("DOB") != std::string::npos;
    if (day < (birthDate ? kEarliestBirthDay : kEarliestDay)) {
      SetErrorCode(cvInvalidDateValue);
      return false;
    }
    return true;
  } catch (...) {
    const Error error = CurrentError();
    if (error.Number() != kTypeMismatch)
      LogOnce({kClassName, "IsValid Date Validation", step, LogStyle::kInProcedure}, error);
    SetErrorCode(cvInvalidDateValue);
    return false;
  }
}

Date cvTimestamp::ParseDate(const Variant& value) {
  if (auto moment = value.ObjectAs<DateTimeValue>()) return CDate(moment->Value());
  // A Date's text shows whole seconds only; read back it would lose the milliseconds.
  if (const Date* date = value.GetIf<Date>()) return *date;
  std::string converted;
  const std::string* text = value.GetIf<std::string>();
  if (!text) {
    converted = CStr(value);
    text = &converted;
  }
  TextFormatter& formatter = Formatter();
  if (formatter.IsDate(*text)) return formatter.ToDate(*text, false);
  // ISO text reaches here with a blank for its "T" (see Candidate), so a fraction of a second
  // after the blank is still the "T" form's.
  if (value.GetIf<std::string>()) return DateOfText(*text, SecondsFraction::kAfterAnyTime);
  return CDate(value);
}

TextFormatter& cvTimestamp::Formatter() {
  if (!formatter_) formatter_ = CreateComponent<TextFormatter>();
  return *formatter_;
}

std::string cvTimestamp::DisplayFormat() const {
  const bool noDate = moment_->DateValue().IsNull();
  const bool noTime = moment_->TimeValue().IsNull();
  if (noDate && noTime) return " ";
  const std::string given = TypedColumn::DisplayFormat();
  auto common = cvCommon::Global();
  if (given != common->CommonDateTimeFormat()) return given;
  if (noTime) return common->CommonDateFormat();
  if (noDate) return common->CommonTimeFormat();
  return given;
}

int16_t cvTimestamp::MaxLength() const { return 0; }

bool cvTimestamp::AllowFutureDate() const { return allowFutureDate_; }

void cvTimestamp::SetAllowFutureDate(bool value) { allowFutureDate_ = value; }

Variant cvTimestamp::DateValue() const { return moment_->DateValue(); }

void cvTimestamp::SetDateValue(const Variant& value) {
  SetValue(Variant(NewMoment(value, moment_->TimeValue())));
}

Variant cvTimestamp::TimeValue() const { return moment_->TimeValue(); }

void cvTimestamp::SetTimeValue(const Variant& value) {
  SetValue(Variant(NewMoment(moment_->DateValue(), value)));
}

CVKIT_REGISTER_CLASS(cvTimestamp, "CVKit.cvTimestamp", "cvColumn", "cvMoment");

}  // namespace cvkit
