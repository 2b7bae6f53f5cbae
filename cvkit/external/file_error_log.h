#pragma once
// The shipped error log: one line per entry in a rotating file "<directory>/<log name>.log"
// (the library's log is "CVCOMLog.log"), written through spdlog.
//
//   auto log = std::make_shared<cvkit::FileErrorLog>();
//   std::string path;
//   bool opened = true;
//   log->Open("", "CVCOMLog", true, 0, 0, true, path, opened);  // path: .../CVCOMLog.log
//   log->LogError(err, "cvKit: cvColumns", "Item", " Line = 2 >> Subscript out of range");
//   // 2024-05-01 10:20:30.125 [pid 41 thread 42] Number: 0x00000009 | Source: cvKit:
//   //   cvColumns | Procedure: Item | Detail:  Line = 2 >> ... | Description: ... |
//   //   Error source: CVKit                                          (all on one line)
//
// The directory Open is given "" for is DefaultDirectory(). Line breaks inside the texts
// are written as "\r" and "\n", so each entry stays on one line.
//
// Threads: each thread holds its own FileErrorLog, but every instance opened on the same
// file shares one process-wide logger (created once, under a lock), and entries from
// several threads never interleave within a line. The rotation settings of the first Open
// of a file hold while any instance keeps it open.

#include <filesystem>
#include <memory>
#include <string>

#include "cvkit/external/error_log.h"

namespace spdlog {
class logger;
}

namespace cvkit {

class FileErrorLog : public ErrorLog {
 public:
  FileErrorLog();
  ~FileErrorLog() override;

  // Opens "<directory>/<logName>.log" (see ErrorLog::Open for the arguments; the defaults
  // are 5 MiB per file and 5 rotated files). Fills `filePath`, sets `opened` and returns
  // Empty. Throws Error 5 for a log name that is empty or holds a path separator, and
  // Error 75 (path/file access error) when the directory is missing and may not be created
  // or the file cannot be opened; `opened` is then false.
  Variant Open(const std::string& directory, const std::string& logName, bool createDirectory,
               int32_t maxFileSize, int32_t maxFiles, bool flushEachEntry, std::string& filePath,
               bool& opened) override;

  // Appends one line. Before Open, opens the default log "CVCOMLog" first. A failure to
  // write goes to standard error instead; nothing is thrown.
  void LogError(const Error& err, const std::string& source, const std::string& procedure,
                const std::string& detail) override;

  // Where logs go when Open is given no directory: $CVKIT_LOG_DIR when set, else
  // $XDG_STATE_HOME/cvkit, else ~/.local/state/cvkit, else <temp>/cvkit.
  static std::filesystem::path DefaultDirectory();

 private:
  std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace cvkit
