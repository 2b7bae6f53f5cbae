/*
 * Writes handled errors to a size-rotated text file through spdlog. Open checks the name, resolves
 * the folder from the argument or the environment, creates or checks it, and takes the
 * process-wide logger for that file, so every FileErrorLog on one path writes through one sink.
 * LogError writes one escaped line per error, opening the default log first when Open was never
 * called.
 */
#include "cvkit/external/file_error_log.h"

#include <fmt/format.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace cvkit {
namespace {

constexpr int32_t kPathFileAccessError = 75;
constexpr const char* kDefaultLogName = "CVCOMLog";
// 5 MiB (5,242,880 bytes) and 5 files, used when Open gets a size or count of zero or less.
constexpr std::size_t kDefaultMaxFileSize = 5 * 1024 * 1024;
constexpr std::size_t kDefaultMaxFiles = 5;

// One logger per log file for the whole process: every thread's error log that opens the
// same file writes through it, so the rotating sink's lock keeps lines whole. Held weakly,
// so a file closes once no error log uses it.
struct SharedLoggers {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<spdlog::logger>> byPath;
};

SharedLoggers& Loggers() {
  static SharedLoggers loggers;
  return loggers;
}

std::shared_ptr<spdlog::logger> SharedLogger(const std::filesystem::path& file,
                                             const std::string& logName, std::size_t maxFileSize,
                                             std::size_t maxFiles, bool flushEachEntry) {
  SharedLoggers& loggers = Loggers();
  // Lookup and creation run under the mutex, so two threads opening one path get the same logger;
  // the first opener's size, count and flush choice stay for later ones.
  std::lock_guard lock(loggers.mutex);
  // operator[] adds an empty slot for a new path; lock() is null for it and for a logger every
  // owner has released, and a new one is built.
  std::weak_ptr<spdlog::logger>& slot = loggers.byPath[file.string()];
  if (auto existing = slot.lock()) return existing;
  auto sink =
      std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), maxFileSize, maxFiles);
  auto logger = std::make_shared<spdlog::logger>(logName, std::move(sink));
  logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [pid %P thread %t] %v");
  logger->set_level(spdlog::level::trace);
  // trace flushes every entry; off never flushes on its own, leaving writes to spdlog's buffering.
  logger->flush_on(flushEachEntry ? spdlog::level::trace : spdlog::level::off);
  slot = logger;
  return logger;
}

// Escapes CR and LF so an entry stays on one line: a CR LF pair becomes the four characters \r\n.
std::string OneLine(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c == '\r')
      result += "\\r";
    else if (c == '\n')
      result += "\\n";
    else
      result += c;
  }
  return result;
}

std::string EntryText(const Error& err, const std::string& source, const std::string& procedure,
                      const std::string& detail) {
  // The number is cast to unsigned, so a negative number prints as its 32-bit pattern; 5 prints as
  // 0x00000005.
  return fmt::format(
      "Number: 0x{:08X} | Source: {} | Procedure: {} | Detail: {} | Description: {} | "
      "Error source: {}",
      static_cast<uint32_t>(err.Number()), OneLine(source), OneLine(procedure), OneLine(detail),
      OneLine(err.Description()), OneLine(err.Source()));
}

std::filesystem::path FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

}  // namespace

FileErrorLog::FileErrorLog() = default;
FileErrorLog::~FileErrorLog() = default;

std::filesystem::path FileErrorLog::DefaultDirectory() {
  if (auto configured = FromEnvironment("CVKIT_LOG_DIR"); !configured.empty()) return configured;
  // XDG_STATE_HOME counts only when absolute, while CVKIT_LOG_DIR is taken as given, relative or
  // not.
  if (auto state = FromEnvironment("XDG_STATE_HOME"); state.is_absolute()) return state / "cvkit";
  if (auto home = FromEnvironment("HOME"); !home.empty())
    return home / ".local" / "state" / "cvkit";
  std::error_code ignored;
  // If no temporary directory is found the error overload returns an empty path, leaving a
  // relative cvkit folder resolved later against the working directory.
  return std::filesystem::temp_directory_path(ignored) / "cvkit";
}

Variant FileErrorLog::Open(const std::string& directory, const std::string& logName,
                           bool createDirectory, int32_t maxFileSize, int32_t maxFiles,
                           bool flushEachEntry, std::string& filePath, bool& opened) {
  // Cleared first, so any throw below leaves the caller's flag false.
  opened = false;
  // The name becomes a file name: it must not lead the log somewhere else.
  if (logName.empty() || logName.find('/') != std::string::npos || logName == "." ||
      logName == "..") {
    throw Error(kInvalidProcedureCall, kLibrarySource,
                "Invalid log name \"" + logName + "\": a log name is a plain file name");
  }
  const std::filesystem::path folder =
      directory.empty() ? DefaultDirectory() : std::filesystem::path(directory);
  std::filesystem::path file = std::filesystem::absolute(folder / (logName + ".log"));
  // Normalised so one file spelled differently, such as a/./b, gives one key in the shared-logger
  // map.
  file = file.lexically_normal();
  try {
    if (createDirectory) {
      std::filesystem::create_directories(file.parent_path());
    } else if (!std::filesystem::is_directory(file.parent_path())) {
      throw std::runtime_error("the directory does not exist");
    }
    logger_ = SharedLogger(
        file, logName,
        maxFileSize > 0 ? static_cast<std::size_t>(maxFileSize) : kDefaultMaxFileSize,
        maxFiles > 0 ? static_cast<std::size_t>(maxFiles) : kDefaultMaxFiles, flushEachEntry);
  } catch (const std::exception& e) {
    // Filesystem and spdlog failures become number 75; logger_ and filePath keep their earlier
    // values.
    throw Error(
        kPathFileAccessError, kLibrarySource,
        "Cannot open the log \"" + logName + "\" at \"" + file.string() + "\": " + e.what());
  }
  filePath = file.string();
  opened = true;
  return Variant();
}

void FileErrorLog::LogError(const Error& err, const std::string& source,
                            const std::string& procedure, const std::string& detail) {
  std::string entry;
  try {
    // The entry is built before opening so the stderr fallback can still print it.
    entry = EntryText(err, source, procedure, detail);
    if (!logger_) {
      std::string path;
      bool opened = true;
      // The default log is opened with its directory created and each entry flushed.
      Open("", kDefaultLogName, true, 0, 0, true, path, opened);
    }
    logger_->error("{}", entry);
  } catch (const std::exception& e) {
    // The caller is already handling a failure; the entry must not be lost silently.
    std::fprintf(stderr, "cvkit: cannot write the error log (%s): %s\n", e.what(), entry.c_str());
  }
}

}  // namespace cvkit
