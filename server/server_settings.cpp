/*
 * Keeps the process-wide database location and password-hash cost in function-local statics, which
 * every setter and getter reaches under the one mutex from SettingsMutex, so any thread may call
 * them. Getters return copies taken under the lock. The hash cost is checked against libsodium's
 * crypto_pwhash limits before locking, so a rejected value throws and leaves the stored one
 * unchanged.
 */
#include "server/server_settings.h"

#include <sodium.h>

#include <mutex>
#include <utility>

#include "cvkit/automation/error.h"

namespace cvkit::server {
namespace {

// Built on first call, like the two stores below, so the settings also work when used during
// another file's static initialisation.
std::mutex& SettingsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& StoredLocation() {
  static std::string location;
  return location;
}

PasswordHashSettings& StoredHashSettings() {
  static PasswordHashSettings settings;
  return settings;
}

}  // namespace

void SetPasswordHashSettings(const PasswordHashSettings& settings) {
  if (settings.passes < crypto_pwhash_OPSLIMIT_MIN ||
      settings.passes > crypto_pwhash_OPSLIMIT_MAX ||
      settings.memoryBytes < crypto_pwhash_MEMLIMIT_MIN ||
      settings.memoryBytes > crypto_pwhash_MEMLIMIT_MAX) {
    throw Error(kInvalidProcedureCall, "CVKit.Server",
                "The password hash settings are outside what the hash function accepts");
  }
  std::lock_guard lock(SettingsMutex());
  StoredHashSettings() = settings;
}

PasswordHashSettings GetPasswordHashSettings() {
  std::lock_guard lock(SettingsMutex());
  return StoredHashSettings();
}

void SetDatabaseLocation(std::string location) {
  std::lock_guard lock(SettingsMutex());
  StoredLocation() = std::move(location);
}

std::string DatabaseLocation() {
  std::lock_guard lock(SettingsMutex());
  return StoredLocation();
}

std::string RequiredDatabaseLocation() {
  std::string location = DatabaseLocation();
  // Empty stands for unset, so setting an empty location also makes this throw.
  if (location.empty()) {
    throw Error(kCannotCreateObject, "CVKit.Server",
                "ActiveX component can't create object: the server component has no database "
                "location (install it with a database location first)");
  }
  return location;
}

}  // namespace cvkit::server
