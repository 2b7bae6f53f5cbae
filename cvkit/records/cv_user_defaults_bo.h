#pragma once
// One user's stored defaults with their preferences document, loaded and saved as one
// document ("UserDefaultsRoot" holding "UserDefaults") through the server component's
// UserDefaultsService. Not registered: the preferences object creates it.
//
//   auto bo = std::make_shared<cvUserDefaultsBO>();
//   bo->LoadPreferencesForUser("jsmith");   // a new record for a user with none stored
//   auto prefs = bo->GetPrefsDoc();         // "<UserDefaults/>" when nothing was stored
//   prefs->DocumentElement()->SetAttribute("Theme", Variant("Dark"));
//   bo->SavePreferences();                  // always writes the Preferences column
//
// The part "UserDefaults" is a cvUserDefaults; InternalID is UserId. Load ignores its key
// and loads the defaults of the user set by LoadPreferencesForUser or
// LoadPreferencesForCurrentUser. A failure of the service's Load is not raised: the user
// then counts as one without stored defaults. For such a user the part is a new record
// holding only the UserId (ask Item again after a Load), so nothing of a user loaded before
// is saved under another's name. Save and Delete send the record's UserId.
//
// Failures: Load logs its failures with the record's state and the XML the server gave; a
// failure while storing the preferences document in the record is logged with the source
// "CVKit: cvUserDefaultsBO" under "SavePrefsDoc"; a preferences text that is not well-formed
// XML fails Load (and Save, which builds the document again), logged by that member. Each
// is raised as cvAbort.

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/external/record_services.h"
#include "cvkit/records/record_business_object.h"

namespace cvkit {

class cvUserDefaultsBO : public RecordBusinessObject {
 public:
  // A new, empty record and a new UserDefaultsService; no user and no preferences document
  // yet. Errors of creating the service pass up unchanged.
  cvUserDefaultsBO();

  // Loads the defaults of the thread's current user.
  void LoadPreferencesForCurrentUser();
  // Loads the defaults of `UserId`.
  void LoadPreferencesForUser(const std::string& UserId);

  // The preferences document, edited in place by the host: the same object until the next
  // Load or Save, each of which builds a new one. nullptr before the first Load.
  std::shared_ptr<XmlDocument> GetPrefsDoc() const { return prefsDoc_; }

  // Save, then returns Empty.
  Variant SavePreferences();

 protected:
  void LoadRecords(int32_t lKey, int& step) override;
  // Stores the preferences document's XML in the Preferences column, marked dirty.
  void BeforeSend() override;
  // Builds the preferences document again from the Preferences column.
  void AfterSend() override;
  void SendSave(const std::shared_ptr<XmlDocument>& document) override;
  std::string DeleteText() const override;
  void SendDelete(const std::string& text) override;
  // Refresh loads the same user again.
  int32_t RefreshKey() const override { return 1; }
  std::string LoadFailureDetail() const override;

 private:
  explicit cvUserDefaultsBO(std::shared_ptr<UserDefaultsService> service);
  // A new preferences document from the Preferences column ("<UserDefaults/>" when it holds
  // nothing). Throws Error 5 when the stored text is not well-formed XML; logs nothing.
  void LoadPrefsDoc();

  std::shared_ptr<UserDefaultsService> service_;
  std::string userId_;
  std::shared_ptr<XmlDocument> prefsDoc_;
  // What the last Load received from the service; nullptr when the fetch failed.
  std::shared_ptr<XmlDocument> fetched_;
};

}  // namespace cvkit
