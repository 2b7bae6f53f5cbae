#include "server/server_settings.h"

#include <mutex>
#include <utility>

#include "cvkit/automation/error.h"

namespace cvkit::server {
namespace {

std::mutex& SettingsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& StoredLocation() {
  static std::string location;
  return location;
}

}  // namespace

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
  if (location.empty()) {
    throw Error(kCannotCreateObject, "CVKit.Server",
                "ActiveX component can't create object: the server component has no database "
                "location (install it with a database location first)");
  }
  return location;
}

}  // namespace cvkit::server
