/*
 * Hands the module key straight to the thread's master-list cache, which fetches and filters the
 * definitions; this class keeps nothing between calls.
 */
#include "cvkit/reference/cv_report_defs_cache.h"

#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {

CVKIT_REGISTER_CLASS(cvReportDefsCache, "CVKit.cvReportDefsCache");

std::shared_ptr<XmlDocument> cvReportDefsCache::GetReportDefs(const std::string& sModKey) {
  return ThreadMasterListCache()->GetReportDefs(sModKey);
}

}  // namespace cvkit
