/*
 * Answers questions about modules by number or by key by passing each call on to the thread's
 * master-list cache, which holds the modules document. The class keeps no state of its own, so
 * every instance gives the same answers.
 */
#include "cvkit/reference/cv_modules_cache.h"

#include "cvkit/automation/error.h"
#include "cvkit/core/library_state.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {

CVKIT_REGISTER_CLASS(cvModulesCache, "CVKit.cvModulesCache");

std::shared_ptr<XmlDocument> cvModulesCache::GetList() {
  return ThreadMasterListCache()->GetModules();
}

std::string cvModulesCache::GetName(const Variant& lNo) {
  return ThreadMasterListCache()->GetModuleNameForNo(lNo);
}

std::string cvModulesCache::GetKey(const Variant& lNo) {
  return ThreadMasterListCache()->GetModuleKeyForNo(lNo);
}

std::string cvModulesCache::GetModuleName(const Variant& vKey) {
  return ThreadMasterListCache()->GetModuleNameForKey(vKey);
}

std::shared_ptr<cvModulesCache> ThreadModulesCache() {
  return RequireObject(ThreadState().modulesCache);
}

}  // namespace cvkit
