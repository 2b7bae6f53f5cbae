#pragma once
// The server component's list of carriers, as a master-list document (one child element of
// the document element per row).
//
//   auto carriers = cvkit::CreateComponent<cvkit::CarrierListService>()->GetCarriers();
//
// There is no shipped default; the server component implements it.

#include <memory>

#include "cvkit/automation/object.h"

namespace cvkit {

class XmlDocument;

class CarrierListService : public virtual Object {
 public:
  // The carriers. Never nullptr; errors of the service pass up unchanged.
  virtual std::shared_ptr<XmlDocument> GetCarriers() = 0;
};

}  // namespace cvkit
