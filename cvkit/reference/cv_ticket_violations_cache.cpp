#include "cvkit/reference/cv_ticket_violations_cache.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

// The row's child element named `name`, found by comparing names rather than by a query, as
// the name comes from the caller.
XmlNodePtr ChildElement(const XmlNodePtr& row, const std::string& name) {
  for (const XmlNodePtr& child : row->ChildNodes()) {
    if (child->NodeType() == NODE_ELEMENT && child->NodeName() == name) return child;
  }
  return nullptr;
}

}  // namespace

CVKIT_REGISTER_CLASS(cvTicketViolationsCache, "CVKit.cvTicketViolationsCache");

std::shared_ptr<XmlDocument> cvTicketViolationsCache::GetList() {
  return ThreadMasterListCache()->GetTicketViolations();
}

std::string cvTicketViolationsCache::GetValue(const Variant& violationNo,
                                              const std::string& valueName) {
  if (violationNo.IsNull()) return "";
  const std::string number = CStr(violationNo);
  // ViolationNo compares as a number ("3" finds "03"); the caller's value is bound, not
  // spliced, so no text of it can change the query.
  XmlNodePtr row = GetList()->DocumentElement()->SelectSingleNode(
      "TicketViolation[ViolationNo = number($violationNo)]", {{"violationNo", number}});
  if (!row) {
    throw Error(RuntimeErrorNumber(kInvalidProcedureCall), LogSource("cvTicketViolationsCache"),
                "Could not retrieve " + valueName +
                    " for violation. There is no violation with a ViolationNo of " + number + ".");
  }
  XmlNodePtr field = ChildElement(row, valueName);
  return field ? field->Text() : std::string();
}

std::string cvTicketViolationsCache::GetName(const Variant& violationNo) {
  return GetValue(violationNo, "Name");
}

std::string cvTicketViolationsCache::GetDescription(const Variant& violationNo) {
  return GetValue(violationNo, "Description");
}

std::string cvTicketViolationsCache::GetFineAmount(const Variant& violationNo) {
  return GetValue(violationNo, "FineAmount");
}

std::string cvTicketViolationsCache::GetPenaltyAmount(const Variant& violationNo) {
  return GetValue(violationNo, "PenaltyAmount");
}

std::string cvTicketViolationsCache::GetGracePeriodDays(const Variant& violationNo) {
  return GetValue(violationNo, "GracePeriodDays");
}

bool cvTicketViolationsCache::IsActive(const Variant& violationNo) {
  return CBool(Variant(GetValue(violationNo, "ActiveFlag")));
}

}  // namespace cvkit
