/*
 * Locates the user's configuration folder from the environment and replaces files without ever
 * exposing a partial file. A replacement writes a temporary sibling, syncs it to disk and renames
 * it over the target. Each failure throws Error 75 through Fail, with the path and the system's
 * reason.
 */
#include "cvkit/external/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cvkit/automation/error.h"

namespace cvkit {
namespace {

constexpr int32_t kFileAccessError = 75;

[[noreturn]] void Fail(const std::string& path, const std::string& why) {
  throw Error(kFileAccessError, "CVKit", "Cannot write the file '" + path + "': " + why);
}

}  // namespace

std::string UserConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // An empty variable is treated the same as an unset one.
  if (xdg && *xdg) return std::string(xdg) + "/cvkit";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/cvkit";
  throw Error(
      kFileAccessError, "CVKit",
      "The user's configuration folder is unknown: neither XDG_CONFIG_HOME nor HOME is set");
}

void ReplaceFileAtomically(const std::string& path, const std::string& contents, unsigned mode) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  std::error_code error;
  if (target.has_parent_path()) {
    const fs::path folder = target.parent_path();
    // Folders are created only when missing, so an existing folder keeps its own permissions.
    if (!fs::exists(folder, error)) {
      fs::create_directories(folder, error);
      if (error) Fail(path, error.message());
      fs::permissions(folder, fs::perms::owner_all, error);
    }
  }
  struct stat existing {};
  // An existing file's permission bits, including the setuid, setgid and sticky bits, replace
  // `mode`, so a replacement keeps them.
  if (stat(path.c_str(), &existing) == 0) mode = existing.st_mode & 07777;

  // The temporary file lies in the same folder so that rename stays on one filesystem and replaces
  // the target atomically.
  std::string temporary = path + ".XXXXXX";
  // mkstemp fills in the XXXXXX inside the string's own buffer, so `temporary` then names the
  // created file.
  const int fd = mkstemp(temporary.data());
  if (fd < 0) Fail(path, std::strerror(errno));
  const auto failAndClean = [&](int code) {
    close(fd);
    unlink(temporary.c_str());
    Fail(path, std::strerror(code));
  };
  size_t written = 0;
  // write may store fewer bytes than asked or be interrupted by a signal, so the loop resumes at
  // `written` and retries on EINTR.
  while (written < contents.size()) {
    const ssize_t n = write(fd, contents.data() + written, contents.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      failAndClean(errno);
    }
    written += static_cast<size_t>(n);
  }
  // The mode is set and the data flushed before the rename, so the file never appears under `path`
  // with the wrong permissions or unwritten data.
  if (fchmod(fd, mode) != 0 || fsync(fd) != 0) failAndClean(errno);
  if (close(fd) != 0) {
    const int code = errno;
    unlink(temporary.c_str());
    Fail(path, std::strerror(code));
  }
  // On failure the target is untouched; only the temporary file is removed.
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const int code = errno;
    unlink(temporary.c_str());
    Fail(path, std::strerror(code));
  }
}

}  // namespace cvkit
