/*
 * Lists the storage locations and clears their cached section, both through the thread's
 * master-list cache. Refresh names the "StorageLocations" section so that the next GetList reads
 * fresh rows.
 */
#include "cvkit/reference/cv_storage_locations_cache.h"

#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {

CVKIT_REGISTER_CLASS(cvStorageLocationsCache, "CVKit.cvStorageLocationsCache");

std::shared_ptr<XmlDocument> cvStorageLocationsCache::GetList() {
  return ThreadMasterListCache()->GetStorageLocations();
}

Variant cvStorageLocationsCache::Refresh() {
  ThreadMasterListCache()->InvalidateCacheSection("StorageLocations");
  return Variant::Empty();
}

}  // namespace cvkit
