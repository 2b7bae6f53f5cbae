#pragma once
// The property storage locations, as the server component gives them.
//
//   auto storage = std::make_shared<cvStorageLocationsCache>();
//   storage->GetList();    // may be the server's cached copy
//   storage->Refresh();    // after editing locations: the next GetList reads fresh rows
//
// Holds nothing; the thread's master-list cache does the work.

#include <memory>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class XmlDocument;

class cvStorageLocationsCache : public virtual Object {
 public:
  cvStorageLocationsCache() = default;

  // The storage locations from the server. Throws cvAbort when the server fails.
  std::shared_ptr<XmlDocument> GetList();

  // Makes the server read the storage locations afresh on the next GetList. Returns Empty.
  // The server's errors pass through unchanged.
  Variant Refresh();
};

}  // namespace cvkit
