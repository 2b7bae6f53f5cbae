// The preferences document: the input is the Preferences text of a user's stored defaults,
// loaded through cvUserDefaultsBO into cvPreferences. The preferences are then read, set,
// dated and deleted under names taken from the input (the section keys and preference
// columns it holds, and a few fixed ones), and written back with Save.
//
// Besides surviving any text, a preference set under any name reads back as it was set, and
// the document Save sends is well-formed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/testing/in_memory_record_services.h"
#include "cvkit/testing/scoped_component.h"
#include "cvkit/workstation/cv_preferences.h"
#include "cvkit/xml/xml_document.h"
#include "fuzz/fuzz_harness.h"

namespace {

using cvkit::Variant;

constexpr const char* kUser = "fuzz";
// Distinct names per input: enough to meet the input's own sections, few enough to keep
// each run short.
constexpr size_t kMaxNames = 6;

// The user-defaults document the server would give with `preferences` stored.
std::string StoredDefaults(const std::string& preferences) {
  auto document = std::make_shared<cvkit::XmlDocument>();
  auto root = document->AppendChild(document->CreateElement("UserDefaultsRoot"));
  auto record = root->AppendChild(document->CreateElement("UserDefaults"));
  record->AppendChild(document->CreateElement("UserId"))->SetText(kUser);
  record->AppendChild(document->CreateElement("Preferences"))->SetText(preferences);
  record->AppendChild(document->CreateElement("LastUpdated"))->SetText("2024-04-01T08:00:00.000");
  return document->Xml();
}

// An attribute's text; "" when it is absent.
std::string AttributeText(const cvkit::XmlNodePtr& node, const char* name) {
  const Variant value = node->GetAttribute(name);
  return value.IsNull() ? std::string() : cvkit::CStr(value);
}

// (section, preference) pairs: those the input's module and default elements name, when it
// parses, and names that quotes, dots and emptiness make awkward.
std::vector<std::pair<std::string, std::string>> NamesOf(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> names = {
      {"Grid", "Width"}, {"Chief's \"Log\"", "a.b"}, {"", ""}, {"x']|//*|['", "y"}};
  std::set<std::pair<std::string, std::string>> seen(names.begin(), names.end());
  cvkit::fuzzing::Attempt([&] {
    const auto document = cvkit::XmlDocument::FromText(text);
    for (const cvkit::XmlNodePtr& pref : document->SelectNodes("//module/default")) {
      if (seen.size() >= names.size() + kMaxNames) break;
      std::pair<std::string, std::string> name{AttributeText(pref->ParentNode(), "key"),
                                               AttributeText(pref, "col")};
      if (seen.insert(name).second) names.push_back(std::move(name));
    }
  });
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace cvkit;
  fuzzing::PrepareForInput();
  const std::string text = fuzzing::InputText(data, size);

  // A service of its own per input, so that no input's documents and calls pile up.
  auto service = std::make_shared<InMemoryUserDefaultsService>();
  ScopedComponent<UserDefaultsService> useService(service);
  fuzzing::Attempt([&] { service->SetDocument(kUser, StoredDefaults(text)); });

  auto prefs = std::make_shared<cvPreferences>();
  fuzzing::Attempt([&] { prefs->Load(kUser); });
  for (const auto& [section, pref] : NamesOf(text)) {
    const std::string name = section + "." + pref;
    fuzzing::Attempt([&] { prefs->GetValue(name, Variant("default")); });
    fuzzing::Attempt([&] { prefs->GetDate(name); });
    fuzzing::Attempt([&] {
      prefs->SetValueEx(section, pref, Variant(pref));
      fuzzing::Expect(CStr(prefs->GetValueEx(section, pref)) == pref,
                      "a preference reads back as it was set");
    });
    fuzzing::Attempt([&] { prefs->SetValue(name, Variant(int32_t{42})); });
    fuzzing::Attempt([&] { prefs->DeleteValue(section, pref); });
  }
  fuzzing::Attempt([&] {
    prefs->Save();
    for (const std::string& saved : service->SavedXml()) {
      const auto document = XmlDocument::FromText(saved);
      const auto stored = document->DocumentElement()->SelectSingleNode("UserDefaults/Preferences");
      if (stored) XmlDocument::FromText(stored->Text());
    }
  });
  return 0;
}
