/*
 * Maps error codes to themselves, keeps the current user id in the instance, and takes the
 * executable's name from /proc/self/exe.
 */
#include "cvkit/external/process_runtime_context.h"

#include <filesystem>
#include <system_error>

namespace cvkit {

int32_t ProcessRuntimeContext::ErrorNumber(int32_t standardCode) { return standardCode; }

void ProcessRuntimeContext::SetCurrentUserId(const std::string& userId) { currentUserId_ = userId; }

// "" until SetCurrentUserId is called on this instance.
std::string ProcessRuntimeContext::CurrentUserId() { return currentUserId_; }

std::string ProcessRuntimeContext::ExecutableFileName() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  // The target "/usr/bin/cvkit" gives "cvkit"; a read failure gives "".
  return error ? std::string() : executable.filename().string();
}

}  // namespace cvkit
