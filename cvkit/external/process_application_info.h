#pragma once
// The shipped application information, from the running process: the executable's folder,
// and "cvkit" in the system's temporary folder ($TMPDIR, else /tmp).
//
//   cvkit::ProcessApplicationInfo app;
//   app.AppPath();         // "/usr/bin" when the installed cvkit command runs
//   app.TempFilesRoot();   // "/tmp/cvkit"

#include <string>

#include "cvkit/external/application_info.h"

namespace cvkit {

class ProcessApplicationInfo : public ApplicationInfo {
 public:
  // The folder of /proc/self/exe; "" when it cannot be read.
  std::string AppPath() override;
  // The system's temporary folder + "/cvkit". Throws Error 75 (path/file access error) when
  // the system names no usable temporary folder.
  std::string TempFilesRoot() override;
};

}  // namespace cvkit
