#pragma once
// The three date columns built on cvTimestamp, each owning the next inner layer and adding
// one rule:
//
//   cvDate      owns a cvTimestamp   seconds are dropped; future dates allowed by default
//   cvDateOnly  owns a cvDate        the time of day is dropped
//   cvDateDOB   owns a cvDateOnly    future dates are never allowed
//
//   auto arrest = std::make_shared<cvDate>();
//   arrest->Initialize("ArrestDate");
//   arrest->SetValue(Variant(Date(JoinDate({2024, 3, 5, 10, 20, 30}))));
//   arrest->Value();                                   // 5 March 2024 10:20:00
//   auto born = std::make_shared<cvDateDOB>();
//   born->Initialize("BirthDOB");
//   born->SetValue(Variant(DateSerial(1850, 1, 1)));   // accepted: the name holds "DOB"
//   born->SetValue(Variant(tomorrow));                 // throws cvInvalidDateValue
//   born->SetAllowFutureDate(true);                    // throws Error 5
//
// Every member a layer does not change goes on to the layer inside it, down to the
// cvTimestamp, so all four share its Initialize, DisplayFormat, dirty flag and listener, and
// every validation error carries the source "cvTimestamp".

#include <memory>
#include <string>

#include "cvkit/columns/cv_column.h"
#include "cvkit/columns/cv_moment.h"

namespace cvkit {

// A date column that hands every member to the date column inside it; the three layers
// below override what they change.
class DateColumnLayer : public cvColumn, public cvMoment {
 public:
  void SetChangeListener(const std::shared_ptr<cvColumnChangeListener>& changeListener) override;
  void SetSupressChangeEvents(bool value) override;
  bool SupressChangeEvents() const override;
  void SetDisableValidation(bool value) override;
  bool DisableValidation() const override;
  Variant Value() const override;
  void SetValue(const Variant& value) override;
  std::string DisplayFormat() const override;
  std::string Name() const override;
  bool IsDirty() const override;
  void SetIsDirty(bool value) override;
  bool IsPrimaryKey() const override;
  void Freeze() override;
  void UnFreeze() override;
  bool IsFrozen() const override;
  bool IsActivated() override;
  bool IsRequired() override;
  void SetIsRequired(bool value) override;
  int16_t TableNumber() const override;
  void SetModuleKey(const std::string& value) override;
  std::string ModuleKey() const override;
  void SetTableName(const std::string& value) override;
  void Initialize(const std::string& sName, bool bIsPrimaryKey = false, bool bRequired = false,
                  int16_t nTableNo = 0, int16_t nMaxLength = 0,
                  const std::string& sGlobalDefaultAttr = "",
                  const std::string& sDisplayFormat = "",
                  const std::string& sDescription = "") override;
  int16_t MaxLength() const override;
  void Enable() override;
  void Disable() override;

  bool AllowFutureDate() const override;
  void SetAllowFutureDate(bool value) override;
  Variant DateValue() const override;
  void SetDateValue(const Variant& value) override;
  Variant TimeValue() const override;
  void SetTimeValue(const Variant& value) override;

  // For the library's own use.
  // The layer inside this one.
  const std::shared_ptr<cvColumn>& Inner() const { return inner_; }

 protected:
  template <class Layer>
  explicit DateColumnLayer(std::shared_ptr<Layer> inner)
      : inner_(inner), innerMoment_(std::move(inner)) {}

  cvMoment& InnerMoment() const { return *innerMoment_; }

 private:
  std::shared_ptr<cvColumn> inner_;
  std::shared_ptr<cvMoment> innerMoment_;
};

// A date and time to the minute: seconds (and milliseconds) are dropped from what it is
// given and from what it reads.
class cvDate : public DateColumnLayer {
 public:
  // Owns a new cvTimestamp that accepts future dates.
  cvDate();

  // The inner value without seconds (a DateTimeValue or Null passes as it is).
  Variant Value() const override;
  // Stores `value` without its seconds: a Date or any cvMoment loses them here; text goes
  // in as it is, and its seconds are dropped when read. Throws what cvTimestamp throws.
  void SetValue(const Variant& value) override;
  // The time part without seconds.
  Variant TimeValue() const override;
  // Stores the time part without its seconds.
  void SetTimeValue(const Variant& value) override;
};

// A calendar date: the time of day is dropped.
class cvDateOnly : public DateColumnLayer {
 public:
  // Owns a new cvDate.
  cvDateOnly();

  // The inner value's date at midnight; Null when it holds only a time.
  Variant Value() const override;
  // Stores the date of `value` (a Date: its day at midnight, a time alone: Null; a
  // DateTimeValue: its date part); text goes in as it is and reads as its date. Throws what
  // cvTimestamp throws.
  void SetValue(const Variant& value) override;
  // Always Null.
  Variant TimeValue() const override;
  // Clears the time part, whatever `value` is.
  void SetTimeValue(const Variant& value) override;
};

// A date of birth: a calendar date that is never later than today.
class cvDateDOB : public DateColumnLayer {
 public:
  // Owns a new cvDateOnly that refuses future dates.
  cvDateDOB();

  // Always false.
  bool AllowFutureDate() const override;
  // Throws Error 5 ("AllowFutureDate property cannot be set on instances of cvDateDOB",
  // source "CVKit"); nothing changes.
  void SetAllowFutureDate(bool value) override;
};

}  // namespace cvkit
