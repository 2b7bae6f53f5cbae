#pragma once
// How far a report is protected, and so which users may print it: a user may print a report
// whose level is at or below the user's own report level.
//
//   auto info = Singletons::CorvaneCore()->SystemInfo();
//   info->GetReportProtectionLevel("Incident", 1, 2) == rptGeneral;

#include <cstdint>

namespace cvkit {

enum cvReportProtectionLevels : int32_t {
  rptNoAccess = -1,
  rptOpen = 0,
  rptGeneral = 1,
  rptSecured = 2,
};

}  // namespace cvkit
