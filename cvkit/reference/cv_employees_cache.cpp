/*
 * Officer lookups by officer number, each forwarded to the thread's master-list cache, which
 * re-reads the personnel list per field asked. Most members return the cache's text unchanged,
 * with "" on failure. GetTitle chains two caches: the officer's title number, then its code in the
 * title table. AllowSelection converts the active-flag text with CBool, so an unknown officer
 * raises instead of giving false. The K9 members look the other way, from the dog list to the
 * officer as handler.
 */
#include "cvkit/reference/cv_employees_cache.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/core/library_state.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/reference/cv_table_numbers.h"
#include "cvkit/reference/cv_tables_cache.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {

CVKIT_REGISTER_CLASS(cvEmployeesCache, "CVKit.cvEmployeesCache");

std::shared_ptr<XmlDocument> cvEmployeesCache::GetList() {
  return ThreadMasterListCache()->GetPersonnel();
}

std::string cvEmployeesCache::GetId(const Variant& lNo) {
  return ThreadMasterListCache()->GetPersonnelIdForNo(lNo);
}

std::string cvEmployeesCache::GetName(const Variant& lNo) {
  return ThreadMasterListCache()->GetPersonnelNameForNo(lNo);
}

std::string cvEmployeesCache::GetTitle(const Variant& lNo) {
  // The title number arrives as text in a Variant, "" when the officer or field is missing.
  const Variant titleNo = ThreadMasterListCache()->GetPersonnelTitleForNo(lNo);
  const Variant code = ThreadTablesCache()->GetCode(cvTblPersnlTitle, titleNo);
  // A Null code, such as for a title number with no row or an empty code, becomes "".
  return code.IsNull() ? std::string() : CStr(code);
}

std::string cvEmployeesCache::GetBadgeNo(const Variant& lNo) {
  return ThreadMasterListCache()->GetPersonnelBadgeNoForNo(lNo);
}

std::string cvEmployeesCache::GetMPTNo(const Variant& lNo) {
  return ThreadMasterListCache()->GetPersonnelMPTNoForNo(lNo);
}

std::string cvEmployeesCache::GetStatus(const Variant& lNo) {
  return ThreadMasterListCache()->GetPersonnelStatusForNo(lNo);
}

Variant cvEmployeesCache::GetEmployeeDivision(const Variant& lNo) {
  return ThreadMasterListCache()->GetPersonnelDivisionForNo(lNo);
}

Variant cvEmployeesCache::GetEmployeeTeam(const Variant& lNo) {
  return ThreadMasterListCache()->GetPersonnelTeamForNo(lNo);
}

bool cvEmployeesCache::EmployeeIsK9Handler(const Variant& lNo) {
  return ThreadMasterListCache()->EmployeeIsK9Handler(lNo);
}

bool cvEmployeesCache::AllowSelection(const Variant& lNo) {
  // The cache gives "" for an unknown officer, and CBool raises on "".
  return CBool(ThreadMasterListCache()->GetPersonnelActiveFlagForNo(lNo));
}

Variant cvEmployeesCache::GetK9ForEmployee(const Variant& lNo) {
  return ThreadMasterListCache()->GetK9ForEmployee(lNo);
}

Variant cvEmployeesCache::EmployeeHasK9(const Variant& lNo) {
  // The cache's bool is wrapped as a Boolean Variant; a Null number gives false.
  return Variant(ThreadMasterListCache()->EmployeeHasK9(lNo));
}

std::shared_ptr<cvEmployeesCache> ThreadEmployeesCache() {
  return RequireObject(ThreadState().employeesCache);
}

}  // namespace cvkit
