/*
 * Every member of cvTablesCache passes its table number and value, or code, straight to the
 * thread's master-list cache and returns that cache's answer. Fetching, memoising and logging all
 * happen there, and instances keep no state of their own. ThreadTablesCache returns the instance
 * that start-up stored in the thread state.
 */
#include "cvkit/reference/cv_tables_cache.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/core/library_state.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {

CVKIT_REGISTER_CLASS(cvTablesCache, "CVKit.cvTablesCache");

std::shared_ptr<XmlDocument> cvTablesCache::GetTable(int16_t nTableNo) {
  return ThreadMasterListCache()->GetTable(nTableNo);
}

std::shared_ptr<XmlDocument> cvTablesCache::GetTables() {
  return ThreadMasterListCache()->GetTables();
}

Variant cvTablesCache::GetCode(int16_t nTableNo, const Variant& vNo) {
  return ThreadMasterListCache()->GetCodeForNo(nTableNo, vNo);
}

Variant cvTablesCache::GetDesc(int16_t nTableNo, const Variant& vNo) {
  return ThreadMasterListCache()->GetDescForNo(nTableNo, vNo);
}

// The names differ from the master-list members: GetGlobalValue asks GetGlobalStdValueForNo, and
// GetStdValue asks GetStdValueCodeForNo.
Variant cvTablesCache::GetGlobalValue(int16_t nTableNo, const Variant& vNo) {
  return ThreadMasterListCache()->GetGlobalStdValueForNo(nTableNo, vNo);
}

Variant cvTablesCache::GetStdValue(int16_t nTableNo, const Variant& vNo) {
  return ThreadMasterListCache()->GetStdValueCodeForNo(nTableNo, vNo);
}

Variant cvTablesCache::GetSubCode(int16_t nTableNo, const Variant& vNo) {
  return ThreadMasterListCache()->GetSubCodeForNo(nTableNo, vNo);
}

// This is the only member that converts the answer. The flag Variant goes through CBool, so a
// conversion error reaches the caller in place of a value.
bool cvTablesCache::CodeIsActive(int16_t nTableNo, const Variant& vNo) {
  return CBool(ThreadMasterListCache()->GetCodeActiveFlagForNo(nTableNo, vNo));
}

int32_t cvTablesCache::GetValueNoForCode(int16_t nTableNo, const std::string& sCode) {
  return ThreadMasterListCache()->GetValueNoForCode(nTableNo, sCode);
}

int32_t cvTablesCache::GetValueNoForSubCode(int16_t nTableNo, const std::string& sSubCode) {
  return ThreadMasterListCache()->GetValueNoForSubCode(nTableNo, sSubCode);
}

Variant cvTablesCache::GetIBRSubCode(int16_t nTableNo, const Variant& vNo) {
  return ThreadMasterListCache()->GetIBRSubCodeForNo(nTableNo, vNo);
}

// RequireObject turns a tablesCache missing from the thread state into an error, rather than
// handing back a null pointer.
std::shared_ptr<cvTablesCache> ThreadTablesCache() {
  return RequireObject(ThreadState().tablesCache);
}

}  // namespace cvkit
