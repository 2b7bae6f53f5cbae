#pragma once
// Per-user settings kept under key paths and value names, as the Windows registry keeps
// them under HKEY_CURRENT_USER: the printer settings read and write
// "Software\Microsoft\Windows NT\CurrentVersion\Windows" and its "Device" value. The shipped
// default keeps them in a settings file in the user's configuration folder
// (settings_file_registry.h); tests install InMemoryUserRegistry (cvkit/testing).
//
//   auto registry = cvkit::CreateComponent<cvkit::UserRegistry>();
//   auto key = registry->OpenUserKey("Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows");
//   key->ValueExists("Device");                                  // false at first
//   key->WriteText("Device", "Office,HP LaserJet,ipp://office/");
//   key->ReadValue("Device", Variant(""));                        // "Office,HP LaserJet,..."
//
// Errors (a settings file that cannot be read or written) pass up as cvkit::Error.

#include <memory>
#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

// One open key. Value names compare without regard to case, as the registry's do.
class RegistryKey : public virtual Object {
 public:
  virtual bool ValueExists(const std::string& name) = 0;
  // The value `name`, or `defaultValue` when the key has no such value.
  virtual Variant ReadValue(const std::string& name, const Variant& defaultValue) = 0;
  // Stores `value` as the text value `name`, creating the key when it does not exist.
  virtual void WriteText(const std::string& name, const std::string& value) = 0;
};

class UserRegistry : public virtual Object {
 public:
  // The current user's key `path` (backslash-separated, compared without regard to case).
  // A key that does not exist yet opens empty.
  virtual std::shared_ptr<RegistryKey> OpenUserKey(const std::string& path) = 0;
};

}  // namespace cvkit
