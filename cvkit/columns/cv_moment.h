#pragma once
// The date and time parts of a date column. Every date column (cvTimestamp, cvDate,
// cvDateOnly, cvDateDOB) implements this contract beside cvColumn; its members do nothing
// here, so this class is also the do-nothing moment (hosts cannot create it by name).
//
//   auto moment = std::dynamic_pointer_cast<cvMoment>(column);   // a cvTimestamp
//   moment->SetAllowFutureDate(false);           // tomorrow is refused from now on
//   moment->SetDateValue(Variant(DateSerial(2024, 3, 5)));  // keeps the time of day
//   moment->TimeValue();                         // Null, or a time on 30 December 1899
//
// Assigning one date column to another hands over its DateValue and TimeValue.

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class cvMoment : public virtual Object {
 public:
  // Whether dates after today are accepted. Here: false.
  virtual bool AllowFutureDate() const;
  // Here: ignored.
  virtual void SetAllowFutureDate(bool value);

  // The date part: Null or a Date at midnight. Here: Empty.
  virtual Variant DateValue() const;
  // Replaces the date part and keeps the time part. Here: ignored.
  virtual void SetDateValue(const Variant& value);

  // The time part: Null or a time of day on 30 December 1899. Here: Empty.
  virtual Variant TimeValue() const;
  // Replaces the time part and keeps the date part. Here: ignored.
  virtual void SetTimeValue(const Variant& value);
};

}  // namespace cvkit
