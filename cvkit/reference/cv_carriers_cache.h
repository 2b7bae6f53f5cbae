#pragma once
// The list of carriers, as the server component gives it.
//
//   auto carriers = std::make_shared<cvCarriersCache>()->GetList();
//
// Holds nothing; the thread's master-list cache does the work.

#include <memory>

#include "cvkit/automation/object.h"

namespace cvkit {

class XmlDocument;

class cvCarriersCache : public virtual Object {
 public:
  cvCarriersCache() = default;

  // The carriers, fresh from the server. Throws cvAbort when the server fails.
  std::shared_ptr<XmlDocument> GetList();
};

}  // namespace cvkit
