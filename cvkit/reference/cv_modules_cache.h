#pragma once
// Typed access to the modules of the product (incidents, citations, personnel, ...), by
// module number or key.
//
//   auto modules = ThreadModulesCache();
//   modules->GetKey(Variant(4));                  // "Incident"
//   modules->GetModuleName(Variant("Incident"));  // "Incidents"; "" for an unknown key
//
// Holds nothing; the thread's master-list cache keeps the modules document after its first
// read. Failures of that read reach the caller as cvAbort, already logged.

#include <memory>
#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class XmlDocument;

class cvModulesCache : public virtual Object {
 public:
  cvModulesCache() = default;

  // The modules: one "Module" row per module, read once and then held until a refresh.
  // Throws cvAbort when the server fails.
  std::shared_ptr<XmlDocument> GetList();

  // The module's display name (ModuleName) by number; "" for a Null number, an unknown
  // module or a missing field.
  std::string GetName(const Variant& lNo);
  // The module's key (ModuleKey) by number; "" as GetName.
  std::string GetKey(const Variant& lNo);
  // The module's display name by key; "" for a Null key, an unknown key or a missing field.
  std::string GetModuleName(const Variant& vKey);
};

// The thread's modules cache, created by start-up. Throws Error 91 when start-up could not
// create it.
std::shared_ptr<cvModulesCache> ThreadModulesCache();

}  // namespace cvkit
