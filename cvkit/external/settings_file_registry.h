#pragma once
// The shipped user registry: the current user's keys and values in one XML settings file,
// by default "registry.xml" in the user's configuration folder. Values are kept as text.
// Every write replaces the file atomically (user_files.h), so a crash never leaves half a
// file; every read reads the file as it stands, so two processes see each other's writes.
//
//   cvkit::SettingsFileRegistry registry;            // ~/.config/cvkit/registry.xml
//   registry.OpenUserKey("Software\\...\\Windows")->WriteText("Device", "Office,...");
//
// A missing file is an empty registry. Throws Error 75 naming the file when it cannot be
// read or written, or is not a settings file.

#include <string>

#include "cvkit/external/user_registry.h"

namespace cvkit {

class SettingsFileRegistry : public UserRegistry {
 public:
  // The file "registry.xml" in the user's configuration folder.
  SettingsFileRegistry();
  explicit SettingsFileRegistry(std::string path);

  std::shared_ptr<RegistryKey> OpenUserKey(const std::string& path) override;

 private:
  std::string path_;
};

}  // namespace cvkit
