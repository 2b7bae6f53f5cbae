/*
 * Loads and saves one user's defaults record and keeps a parsed preferences document beside it.
 * LoadRecords fetches the user's stored element from the service, then fills the main record or
 * puts a fresh one in its place, and rebuilds the preferences document from the Preferences
 * column. Save calls BeforeSend to write that document back into the column, sends the record with
 * its UserId, and then AfterSend parses the column again. The user loaded is whichever userId_ one
 * of the LoadPreferences members set last.
 */
#include "cvkit/records/cv_user_defaults_bo.h"

#include <string>
#include <utility>

#include "cvkit/automation/conversions.h"
#include "cvkit/core/library_state.h"
#include "cvkit/core/system_info_module.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/records/cv_user_records.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

constexpr const char* kClassName = "cvUserDefaultsBO";
// Storing the preferences document logs under the library's name, as the platform gives it.
constexpr const char* kPrefsLogSource = "CVKit: cvUserDefaultsBO";
// The preferences text parsed when the column is Null or empty, so every user gets a document with
// at least an empty root.
constexpr const char* kNoPreferences = "<UserDefaults/>";

}  // namespace

cvUserDefaultsBO::cvUserDefaultsBO() : cvUserDefaultsBO(CreateComponent<UserDefaultsService>()) {}

cvUserDefaultsBO::cvUserDefaultsBO(std::shared_ptr<UserDefaultsService> service)
    : RecordBusinessObject({.className = kClassName,
                            .documentName = "UserDefaultsRoot",
                            .recordKey = "UserDefaults",
                            .idColumn = "UserId"},
                           std::make_shared<cvUserDefaults>(), service),
      service_(std::move(service)) {}

void cvUserDefaultsBO::LoadPreferencesForCurrentUser() {
  userId_ = CurrentUserId();
  // LoadRecords ignores the key; 1 only fills Load's parameter.
  Load(1);
}

void cvUserDefaultsBO::LoadPreferencesForUser(const std::string& UserId) {
  userId_ = UserId;
  Load(1);
}

Variant cvUserDefaultsBO::SavePreferences() {
  Save();
  return Variant::Empty();
}

void cvUserDefaultsBO::LoadRecords(int32_t, int& step) {
  step = 1;
  fetched_.reset();
  XmlNodePtr stored;
  try {
    fetched_ = service_->Load(userId_);
    const XmlNodePtr root = fetched_ ? fetched_->DocumentElement() : nullptr;
    // A root with no children counts as nothing stored, the same as a missing UserDefaults
    // element.
    if (root && root->FirstChild()) stored = root->SelectSingleNode("UserDefaults");
  } catch (...) {
    // The user then counts as one without stored defaults.
  }
  if (!stored) {
    // A fresh record, so that nothing of a user loaded before stays behind.
    step = 2;
    auto record = std::make_shared<cvUserDefaults>();
    record->Column(Variant("UserId"))->SetValue(Variant(userId_));
    ReplaceMainRecord(record);
  } else {
    step = 3;
    // Filling the existing record keeps the very object the host may already hold from Item.
    MainRecord()->FillColumns(stored);
  }
  step = 4;
  LoadPrefsDoc();
}

void cvUserDefaultsBO::LoadPrefsDoc() {
  prefsDoc_.reset();
  auto document = Client()->NewDocument();
  const Variant stored = MainRecord()->Column(Variant("Preferences"))->Value();
  // Null becomes "", which the next line swaps for kNoPreferences.
  const std::string text = stored.IsNull() ? std::string() : CStr(stored);
  if (!document->LoadXml(text.empty() ? kNoPreferences : text))
    throw Error(kInvalidProcedureCall, kLibrarySource,
                "The stored preferences are not well-formed XML: " + document->ParseError());
  prefsDoc_ = std::move(document);
}

void cvUserDefaultsBO::BeforeSend() {
  int step = 1;
  try {
    const auto& preferences = RequireObject(prefsDoc_);
    step = 2;
    const auto column = MainRecord()->Column(Variant("Preferences"));
    column->SetValue(Variant(preferences->Xml()));
    step = 3;
    // The column is marked dirty even when the text did not change, so every Save writes it.
    column->SetIsDirty(true);
  } catch (...) {
    LogAndAbort({.className = kClassName,
                 .procedure = "SavePrefsDoc Line= " + std::to_string(step),
                 .location = step,
                 .style = LogStyle::kNoDetail,
                 .source = kPrefsLogSource});
  }
}

void cvUserDefaultsBO::AfterSend() { LoadPrefsDoc(); }

void cvUserDefaultsBO::SendSave(const std::shared_ptr<XmlDocument>& document) {
  // The UserId travels as the service's second argument beside the persist document.
  service_->Save(document, ColumnText("UserId"));
}

std::string cvUserDefaultsBO::DeleteText() const { return ColumnText("UserId"); }

void cvUserDefaultsBO::SendDelete(const std::string& text) {
  // Both arguments carry the UserId: InternalID reads that column, and DeleteText read its text
  // before Delete tested the key for Null.
  service_->Delete(CStr(InternalID()), text);
}

std::string cvUserDefaultsBO::LoadFailureDetail() const {
  // Shows whether a main record exists and the XML the service returned, or a marker when fetched_
  // is nullptr because the fetch threw.
  return std::string(", m_UserDefaults=") + (MainRecord() ? "Reference" : "Nothing") +
         ", XML from database: \r\n" + (fetched_ ? fetched_->Xml() : "<None - fetch failed.>");
}

}  // namespace cvkit
