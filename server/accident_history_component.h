#pragma once
// The server component's AccidentHistoryService (cvkit/external/accident_history_service.h):
// whether the database holds accidents of the old accident module (the OldAccident table).
//
//   cvkit::server::AccidentHistoryComponent history(location);
//   history.OldAccidentsExist();   // false for an installation that began with the present module
//
// Threads: an instance belongs to the thread that created it, and works on that thread's
// connection. Errors of the database pass up unchanged.

#include <string>

#include "cvkit/external/accident_history_service.h"

namespace cvkit::server {

class AccidentHistoryComponent : public AccidentHistoryService {
 public:
  // Works on the database at `location` (connection.h).
  explicit AccidentHistoryComponent(std::string location);

  // True when the OldAccident table holds at least one row.
  bool OldAccidentsExist() override;

 private:
  std::string location_;
};

}  // namespace cvkit::server
