#pragma once
// An error log that keeps every call in memory, for tests that check what was logged (and
// that it was logged once).
//
//   auto log = std::make_shared<cvkit::RecordingErrorLog>();
//   cvkit::ScopedComponent<cvkit::ErrorLog> useLog(log);
//   cvkit::ResetThreadState();
//   ... run the operation ...
//   ASSERT_EQ(log->Entries().size(), 1u);
//   EXPECT_EQ(log->Entries()[0].procedure, "LoadInstallOptions");
//
// Safe to share between threads: every member locks.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cvkit/external/error_log.h"

namespace cvkit {

class RecordingErrorLog : public ErrorLog {
 public:
  // One LogError call: the error's number, description and source, and the handler's texts.
  struct Entry {
    int32_t number = 0;
    std::string source;
    std::string procedure;
    std::string detail;
    std::string description;
    std::string errorSource;
  };

  // One Open call with its arguments (the two by-reference ones as they came in).
  struct OpenCall {
    std::string directory;
    std::string logName;
    bool createDirectory = false;
    int32_t maxFileSize = 0;
    int32_t maxFiles = 0;
    bool flushEachEntry = false;
    std::string filePath;
    bool opened = false;
  };

  // Records the call. Throws the error set by FailOpenWith, if any; otherwise sets
  // `filePath` to "memory:" + logName and `opened` to true, and returns Empty.
  Variant Open(const std::string& directory, const std::string& logName, bool createDirectory,
               int32_t maxFileSize, int32_t maxFiles, bool flushEachEntry, std::string& filePath,
               bool& opened) override;

  // Records the entry.
  void LogError(const Error& err, const std::string& source, const std::string& procedure,
                const std::string& detail) override;

  // Every LogError call so far, in order (a copy).
  std::vector<Entry> Entries() const;
  // Every Open call so far, in order (a copy).
  std::vector<OpenCall> OpenCalls() const;
  int OpenCount() const;

  // Makes every later Open throw `error`; nullopt makes Open succeed again.
  void FailOpenWith(std::optional<Error> error);

  // Forgets the recorded calls.
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  std::vector<OpenCall> openCalls_;
  std::optional<Error> openError_;
};

}  // namespace cvkit
