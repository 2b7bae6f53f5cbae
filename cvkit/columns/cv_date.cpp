/*
 * Implements the three date layers. Each holds one inner column and forwards every member to it
 * unless it overrides that member. Inner SetValue and Value calls are virtual, so the rules stack.
 * For example, a cvDateDOB assignment goes through cvDateOnly's ToDateOnly, then cvDate's
 * TruncSeconds, then reaches the cvTimestamp. Two local helpers do the value rewriting: one drops
 * seconds and one drops the time of day.
 */
#include "cvkit/columns/cv_date.h"

#include "cvkit/automation/date_functions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/error.h"
#include "cvkit/columns/cv_timestamp.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/workstation/date_time_value.h"

namespace cvkit {
namespace {

// `value` without its seconds. A DateTimeValue read back from the inner column passes as it
// is (`reading`); text passes too, for the timestamp to parse.
Variant TruncSeconds(const Variant& value, bool reading) {
  // Any cvMoment, such as another date column passed as a value, is rebuilt from its date and time
  // parts into a new DateTimeValue without seconds.
  if (auto moment = value.ObjectAs<cvMoment>()) {
    return Variant(cvCommon::Global()
                       ->NewDateTimeValue(moment->DateValue(), moment->TimeValue())
                       ->WithoutSeconds());
  }
  // A DateTimeValue loses its seconds on the way in. When reading, it is returned unchanged.
  if (auto moment = value.ObjectAs<DateTimeValue>())
    return reading ? value : Variant(moment->WithoutSeconds());
  if (const Date* date = value.GetIf<Date>()) {
    // A plain Date is split, its seconds and milliseconds are zeroed, and it is rejoined; 10:20:30
    // becomes 10:20:00.
    DateParts parts = SplitDate(date->serial);
    parts.second = 0;
    parts.millisecond = 0;
    return Variant(Date(JoinDate(parts)));
  }
  // Text, Null and other kinds pass untouched, so the timestamp below parses text or rejects it.
  return value;
}

// `value` without its time of day; a time alone (on the zero date) is no date at all.
Variant ToDateOnly(const Variant& value) {
  if (auto moment = value.ObjectAs<DateTimeValue>()) return Variant(moment->DateOnly());
  if (const Date* date = value.GetIf<Date>()) {
    // DateValue keeps only the day. If that day is serial 0, the value held only a time, for
    // example 08:15 alone, so Null is stored instead of the zero date.
    const Date day = cvkit::DateValue(*date);
    return day.serial == 0 ? Variant::Null() : Variant(day);
  }
  return value;
}

}  // namespace

// --- DateColumnLayer: everything goes to the inner layer --------------------------------------

void DateColumnLayer::SetChangeListener(const std::shared_ptr<cvColumnChangeListener>& listener) {
  // Each forwarder passes the call to the layer inside. A member that no layer overrides therefore
  // reaches the cvTimestamp at the bottom, which holds the one shared listener, dirty flag and
  // metadata.
  inner_->SetChangeListener(listener);
}
void DateColumnLayer::SetSupressChangeEvents(bool value) { inner_->SetSupressChangeEvents(value); }
bool DateColumnLayer::SupressChangeEvents() const { return inner_->SupressChangeEvents(); }
void DateColumnLayer::SetDisableValidation(bool value) { inner_->SetDisableValidation(value); }
bool DateColumnLayer::DisableValidation() const { return inner_->DisableValidation(); }
Variant DateColumnLayer::Value() const { return inner_->Value(); }
void DateColumnLayer::SetValue(const Variant& value) { inner_->SetValue(value); }
std::string DateColumnLayer::DisplayFormat() const { return inner_->DisplayFormat(); }
std::string DateColumnLayer::Name() const { return inner_->Name(); }
bool DateColumnLayer::IsDirty() const { return inner_->IsDirty(); }
void DateColumnLayer::SetIsDirty(bool value) { inner_->SetIsDirty(value); }
bool DateColumnLayer::IsPrimaryKey() const { return inner_->IsPrimaryKey(); }
void DateColumnLayer::Freeze() { inner_->Freeze(); }
void DateColumnLayer::UnFreeze() { inner_->UnFreeze(); }
bool DateColumnLayer::IsFrozen() const { return inner_->IsFrozen(); }
bool DateColumnLayer::IsActivated() { return inner_->IsActivated(); }
bool DateColumnLayer::IsRequired() { return inner_->IsRequired(); }
void DateColumnLayer::SetIsRequired(bool value) { inner_->SetIsRequired(value); }
int16_t DateColumnLayer::TableNumber() const { return inner_->TableNumber(); }
void DateColumnLayer::SetModuleKey(const std::string& value) { inner_->SetModuleKey(value); }
std::string DateColumnLayer::ModuleKey() const { return inner_->ModuleKey(); }
void DateColumnLayer::SetTableName(const std::string& value) { inner_->SetTableName(value); }
void DateColumnLayer::Initialize(const std::string& sName, bool bIsPrimaryKey, bool bRequired,
                                 int16_t nTableNo, int16_t nMaxLength,
                                 const std::string& sGlobalDefaultAttr,
                                 const std::string& sDisplayFormat,
                                 const std::string& sDescription) {
  inner_->Initialize(sName, bIsPrimaryKey, bRequired, nTableNo, nMaxLength, sGlobalDefaultAttr,
                     sDisplayFormat, sDescription);
}
int16_t DateColumnLayer::MaxLength() const { return inner_->MaxLength(); }
void DateColumnLayer::Enable() { inner_->Enable(); }
void DateColumnLayer::Disable() { inner_->Disable(); }

// The moment members go through innerMoment_, the same inner object seen through its cvMoment
// side; the constructor fills both pointers from one argument.
bool DateColumnLayer::AllowFutureDate() const { return innerMoment_->AllowFutureDate(); }
void DateColumnLayer::SetAllowFutureDate(bool value) { innerMoment_->SetAllowFutureDate(value); }
Variant DateColumnLayer::DateValue() const { return innerMoment_->DateValue(); }
void DateColumnLayer::SetDateValue(const Variant& value) { innerMoment_->SetDateValue(value); }
Variant DateColumnLayer::TimeValue() const { return innerMoment_->TimeValue(); }
void DateColumnLayer::SetTimeValue(const Variant& value) { innerMoment_->SetTimeValue(value); }

// --- cvDate ----------------------------------------------------------------------------------

cvDate::cvDate() : DateColumnLayer(std::make_shared<cvTimestamp>()) {
  // Sets the flag on this cvDate's timestamp. A cvDateDOB's constructor later sets it false
  // through its layers, overriding this for that chain.
  InnerMoment().SetAllowFutureDate(true);
}

// Reading passes true, so a DateTimeValue from the timestamp comes back as it is, while a Date
// loses its seconds.
Variant cvDate::Value() const { return TruncSeconds(Inner()->Value(), true); }

void cvDate::SetValue(const Variant& value) { Inner()->SetValue(TruncSeconds(value, false)); }

// Passes false, so even a DateTimeValue time part loses its seconds here.
Variant cvDate::TimeValue() const { return TruncSeconds(InnerMoment().TimeValue(), false); }

void cvDate::SetTimeValue(const Variant& value) {
  InnerMoment().SetTimeValue(TruncSeconds(value, false));
}

// --- cvDateOnly ------------------------------------------------------------------------------

cvDateOnly::cvDateOnly() : DateColumnLayer(std::make_shared<cvDate>()) {}

// The inner cvDate has already dropped seconds; this drops the time of day as well, and a time
// alone reads as Null.
Variant cvDateOnly::Value() const { return ToDateOnly(Inner()->Value()); }

void cvDateOnly::SetValue(const Variant& value) { Inner()->SetValue(ToDateOnly(value)); }

Variant cvDateOnly::TimeValue() const { return Variant::Null(); }

// The argument is ignored, so no call can give this column a time of day.
void cvDateOnly::SetTimeValue(const Variant&) { InnerMoment().SetTimeValue(Variant::Null()); }

// --- cvDateDOB -------------------------------------------------------------------------------

cvDateDOB::cvDateDOB() : DateColumnLayer(std::make_shared<cvDateOnly>()) {
  // Forwarded through the inner cvDateOnly and cvDate down to the timestamp, which then refuses
  // dates after today.
  InnerMoment().SetAllowFutureDate(false);
}

// Answers false without asking the inner layers.
bool cvDateDOB::AllowFutureDate() const { return false; }

void cvDateDOB::SetAllowFutureDate(bool) {
  // Raises the error before anything is forwarded, so the inner flag stays false.
  RaiseRuntimeError(kInvalidProcedureCall,
                    "AllowFutureDate property cannot be set on instances of " + TypeName());
}

// Each date column is registered under both cvColumn and cvMoment, matching its two bases.
CVKIT_REGISTER_CLASS(cvDate, "CVKit.cvDate", "cvColumn", "cvMoment");
CVKIT_REGISTER_CLASS(cvDateOnly, "CVKit.cvDateOnly", "cvColumn", "cvMoment");
CVKIT_REGISTER_CLASS(cvDateDOB, "CVKit.cvDateDOB", "cvColumn", "cvMoment");

}  // namespace cvkit
