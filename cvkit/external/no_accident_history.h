#pragma once
// The shipped accident history: an installation that holds no old accidents.
//
//   cvkit::NoAccidentHistory().OldAccidentsExist();   // false

#include "cvkit/external/accident_history_service.h"

namespace cvkit {

class NoAccidentHistory : public AccidentHistoryService {
 public:
  // Always false.
  bool OldAccidentsExist() override;
};

}  // namespace cvkit
