#pragma once
// Where the running application lives and where it keeps its temporary files.
//
//   auto app = cvkit::CreateComponent<cvkit::ApplicationInfo>();
//   app->AppPath();          // "/opt/corvane/bin"
//   app->TempFilesRoot();    // "/tmp/cvkit": each user's temporary folder goes below it
//
// The library keeps one per thread. The shipped default is ProcessApplicationInfo.

#include <string>

#include "cvkit/automation/object.h"

namespace cvkit {

class ApplicationInfo : public virtual Object {
 public:
  // The folder of the running application, without a trailing separator.
  virtual std::string AppPath() = 0;

  // The folder under which each user's temporary-files folder is made. It need not exist
  // yet: the library creates it when it is first needed.
  virtual std::string TempFilesRoot() = 0;
};

}  // namespace cvkit
