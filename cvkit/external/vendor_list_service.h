#pragma once
// The server component's list of vendors, as a master-list document (one child element of
// the document element per row).
//
//   auto vendors = cvkit::CreateComponent<cvkit::VendorListService>()->GetVendors();
//
// There is no shipped default; the server component implements it.

#include <memory>

#include "cvkit/automation/object.h"

namespace cvkit {

class XmlDocument;

class VendorListService : public virtual Object {
 public:
  // The vendors. Never nullptr; errors of the service pass up unchanged.
  virtual std::shared_ptr<XmlDocument> GetVendors() = 0;
};

}  // namespace cvkit
