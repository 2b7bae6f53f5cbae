#pragma once
// Typed access to the police dogs, by K9 number.
//
//   auto dogs = ThreadK9sCache();
//   dogs->GetName(Variant(2));      // "Rex"; "" for an unknown dog
//   dogs->K9IsActive(Variant(2));   // whether its status is the configured active status
//
// Holds nothing; the thread's master-list cache reads the dogs from the server on each call.
// Failures of that read reach the caller as cvAbort, already logged.

#include <memory>
#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class XmlDocument;

class cvK9sCache : public virtual Object {
 public:
  cvK9sCache() = default;

  // The dogs, fresh from the server: one "K9" row per dog. Throws cvAbort when the server
  // fails.
  std::shared_ptr<XmlDocument> GetList();

  // The dog's id (K9Id); "" for a Null number, an unknown dog or a missing field.
  std::string GetId(const Variant& lNo);
  // The dog's name (Name); "" as GetId.
  std::string GetName(const Variant& lNo);
  // The dog's current status number (CurrStatusNo), as text; "" as GetId.
  std::string GetStatus(const Variant& lNo);

  // Whether the dog's status equals, as exact text, the K9 module's configured default
  // "Active Status Value". Every dog counts as active while that setting is not numeric
  // (for example empty). Any failure, the configuration's included, is raised as the
  // invalid-argument error (the run-time context's number for code 5) with the description
  // "cvKIsCache.K9IsActive (" + step + "): " + the failure's description.
  bool K9IsActive(const Variant& lNo);

  // Does nothing: the dogs are read fresh on every call.
  void Refresh();
};

// The thread's K9s cache, created by start-up. Throws Error 91 when start-up could not
// create it.
std::shared_ptr<cvK9sCache> ThreadK9sCache();

}  // namespace cvkit
