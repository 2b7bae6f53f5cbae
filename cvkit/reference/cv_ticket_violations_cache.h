#pragma once
// Typed access to the ticket violations (parking and ordinance tickets), by violation
// number.
//
//   auto violations = std::make_shared<cvTicketViolationsCache>();
//   violations->GetName(Variant(3));          // "Expired Meter"
//   violations->GetFineAmount(Variant(3));    // "15.00"
//   violations->GetName(Variant::Null());     // ""
//   violations->GetName(Variant(99));         // throws the invalid-argument error
//
// Holds nothing; the thread's master-list cache reads the violations from the server on each
// call.

#include <memory>
#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class XmlDocument;

class cvTicketViolationsCache : public virtual Object {
 public:
  cvTicketViolationsCache() = default;

  // The ticket violations, fresh from the server: one "TicketViolation" row per violation.
  // Throws cvAbort when the server fails.
  std::shared_ptr<XmlDocument> GetList();

  // The text of field `valueName` of the violation whose ViolationNo equals
  // `violationNo` as a number ("3" and "03" find the same row); "" when `violationNo` is
  // Null or the row has no such field. Throws the invalid-argument error (the run-time
  // context's number for code 5, source "cvKit: cvTicketViolationsCache") with the
  // description "Could not retrieve " + valueName + " for violation. There is no violation
  // with a ViolationNo of " + violationNo + "." when no row matches; cvAbort when the
  // server fails.
  std::string GetValue(const Variant& violationNo, const std::string& valueName);

  // GetValue of Name, Description, FineAmount, PenaltyAmount and GracePeriodDays.
  std::string GetName(const Variant& violationNo);
  std::string GetDescription(const Variant& violationNo);
  std::string GetFineAmount(const Variant& violationNo);
  std::string GetPenaltyAmount(const Variant& violationNo);
  std::string GetGracePeriodDays(const Variant& violationNo);

  // GetValue of ActiveFlag as a Boolean. Throws Error 13 when the flag is missing or no
  // Boolean, and GetValue's errors.
  bool IsActive(const Variant& violationNo);
};

}  // namespace cvkit
