#pragma once
// The server side's record of accidents kept from before the present accident module.
//
//   auto history = cvkit::CreateComponent<cvkit::AccidentHistoryService>();
//   if (history->OldAccidentsExist()) { /* offer the old accident reports */ }
//
// The library creates one per question. The shipped default is NoAccidentHistory (an
// installation without old accidents); a server component that keeps them installs its own.
// Errors of the service reach the caller unchanged.

#include "cvkit/automation/object.h"

namespace cvkit {

class AccidentHistoryService : public virtual Object {
 public:
  // True when the database holds accidents of the old accident module.
  virtual bool OldAccidentsExist() = 0;
};

}  // namespace cvkit
