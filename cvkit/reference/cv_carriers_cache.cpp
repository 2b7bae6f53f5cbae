/*
 * Returns the carrier list that the thread's master-list cache fetches from the carrier service on
 * each call.
 */
#include "cvkit/reference/cv_carriers_cache.h"

#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {

CVKIT_REGISTER_CLASS(cvCarriersCache, "CVKit.cvCarriersCache");

std::shared_ptr<XmlDocument> cvCarriersCache::GetList() {
  return ThreadMasterListCache()->GetCarriers();
}

}  // namespace cvkit
