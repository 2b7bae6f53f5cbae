#include "cvkit/workstation/cv_preferences.h"

#include <optional>
#include <utility>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/records/cv_business_object.h"
#include "cvkit/records/cv_user_defaults_bo.h"
#include "cvkit/xml/xml_document.h"
#include "cvkit/xml/xml_node.h"

namespace cvkit {
namespace {

constexpr const char* kClassName = "cvPreferences";

// Names reach the expressions as bound variables, never as part of their text, so a name with
// quotes of either kind is found and stored as it is.
constexpr const char* kModuleOfSection = "module[@key = $section]";
constexpr const char* kPreference = "module[@key = $section]/default[@col = $pref]";

// The section and the preference of "SectionName.PrefName". Throws cvPrefInvalidName, naming
// `member`, when `name` holds no ".".
std::pair<std::string, std::string> SplitName(const std::string& name, const char* member) {
  const auto dot = name.find('.');
  if (dot == std::string::npos)
    throw Error(cvPrefInvalidName, kLibrarySource,
                std::string(member) + ": Invalid preference name '" + name + "'. " +
                    "Expected fully-qualified preference name (i.e. SectionName.PrefName)");
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// The error a record service reported in SaveFailed: its number, source and description when
// it is such an array, else error 5 describing what came.
Error ReportedError(const Variant& err) {
  if (err.VarType() == (vbArray | vbVariant)) {
    const auto& items = err.Array().items;
    if (items.size() >= 3) {
      try {
        return Error(CLng(items[0]), CStr(items[1]), CStr(items[2]));
      } catch (...) {
        // Not the usual form: described below.
      }
    }
  }
  return Error(kInvalidProcedureCall, kLibrarySource,
               "The preferences were not saved: " + MessageValueText(err));
}

}  // namespace

// What the user defaults report about a save: a completed one makes the preferences read
// their document again; a failed one is kept for Save to raise.
class cvPreferences::SaveRelay : public cvBusinessObjectEvents {
 public:
  explicit SaveRelay(cvPreferences& owner) : owner_(owner) {}

  void SaveCompleted(const Variant&) override { owner_.Refresh(); }
  void SaveFailed(const Variant& vErr) override { failure_ = vErr; }

  // Forgets the outcome of an earlier save.
  void Clear() { failure_.reset(); }
  const std::optional<Variant>& Failure() const { return failure_; }

 private:
  cvPreferences& owner_;
  std::optional<Variant> failure_;
};

cvPreferences::cvPreferences() : saveRelay_(std::make_shared<SaveRelay>(*this)) {}

cvPreferences::~cvPreferences() = default;

void cvPreferences::Load(const std::string& userId) { ReadPreferencesOf(userId, "Load"); }

void cvPreferences::Refresh() { ReadPreferencesOf(userId_, "Refresh"); }

void cvPreferences::ReadPreferencesOf(const std::string& userId, const char* procedure) {
  // Raised before the handler: the caller receives it unchanged, unlogged.
  if (Trim(userId).empty())
    throw Error(kInvalidProcedureCall, kLibrarySource, "No user loaded. Call Load(() first.");
  int step = 0;
  try {
    step = 1;
    auto userDefaults = std::make_shared<cvUserDefaultsBO>();
    step = 2;
    userDefaults->LoadPreferencesForUser(userId);
    step = 3;
    auto document = userDefaults->GetPrefsDoc();
    auto root = RequireObject(document)->DocumentElement();
    RequireObject(root);
    step = 4;
    userDefaults->Subscribe(saveRelay_);
    // The business object replaced here may be the one whose SaveCompleted runs this
    // refresh; it keeps itself alive until its Save returns.
    userId_ = userId;
    userDefaults_ = std::move(userDefaults);
    prefsDocument_ = std::move(document);
    prefsRoot_ = std::move(root);
  } catch (...) {
    LogAndAbort({kClassName, procedure, step});
  }
}

const std::shared_ptr<XmlNode>& cvPreferences::Root() const { return RequireObject(prefsRoot_); }

std::shared_ptr<XmlNode> cvPreferences::Locate(const std::string& section,
                                               const std::string& pref) const {
  return Root()->SelectSingleNode(kPreference, {{"section", section}, {"pref", pref}});
}

Variant cvPreferences::GetValueEx(const std::string& sSectionName, const std::string& sPrefName,
                                  const Variant& vDefault) {
  int step = 0;
  try {
    step = 1;
    const auto element = Locate(sSectionName, sPrefName);
    step = 2;
    return element ? element->GetAttribute("value") : vDefault;
  } catch (...) {
    LogAndAbort({kClassName, "GetValueEx", step});
  }
}

void cvPreferences::SetValueEx(const std::string& sSectionName, const std::string& sPrefName,
                               const Variant& vNewValue) {
  int step = 0;
  try {
    step = 1;
    auto element = Locate(sSectionName, sPrefName);
    if (!element) {
      step = 2;
      auto module = Root()->SelectSingleNode(kModuleOfSection, {{"section", sSectionName}});
      if (!module) {
        module = prefsDocument_->CreateElement("module");
        module->SetAttribute("key", Variant(sSectionName));
        Root()->AppendChild(module);
      }
      element = prefsDocument_->CreateElement("default");
      element->SetAttribute("col", Variant(sPrefName));
      module->AppendChild(element);
    }
    step = 3;
    element->SetAttribute("value",
                          vNewValue.IsEmpty() || vNewValue.IsNull() ? Variant("") : vNewValue);
  } catch (...) {
    LogAndAbort({kClassName, "SetValueEx", step});
  }
}

void cvPreferences::DeleteValue(const std::string& sSectionName, const std::string& sPrefName) {
  int step = 0;
  try {
    step = 1;
    const auto element = Locate(sSectionName, sPrefName);
    step = 2;
    if (element) element->ParentNode()->RemoveChild(element);
  } catch (...) {
    LogAndAbort({kClassName, "DeleteValue", step});
  }
}

void cvPreferences::SetValue(const std::string& sSectionAndPrefName, const Variant& vNewValue) {
  const auto [section, pref] = SplitName(sSectionAndPrefName, "SetValue");
  SetValueEx(section, pref, vNewValue);
}

Variant cvPreferences::GetValue(const std::string& sSectionAndPrefName, const Variant& vDefault) {
  const auto [section, pref] = SplitName(sSectionAndPrefName, "GetValue");
  return GetValueEx(section, pref, vDefault);
}

Variant cvPreferences::GetDate(const std::string& sSectionAndPrefName, const Variant& vDefault) {
  const Variant value = GetValue(sSectionAndPrefName, vDefault);
  if (!IsDate(value)) return Variant::Null();
  const Date date = CDate(value);
  return date == Date(0) ? Variant::Null() : Variant(date);
}

Variant cvPreferences::Save() {
  // The object may be dropped by the time the save reports back; it stays until Save ends.
  const auto self = weak_from_this().lock();
  int step = 0;
  try {
    step = 1;
    const auto userDefaults = RequireObject(userDefaults_);
    saveRelay_->Clear();
    step = 2;
    Variant result = userDefaults->SavePreferences();
    step = 3;
    if (const auto failure = saveRelay_->Failure()) {
      // The server kept nothing: the caller must not take the save for done.
      saveRelay_->Clear();
      throw ReportedError(*failure);
    }
    return result;
  } catch (...) {
    LogAndAbort({kClassName, "Save", step});
  }
}

}  // namespace cvkit
