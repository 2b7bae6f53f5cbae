/*
 * Implements six list-number columns. Each one fixes its own list number as the table number,
 * checks a value by converting it and looking it up in this thread's reference cache, and stores
 * it as a Long or an Integer. Employee, K9 and K9 handler numbers use CLng; offense, agency and
 * user-group numbers use CInt. The lookup's result is thrown away, so a value is rejected only if
 * the conversion or the lookup throws.
 */
#include "cvkit/columns/cv_list_number_columns.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/reference/cv_agencies_cache.h"
#include "cvkit/reference/cv_employees_cache.h"
#include "cvkit/reference/cv_k9s_cache.h"
#include "cvkit/reference/cv_offenses_cache.h"
#include "cvkit/reference/cv_table_numbers.h"
#include "cvkit/reference/cv_user_groups_cache.h"

namespace cvkit {

// Whatever table number the caller passes is ignored; ListNumber() goes to the base Initialize
// instead. TableNumber() therefore always reports the list, and a global default is taken as a
// number.
void ListNumberColumn::Initialize(const std::string& sName, bool bIsPrimaryKey, bool bRequired,
                                  int16_t, int16_t nMaxLength,
                                  const std::string& sGlobalDefaultAttr,
                                  const std::string& sDisplayFormat,
                                  const std::string& sDescription) {
  TypedColumn::Initialize(sName, bIsPrimaryKey, bRequired, ListNumber(), nMaxLength,
                          sGlobalDefaultAttr, sDisplayFormat, sDescription);
}

int16_t cvEmployeeNo::ListNumber() const { return cvTblEmployeesList; }
int32_t cvEmployeeNo::InvalidValueCode() const { return cvInvalidLongValue; }
bool cvEmployeeNo::CheckValue(const Variant& candidate) {
  // The id returned is discarded; CheckValue returns true unless CLng or GetId throws.
  ThreadEmployeesCache()->GetId(Variant(CLng(candidate)));
  return true;
}
Variant cvEmployeeNo::ToStorage(const Variant& candidate) { return Variant(CLng(candidate)); }

int16_t cvOffenseNo::ListNumber() const { return cvTblOffensesList; }
int32_t cvOffenseNo::InvalidValueCode() const { return cvInvalidIntegerValue; }
bool cvOffenseNo::CheckValue(const Variant& candidate) {
  // Offense numbers are 16-bit, so a value beyond 32767 fails in CInt before any lookup.
  ThreadOffensesCache()->GetId(Variant(CInt(candidate)));
  return true;
}
Variant cvOffenseNo::ToStorage(const Variant& candidate) { return Variant(CInt(candidate)); }

int16_t cvAgencyNo::ListNumber() const { return cvTblAgenciesList; }
int32_t cvAgencyNo::InvalidValueCode() const { return cvInvalidIntegerValue; }
bool cvAgencyNo::CheckValue(const Variant& candidate) {
  ThreadAgenciesCache()->GetId(Variant(CInt(candidate)));
  return true;
}
Variant cvAgencyNo::ToStorage(const Variant& candidate) { return Variant(CInt(candidate)); }

int16_t cvK9No::ListNumber() const { return cvTblK9sList; }
int32_t cvK9No::InvalidValueCode() const { return cvInvalidLongValue; }
bool cvK9No::CheckValue(const Variant& candidate) {
  ThreadK9sCache()->GetId(Variant(CLng(candidate)));
  return true;
}
Variant cvK9No::ToStorage(const Variant& candidate) { return Variant(CLng(candidate)); }

int16_t cvK9HandlerNo::ListNumber() const { return cvTblK9HandlersList; }
int32_t cvK9HandlerNo::InvalidValueCode() const { return cvInvalidLongValue; }
bool cvK9HandlerNo::CheckValue(const Variant& candidate) {
  // Handlers are looked up in the employees cache, since a handler number is an employee number.
  ThreadEmployeesCache()->GetId(Variant(CLng(candidate)));
  return true;
}
Variant cvK9HandlerNo::ToStorage(const Variant& candidate) { return Variant(CLng(candidate)); }

int16_t cvUserGroupNo::ListNumber() const { return cvTblUserGroupList; }
int32_t cvUserGroupNo::InvalidValueCode() const { return cvInvalidIntegerValue; }
bool cvUserGroupNo::CheckValue(const Variant& candidate) {
  // User groups are looked up through GetName rather than GetId; again only a throw rejects the
  // value.
  ThreadUserGroupsCache()->GetName(Variant(CInt(candidate)));
  return true;
}
Variant cvUserGroupNo::ToStorage(const Variant& candidate) { return Variant(CInt(candidate)); }

// Each column is registered under cvColumn only, so these columns are created and used through the
// plain column contract.
CVKIT_REGISTER_CLASS(cvEmployeeNo, "CVKit.cvEmployeeNo", "cvColumn");
CVKIT_REGISTER_CLASS(cvOffenseNo, "CVKit.cvOffenseNo", "cvColumn");
CVKIT_REGISTER_CLASS(cvAgencyNo, "CVKit.cvAgencyNo", "cvColumn");
CVKIT_REGISTER_CLASS(cvK9No, "CVKit.cvK9No", "cvColumn");
CVKIT_REGISTER_CLASS(cvK9HandlerNo, "CVKit.cvK9HandlerNo", "cvColumn");
CVKIT_REGISTER_CLASS(cvUserGroupNo, "CVKit.cvUserGroupNo", "cvColumn");

}  // namespace cvkit
