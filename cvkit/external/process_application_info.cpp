/*
 * Gives the application's folder from the target of /proc/self/exe, and a "cvkit" folder inside
 * the system temporary directory. AppPath turns a failure into "", while TempFilesRoot raises
 * Error 75.
 */
#include "cvkit/external/process_application_info.h"

#include <filesystem>
#include <system_error>

#include "cvkit/automation/error.h"

namespace cvkit {
namespace {

constexpr int32_t kPathFileAccessError = 75;

}  // namespace

std::string ProcessApplicationInfo::AppPath() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  // The error_code overload reports failure instead of throwing. The target "/usr/bin/cvkit" gives
  // "/usr/bin".
  return error ? std::string() : executable.parent_path().string();
}

std::string ProcessApplicationInfo::TempFilesRoot() {
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error)
    RaiseRuntimeError(kPathFileAccessError,
                      "Path/File access error: no temporary folder (" + error.message() + ")");
  // Only the path is built; the folder is not created here.
  return (temp / "cvkit").string();
}

}  // namespace cvkit
