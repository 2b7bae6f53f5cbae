/*
 * Keeps registry keys in one XML settings file: each opened key is a FileKey that holds only the
 * file path and the key path. Every read or write reloads the whole file, so nothing is cached
 * between calls and another process's writes are seen. Keys and values are matched by a
 * case-insensitive comparison of their path and name attributes. WriteText adds any missing root,
 * key or value element and then saves the whole document through ReplaceFileAtomically.
 */
#include "cvkit/external/settings_file_registry.h"

#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <utility>

#include "cvkit/automation/error.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/external/user_files.h"

namespace cvkit {
namespace {

// The same path/file access error number that user_files.cpp raises.
constexpr int32_t kFileAccessError = 75;

// <UserRegistry><Key path="..."><Value name="...">text</Value></Key></UserRegistry>
class FileKey : public RegistryKey {
 public:
  FileKey(std::string file, std::string keyPath)
      : file_(std::move(file)), keyPath_(std::move(keyPath)) {}

  bool ValueExists(const std::string& name) override {
    pugi::xml_document doc;
    // Load leaves `doc` empty when the file is missing, so FindValue returns a null node and the
    // answer is false.
    Load(doc);
    return static_cast<bool>(FindValue(doc, name));
  }

  Variant ReadValue(const std::string& name, const Variant& defaultValue) override {
    pugi::xml_document doc;
    Load(doc);
    const pugi::xml_node value = FindValue(doc, name);
    // A found value always comes back as a string Variant, "" for an empty element; `defaultValue`
    // is returned only when no element matches.
    return value ? Variant(std::string(value.text().get())) : defaultValue;
  }

  void WriteText(const std::string& name, const std::string& text) override {
    pugi::xml_document doc;
    // Load throws on a broken file before anything is written, so a broken file is never
    // overwritten.
    Load(doc);
    pugi::xml_node root = doc.child("UserRegistry");
    if (!root) root = doc.append_child("UserRegistry");
    pugi::xml_node key = FindKey(doc);
    if (!key) {
      key = root.append_child("Key");
      key.append_attribute("path") = keyPath_.c_str();
    }
    // FindValue finds the key again by its path, which also works for a key just appended, because
    // it already carries the path attribute.
    pugi::xml_node value = FindValue(doc, name);
    if (!value) {
      value = key.append_child("Value");
      value.append_attribute("name") = name.c_str();
    }
    // pugixml escapes characters such as < and & when saving, so such text reads back exactly as
    // written.
    value.text().set(text.c_str());
    std::ostringstream out;
    doc.save(out, "  ");
    ReplaceFileAtomically(file_, out.str());
  }

 private:
  void Load(pugi::xml_document& doc) const {
    std::error_code missing;
    // An error from exists also yields false, so a path that cannot be checked is treated like a
    // missing file (an empty registry).
    if (!std::filesystem::exists(file_, missing)) return;
    const pugi::xml_parse_result result = doc.load_file(file_.c_str());
    // A file that parses but lacks the UserRegistry root is rejected as "not a settings file"; a
    // parse failure reports pugixml's description.
    if (!result || !doc.child("UserRegistry")) {
      throw Error(kFileAccessError, "CVKit",
                  "Cannot read the settings file '" + file_ + "': " +
                      (result ? std::string("it is not a settings file") : result.description()));
    }
  }

  pugi::xml_node FindKey(const pugi::xml_document& doc) const {
    for (pugi::xml_node key : doc.child("UserRegistry").children("Key"))
      if (StrComp(key.attribute("path").value(), keyPath_, vbTextCompare) == 0) return key;
    return {};
  }

  pugi::xml_node FindValue(const pugi::xml_document& doc, const std::string& name) const {
    // When no key matches, FindKey gives a null node whose children are empty, so the loop finds
    // nothing.
    for (pugi::xml_node value : FindKey(doc).children("Value"))
      if (StrComp(value.attribute("name").value(), name, vbTextCompare) == 0) return value;
    return {};
  }

  std::string file_;
  std::string keyPath_;
};

}  // namespace

// UserConfigFolder throws Error 75 when neither XDG_CONFIG_HOME nor HOME is set, so the default
// constructor can throw.
SettingsFileRegistry::SettingsFileRegistry() : path_(UserConfigFolder() + "/registry.xml") {}

SettingsFileRegistry::SettingsFileRegistry(std::string path) : path_(std::move(path)) {}

std::shared_ptr<RegistryKey> SettingsFileRegistry::OpenUserKey(const std::string& path) {
  // Opening a key touches no file; each call makes a new FileKey, and the file is first read at
  // that key's first read or write.
  return std::make_shared<FileKey>(path_, path);
}

}  // namespace cvkit
