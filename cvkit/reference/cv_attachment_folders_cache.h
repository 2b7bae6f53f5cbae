#pragma once
// Typed access to the attachment folders, by folder number.
//
//   auto folders = ThreadAttachmentFoldersCache();
//   folders->GetName(Variant(2));   // "Photos"
//   folders->GetPath(Variant(2));   // "\\records\attachments\photos"; "" for an unknown folder
//
// Holds nothing; the thread's master-list cache reads the folders from the server on each
// call. Failures of that read reach the caller as cvAbort, already logged.

#include <memory>
#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class XmlDocument;

class cvAttachmentFoldersCache : public virtual Object {
 public:
  cvAttachmentFoldersCache() = default;

  // The attachment folders, fresh from the server: one "AttachmentFolder" row per folder.
  // Throws cvAbort when the server fails.
  std::shared_ptr<XmlDocument> GetList();

  // The folder's name (FolderName); "" for a Null number, an unknown folder or a missing
  // field.
  std::string GetName(const Variant& lNo);
  // The folder's path (Path); "" as GetName.
  std::string GetPath(const Variant& lNo);
};

// The thread's attachment-folders cache, created by start-up. Throws Error 91 when start-up
// could not create it.
std::shared_ptr<cvAttachmentFoldersCache> ThreadAttachmentFoldersCache();

}  // namespace cvkit
