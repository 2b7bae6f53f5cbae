/*
 * Police-dog lookups by K9 number, forwarded to the thread's master-list cache, which re-reads the
 * dog list each call. K9IsActive compares the dog's status text with a setting read fresh from the
 * K9 module's configuration on each call. Any failure in it is rethrown as one error whose
 * description carries the step reached.
 */
#include "cvkit/reference/cv_k9s_cache.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/core/singletons.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {

CVKIT_REGISTER_CLASS(cvK9sCache, "CVKit.cvK9sCache");

std::shared_ptr<XmlDocument> cvK9sCache::GetList() { return ThreadMasterListCache()->GetK9s(); }

std::string cvK9sCache::GetId(const Variant& lNo) {
  return ThreadMasterListCache()->GetK9IdForNo(lNo);
}

std::string cvK9sCache::GetName(const Variant& lNo) {
  return ThreadMasterListCache()->GetK9NameForNo(lNo);
}

std::string cvK9sCache::GetStatus(const Variant& lNo) {
  return ThreadMasterListCache()->GetK9StatusForNo(lNo);
}

bool cvK9sCache::K9IsActive(const Variant& lNo) {
  int step = 0;
  try {
    step = 1;
    // The setting is read on every call, so a change in configuration takes effect without a
    // refresh.
    const std::string active =
        Singletons::CorvaneCore()->SystemInfo()->GetDefaultValue("K9", "Active Status Value");
    step = 2;
    // An installation that has not configured an active status keeps every dog selectable.
    if (!IsNumeric(Variant(active))) return true;
    step = 3;
    // This is an exact text comparison: a status "3" against a setting "03" is false. An unknown
    // dog gives "", which never equals a numeric setting.
    return ThreadMasterListCache()->GetK9StatusForNo(lNo) == active;
  } catch (...) {
    // The current error is captured first, so its description can go into the new error's text.
    const Error error = CurrentError();
    throw Error(RuntimeErrorNumber(kInvalidProcedureCall), LogSource("cvK9sCache"),
                "cvKIsCache.K9IsActive (" + std::to_string(step) + "): " + error.Description());
  }
}

// There is nothing to drop, since no state is kept here.
void cvK9sCache::Refresh() {}

std::shared_ptr<cvK9sCache> ThreadK9sCache() {
  return RequireObject(ThreadState().k9sCache);
}

}  // namespace cvkit
