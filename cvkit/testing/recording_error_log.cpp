/*
 * Keeps Open calls and LogError entries in two lists under one mutex. Entries and OpenCalls return
 * copies, and Clear empties both lists but keeps any failure set by FailOpenWith.
 */
#include "cvkit/testing/recording_error_log.h"

namespace cvkit {

Variant RecordingErrorLog::Open(const std::string& directory, const std::string& logName,
                                bool createDirectory, int32_t maxFileSize, int32_t maxFiles,
                                bool flushEachEntry, std::string& filePath, bool& opened) {
  std::lock_guard lock(mutex_);
  // Recorded before anything changes, so filePath and opened are kept as the caller passed them,
  // and a failing Open is still counted.
  openCalls_.push_back({directory, logName, createDirectory, maxFileSize, maxFiles, flushEachEntry,
                        filePath, opened});
  if (openError_) {
    // Only opened is reset; filePath is left as passed.
    opened = false;
    throw *openError_;
  }
  filePath = "memory:" + logName;
  opened = true;
  return Variant();
}

void RecordingErrorLog::LogError(const Error& err, const std::string& source,
                                 const std::string& procedure, const std::string& detail) {
  std::lock_guard lock(mutex_);
  // Number, description and source come from the error itself; the other three texts are the
  // handler's arguments.
  entries_.push_back({err.Number(), source, procedure, detail, err.Description(), err.Source()});
}

std::vector<RecordingErrorLog::Entry> RecordingErrorLog::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<RecordingErrorLog::OpenCall> RecordingErrorLog::OpenCalls() const {
  std::lock_guard lock(mutex_);
  return openCalls_;
}

int RecordingErrorLog::OpenCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(openCalls_.size());
}

void RecordingErrorLog::FailOpenWith(std::optional<Error> error) {
  std::lock_guard lock(mutex_);
  openError_ = std::move(error);
}

void RecordingErrorLog::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  openCalls_.clear();
}

}  // namespace cvkit
