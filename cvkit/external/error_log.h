#pragma once
// The product's error log: where every handled failure is written once (see the error
// convention in cvkit/core/error_convention.h). The library opens it once per thread at
// start-up and then only appends entries.
//
//   auto log = cvkit::CreateComponent<cvkit::ErrorLog>();
//   std::string path;
//   bool opened = true;
//   log->Open("", "CVCOMLog", true, 0, 0, true, path, opened);
//   log->LogError(err, "cvKit: cvSystemInfo", "LoadInstallOptions", " Line = 2 >> ...");
//
// The shipped default (FileErrorLog) writes a rotating file through spdlog.

#include <cstdint>
#include <string>

#include "cvkit/automation/error.h"
#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class ErrorLog : public virtual Object {
 public:
  // Opens the log named `logName` (the library uses "CVCOMLog") for the entries that
  // follow.
  //  - `directory`: where the log lives; "" chooses the implementation's default place.
  //  - `createDirectory`: create the directory when it is missing.
  //  - `maxFileSize`: bytes a log file may grow to before it rotates; 0 for the default.
  //  - `maxFiles`: rotated files kept beside the current one; 0 for the default.
  //  - `flushEachEntry`: write every entry through to the file at once.
  //  - `filePath` receives the path of the log file; `opened` receives whether the log is
  //    open (both by reference, as the library passes them).
  // The result carries nothing the library uses (callers ignore it). Throws when the log
  // cannot be opened; start-up then fails.
  virtual Variant Open(const std::string& directory, const std::string& logName,
                       bool createDirectory, int32_t maxFileSize, int32_t maxFiles,
                       bool flushEachEntry, std::string& filePath, bool& opened) = 0;

  // Writes one entry for `err` (its number, source and description) with the handler's
  // `source` ("cvKit: " + class name), `procedure` and `detail` texts. An entry written
  // before Open goes to the default log "CVCOMLog". Must not throw: a failure to write is
  // swallowed, since the caller is already handling an error.
  virtual void LogError(const Error& err, const std::string& source, const std::string& procedure,
                        const std::string& detail) = 0;
};

}  // namespace cvkit
