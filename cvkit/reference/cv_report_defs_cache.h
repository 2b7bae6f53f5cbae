#pragma once
// The report definitions a module offers, filtered for the home agency's state.
//
//   auto reports = std::make_shared<cvReportDefsCache>();
//   auto defs = reports->GetReportDefs("Incident");
//   // state reports of other states are left out; the fingerprint card only when the state's
//   // report class is installed
//
// Holds nothing; the thread's master-list cache does the work.

#include <memory>
#include <string>

#include "cvkit/automation/object.h"

namespace cvkit {

class XmlDocument;

class cvReportDefsCache : public virtual Object {
 public:
  cvReportDefsCache() = default;

  // The report definitions of module `sModKey`, fresh from the server, keeping only the
  // state-specific reports of the home agency's state. Throws cvAbort when the server or
  // the filter fails.
  std::shared_ptr<XmlDocument> GetReportDefs(const std::string& sModKey);
};

}  // namespace cvkit
