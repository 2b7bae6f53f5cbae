/*
 * Hands out the vendor list by forwarding to the thread's master-list cache, and registers the
 * class so it can be created by name.
 */
#include "cvkit/reference/cv_vendors_cache.h"

#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {

CVKIT_REGISTER_CLASS(cvVendorsCache, "CVKit.cvVendorsCache");

std::shared_ptr<XmlDocument> cvVendorsCache::GetList() {
  return ThreadMasterListCache()->GetVendors();
}

}  // namespace cvkit
