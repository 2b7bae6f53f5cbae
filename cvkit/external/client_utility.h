#pragma once
// The product's client utility: what kind of host application is running, new XML documents
// and the blank test of the product's forms.
//
//   auto client = cvkit::CreateComponent<cvkit::ClientUtility>();
//   if (client->IsMobileFieldClient()) { /* sessions of the mobile field client */ }
//   auto document = client->NewDocument();        // empty, loads synchronously
//   client->IsBlank(Variant::Null());             // true
//
// The library keeps one per thread. The shipped default is DesktopClientUtility, which
// answers as the desktop records client; the mobile field client installs its own.

#include <memory>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class XmlDocument;

class ClientUtility : public virtual Object {
 public:
  // True when this process is the mobile field client.
  virtual bool IsMobileFieldClient() = 0;

  // A new, empty XML document (no document element), owned by the caller.
  virtual std::shared_ptr<XmlDocument> NewDocument() = 0;

  // True when `value` holds nothing a user entered: Empty, Null, or a text of blanks only.
  virtual bool IsBlank(const Variant& value) = 0;
};

}  // namespace cvkit
