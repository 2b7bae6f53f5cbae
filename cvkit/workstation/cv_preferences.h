#pragma once
// One user's preferences: named values grouped in sections, held in the preferences document
// of the user's stored defaults (cvUserDefaultsBO). A fully-qualified name is
// "SectionName.PrefName": the section is the text before the first ".", the preference name
// everything after it (it may hold "." itself).
//
//   auto prefs = Singletons::CorvaneCore()->SystemInfo()->UserPrefs();
//   prefs->GetValue("Grid.Width", Variant("120"));   // "120" while nothing is stored
//   prefs->SetValue("Grid.Width", Variant(int32_t{240}));
//   prefs->GetValueEx("Grid", "Width");               // "240": values come back as text
//   prefs->GetDate("Search.LastRun");                 // a Date, or Null
//   prefs->Save();                                    // stored, then read again
//
// The document holds one `module` element per section (attribute `key`) and in it one
// `default` element per preference (attributes `col` and `value`). Section and preference
// names are compared exactly and may hold any text, quotes included. Changes live in memory
// until Save; every Refresh (and every completed Save) replaces the document with the
// server's.
//
// Not creatable by hosts: cvSystemInfo creates one for the current user (UserPrefs).
//
// Failures: Refresh without a user raises Error 5, and a name without "." raises
// cvPrefInvalidName, both with the source "CVKit" and not logged. Other failures of Refresh,
// GetValueEx, SetValueEx, DeleteValue and Save are logged once (source "cvKit:
// cvPreferences") and raised as cvAbort; a save the server refuses is such a failure.

#include <memory>
#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class XmlDocument;
class XmlNode;
class cvUserDefaultsBO;

class cvPreferences : public virtual Object {
 public:
  // For the library's own use: an object without a user; Load gives it one.
  cvPreferences();
  ~cvPreferences() override;
  cvPreferences(const cvPreferences&) = delete;
  cvPreferences& operator=(const cvPreferences&) = delete;

  // Reads the user's preferences again from the server, dropping unsaved changes. Throws
  // Error 5 ("No user loaded. Call Load(() first.") when no user is loaded. When reading
  // fails, the document held before stays.
  void Refresh();

  // SetValueEx with the section and preference of `sSectionAndPrefName`. Throws
  // cvPrefInvalidName when the name holds no ".".
  void SetValue(const std::string& sSectionAndPrefName, const Variant& vNewValue);

  // The preference `sSectionAndPrefName` as a Date: Null unless the value (or `vDefault`,
  // when the preference is not stored) is a date, and Null for the zero date (30 December
  // 1899 00:00). Throws cvPrefInvalidName as GetValue does.
  Variant GetDate(const std::string& sSectionAndPrefName, const Variant& vDefault = Variant(""));

  // GetValueEx with the section and preference of `sSectionAndPrefName`. Throws
  // cvPrefInvalidName when the name holds no ".".
  Variant GetValue(const std::string& sSectionAndPrefName, const Variant& vDefault = Variant(""));

  // Stores `vNewValue` as the text of preference `sPrefName` in section `sSectionName`,
  // adding the section and the preference when missing (each once). Empty and Null are
  // stored as "". A value without text (an object, an array) is an error.
  void SetValueEx(const std::string& sSectionName, const std::string& sPrefName,
                  const Variant& vNewValue);

  // The stored text of preference `sPrefName` in section `sSectionName`; Null when the
  // preference is stored without a value; `vDefault` when it is not stored.
  Variant GetValueEx(const std::string& sSectionName, const std::string& sPrefName,
                     const Variant& vDefault = Variant(""));

  // Removes preference `sPrefName` of section `sSectionName`; nothing happens when it is not
  // stored. The section stays, even when it becomes empty.
  void DeleteValue(const std::string& sSectionName, const std::string& sPrefName);

  // Stores the document with the user's defaults and returns what SavePreferences returns
  // (Empty). Once the server reports the save completed, the document is read again. When
  // the server reports that it refused the save, raises cvAbort with the server's source and
  // description, and the unsaved changes stay in memory.
  Variant Save();

  // For the library's own use.

  // Makes `userId` the user of these preferences and reads them, as Refresh does (Error 5
  // for a blank `userId`). When reading fails, the user and the document held before stay.
  void Load(const std::string& userId);

 private:
  class SaveRelay;

  // Reads the preferences of `userId` into a new business object and document, and only then
  // puts them in place of the old ones. Failures are logged under `procedure`.
  void ReadPreferencesOf(const std::string& userId, const char* procedure);
  // The `default` element of `pref` in section `section`, or nullptr.
  std::shared_ptr<XmlNode> Locate(const std::string& section, const std::string& pref) const;
  // The document element; Error 91 before the first Load.
  const std::shared_ptr<XmlNode>& Root() const;

  std::string userId_;
  std::shared_ptr<cvUserDefaultsBO> userDefaults_;
  std::shared_ptr<XmlDocument> prefsDocument_;
  std::shared_ptr<XmlNode> prefsRoot_;
  // Listens to the business object's SaveCompleted for this object, which it does not own.
  std::shared_ptr<SaveRelay> saveRelay_;
};

}  // namespace cvkit
