#pragma once
// The list of vendors, as the server component gives it.
//
//   auto vendors = std::make_shared<cvVendorsCache>()->GetList();
//
// Holds nothing; the thread's master-list cache does the work.

#include <memory>

#include "cvkit/automation/object.h"

namespace cvkit {

class XmlDocument;

class cvVendorsCache : public virtual Object {
 public:
  cvVendorsCache() = default;

  // The vendors, fresh from the server. Throws cvAbort when the server fails.
  std::shared_ptr<XmlDocument> GetList();
};

}  // namespace cvkit
