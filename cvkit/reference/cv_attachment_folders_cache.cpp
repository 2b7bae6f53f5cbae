/*
 * Folder name and path lookups by folder number, each forwarded to the thread's master-list cache.
 * That cache re-reads the folder list on every call and gives "" for a Null number, an unknown
 * folder or a missing field.
 */
#include "cvkit/reference/cv_attachment_folders_cache.h"

#include "cvkit/automation/error.h"
#include "cvkit/core/library_state.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {

CVKIT_REGISTER_CLASS(cvAttachmentFoldersCache, "CVKit.cvAttachmentFoldersCache");

std::shared_ptr<XmlDocument> cvAttachmentFoldersCache::GetList() {
  return ThreadMasterListCache()->GetAttachmentFolders();
}

std::string cvAttachmentFoldersCache::GetName(const Variant& lNo) {
  return ThreadMasterListCache()->GetAttachmentFolderNameForNo(lNo);
}

std::string cvAttachmentFoldersCache::GetPath(const Variant& lNo) {
  return ThreadMasterListCache()->GetAttachmentFolderPathForNo(lNo);
}

// Comes from this thread's state, as set at start-up.
std::shared_ptr<cvAttachmentFoldersCache> ThreadAttachmentFoldersCache() {
  return RequireObject(ThreadState().attachmentFoldersCache);
}

}  // namespace cvkit
