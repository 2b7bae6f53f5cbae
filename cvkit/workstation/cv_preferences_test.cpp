// cvPreferences over the in-memory user-defaults service: reading, writing and deleting
// preferences by name, dates, the name rules, and saving with the refresh that follows.

#include "cvkit/workstation/cv_preferences.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/object.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/singletons.h"
#include "cvkit/external/account_service.h"
#include "cvkit/testing/fixed_clock.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/testing/stub_account_service.h"
#include "cvkit/testing/test_helpers.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

// The user-defaults document the server gives for `userId` with `preferences` stored.
std::string StoredDefaults(const std::string& userId, const std::string& preferences) {
  // The preferences document is carried as the text of the Preferences element, which
  // LastSavedPreferences reads back out and parses as a second document.
  auto document = std::make_shared<XmlDocument>();
  auto root = document->AppendChild(document->CreateElement("UserDefaultsRoot"));
  auto record = root->AppendChild(document->CreateElement("UserDefaults"));
  // UserId, Preferences and LastUpdated are appended in this order as children of UserDefaults.
  for (const auto& [name, text] :
       std::vector<std::pair<std::string, std::string>>{{"UserId", userId},
                                                        {"Preferences", preferences},
                                                        {"LastUpdated", "2024-04-01T08:00:00.000"}})
    record->AppendChild(document->CreateElement(name))->SetText(text);
  return document->Xml();
}

// Grid holds Width with value 240 and Height with no value attribute, which GetValue reports as
// Null. Search is a section with no preferences.
constexpr const char* kGridPreferences =
    R"(<UserDefaults><module key="Grid"><default col="Width" value="240"/>)"
    R"(<default col="Height"/></module><module key="Search"/></UserDefaults>)";

class PreferencesTest : public LibraryTest {
 protected:
  PreferencesTest() {
    // Only pobrien has stored defaults, so any other user, such as jsmith, loads an empty
    // document.
    userDefaultsService->SetDocument("pobrien", StoredDefaults("pobrien", kGridPreferences));
  }

  // Preferences loaded for `userId`.
  static std::shared_ptr<cvPreferences> LoadedFor(const std::string& userId) {
    // A fresh object has no user, and Load must run before any other member can work.
    auto prefs = std::make_shared<cvPreferences>();
    prefs->Load(userId);
    return prefs;
  }

  // The preferences document of the last save, as the server received it.
  std::shared_ptr<XmlDocument> LastSavedPreferences() const {
    // Needs at least one save. The saved text is the whole user-defaults record, and its
    // Preferences text is parsed again to get the preferences document itself.
    const auto saved = XmlDocument::FromText(userDefaultsService->SavedXml().back());
    return XmlDocument::FromText(
        saved->DocumentElement()->SelectSingleNode("UserDefaults/Preferences")->Text());
  }

  // How many nodes `xpath` selects in `document`.
  static int32_t Count(const std::shared_ptr<XmlDocument>& document, const std::string& xpath) {
    // Gives 0 when nothing matches.
    return document->SelectNodes(xpath)->Length();
  }

  // Saving repeatedly: every reading of the clock moves it on by a millisecond.
  std::shared_ptr<FixedClock> clock =
      std::make_shared<FixedClock>(DateParts{2024, 5, 1, 10, 20, 30, 0}, 1);

 private:
  // Declared after clock, so the clock already exists when this scope is built, and the clock
  // stays installed for the whole test.
  ScopedComponent<Clock> clockScope_{clock};
};

TEST_F(PreferencesTest, ReadsStoredValuesNullWithoutValueAndTheDefaultOtherwise) {
  const auto prefs = LoadedFor("pobrien");
  EXPECT_EQ(CStr(prefs->GetValue("Grid.Width")), "240");
  EXPECT_EQ(CStr(prefs->GetValueEx("Grid", "Width", Variant("1"))), "240");
  EXPECT_TRUE(prefs->GetValue("Grid.Height").IsNull());  // stored without a value
  // The built-in default is Variant(""), so a missing preference comes back as a string, not as
  // Empty.
  EXPECT_EQ(prefs->GetValue("Grid.Depth").VarType(), vbString);
  EXPECT_EQ(CStr(prefs->GetValue("Grid.Depth")), "");  // the default default
  EXPECT_EQ(CStr(prefs->GetValue("Grid.Depth", Variant("120"))), "120");
  // Search exists but holds no Width, so the default comes back as given and keeps its Long type.
  EXPECT_EQ(prefs->GetValueEx("Search", "Width", Variant(int32_t{7})).VarType(), vbLong);
  EXPECT_EQ(CStr(prefs->GetValueEx("grid", "width", Variant("none"))), "none");  // exact names
  // Missing preferences are not errors, so nothing is logged.
  EXPECT_TRUE(errorLog->Entries().empty());
}

// Names are compared as given, whatever quotes they hold; a name cannot widen the search to
// another section's values.
TEST_F(PreferencesTest, AnyNameIsFoundAndStoredAsGiven) {
  const auto prefs = LoadedFor("pobrien");
  // The names mix single and double quotes, brackets and the empty text. Each reaches the
  // expressions as a bound variable, so each must match only itself.
  for (const std::string name :
       {"Chief's Log", "Say \"when\"", "It's \"both\"", "x' or '1'='1", "a]b[c", ""}) {
    SCOPED_TRACE(name);
    // Before anything is set, neither a section nor a preference exists under this name.
    EXPECT_EQ(CStr(prefs->GetValueEx(name, "Width", Variant("none"))), "none");
    EXPECT_EQ(CStr(prefs->GetValueEx("Grid", name, Variant("none"))), "none");
    // Creates the section and a preference of the same name, then a Width beside it. The integer 5
    // is read back as the text "5".
    prefs->SetValueEx(name, name, Variant(name + " value"));
    EXPECT_EQ(CStr(prefs->GetValueEx(name, name)), name + " value");
    prefs->SetValueEx(name, "Width", Variant(int32_t{5}));
    EXPECT_EQ(CStr(prefs->GetValueEx(name, "Width")), "5");
  }
  EXPECT_EQ(CStr(prefs->GetValue("Grid.Width")), "240");  // no other section was touched

  // A section name with an apostrophe and a preference name with double quotes, saved together.
  prefs->SetValue("Chief's Log.Last \"Shift\"", Variant("Nights"));
  prefs->Save();  // stored, then read back from the server's copy
  const auto saved = LastSavedPreferences();
  // Only one module, although the loop and this SetValue each reached the section.
  EXPECT_EQ(Count(saved, "/UserDefaults/module[@key = \"Chief's Log\"]"), 1);
  // Three defaults: the two set in the loop for "Chief's Log" plus Last "Shift".
  EXPECT_EQ(Count(saved, "/UserDefaults/module[@key = \"Chief's Log\"]/default"), 3);
  EXPECT_EQ(
      CStr(saved->SelectSingleNode("//default[@col = 'Last \"Shift\"']")->GetAttribute("value")),
      "Nights");
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(PreferencesTest, SettingAddsOneSectionAndOnePreferenceAndReusesThem) {
  const auto prefs = LoadedFor("jsmith");  // nothing stored: an empty document
  prefs->SetValueEx("Layout", "Panel", Variant("left"));
  // Setting the same preference again reuses its element, so Layout still ends with three
  // defaults.
  prefs->SetValueEx("Layout", "Panel", Variant(true));
  prefs->SetValueEx("Layout", "Split", Variant(0.5));
  prefs->SetValue("Layout.Panel.Size", Variant(int16_t{3}));  // the first "." splits
  prefs->Save();
  const auto saved = LastSavedPreferences();
  // The empty document of jsmith gains only the Layout module.
  EXPECT_EQ(Count(saved, "/UserDefaults/module"), 1);
  EXPECT_EQ(Count(saved, "/UserDefaults/module[@key = 'Layout']/default"), 3);
  // A Boolean true is stored as the text "True".
  EXPECT_EQ(CStr(saved->SelectSingleNode("//default[@col = 'Panel']")->GetAttribute("value")),
            "True");
  EXPECT_EQ(CStr(saved->SelectSingleNode("//default[@col = 'Split']")->GetAttribute("value")),
            "0.5");
  EXPECT_EQ(CStr(saved->SelectSingleNode("//default[@col = 'Panel.Size']")->GetAttribute("value")),
            "3");
}

TEST_F(PreferencesTest, EmptyAndNullAreStoredAsEmptyTextAndObjectsAreRefused) {
  const auto prefs = LoadedFor("pobrien");
  // Empty and Null are both stored as "" and read back as a string, never as the default or Null.
  for (const Variant& nothing : {Variant::Empty(), Variant::Null()}) {
    prefs->SetValue("Grid.Width", Variant("9"));
    prefs->SetValue("Grid.Width", nothing);
    const Variant stored = prefs->GetValue("Grid.Width", Variant("default"));
    EXPECT_EQ(stored.VarType(), vbString);
    EXPECT_EQ(CStr(stored), "");
    // TypeName gives a separate preference name for each of the two values, in a section created
    // on the spot.
    prefs->SetValueEx("Fresh", TypeName(nothing), nothing);
    EXPECT_EQ(CStr(prefs->GetValueEx("Fresh", TypeName(nothing), Variant("default"))), "");
  }

  // An object has no text, so SetValueEx fails with a type mismatch, logs once under its own name
  // and raises cvAbort.
  const auto error = CaughtError([&] { prefs->SetValue("Grid.Width", Variant(prefs)); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Number(), cvAbort);
  // Exactly one entry: SetValue passes the cvAbort up without logging again.
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  EXPECT_EQ(errorLog->Entries()[0].source, "cvKit: cvPreferences");
  EXPECT_EQ(errorLog->Entries()[0].procedure, "SetValueEx");
  EXPECT_EQ(errorLog->Entries()[0].number, kTypeMismatch);
  EXPECT_EQ(CStr(prefs->GetValue("Grid.Width")), "");  // nothing changed
}

TEST_F(PreferencesTest, DeletingRemovesThePreferenceAndKeepsItsSection) {
  const auto prefs = LoadedFor("pobrien");
  prefs->DeleteValue("Grid", "Width");
  // Height has no value but is still a default element, so it is removed as well.
  prefs->DeleteValue("Grid", "Height");
  prefs->DeleteValue("Grid", "Width");     // gone already: nothing happens
  prefs->DeleteValue("Nowhere", "Width");  // no such section
  EXPECT_EQ(CStr(prefs->GetValue("Grid.Width", Variant("gone"))), "gone");
  prefs->Save();
  const auto saved = LastSavedPreferences();
  EXPECT_EQ(Count(saved, "/UserDefaults/module[@key = 'Grid']"), 1);
  // Both Grid defaults are gone, while the Grid and Search modules both remain.
  EXPECT_EQ(Count(saved, "//default"), 0);
  EXPECT_EQ(Count(saved, "/UserDefaults/module"), 2);
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(PreferencesTest, NamesWithoutADotAreRefusedUnlogged) {
  const auto prefs = LoadedFor("pobrien");
  const std::string expected =
      ": Invalid preference name 'GridWidth'. Expected fully-qualified preference name (i.e. "
      "SectionName.PrefName)";
  struct Case {
    const char* member;
    std::function<void()> call;
  };
  // GetDate is reported as GetValue because it splits the name through GetValue.
  for (const Case& c : {Case{"SetValue", [&] { prefs->SetValue("GridWidth", Variant("1")); }},
                        Case{"GetValue", [&] { prefs->GetValue("GridWidth"); }},
                        Case{"GetValue", [&] { prefs->GetDate("GridWidth"); }}}) {
    const auto error = CaughtError(c.call);
    ASSERT_TRUE(error) << c.member;
    EXPECT_EQ(error->Number(), cvPrefInvalidName);
    EXPECT_EQ(error->Source(), "CVKit");
    EXPECT_EQ(error->Description(), c.member + expected);
  }
  EXPECT_TRUE(errorLog->Entries().empty());
  // The dot is the only name rule. The empty text before it is a valid section that holds nothing,
  // so the default comes back.
  EXPECT_EQ(CStr(prefs->GetValue(".Width", Variant("none"))), "none");  // an empty section is one
}

TEST_F(PreferencesTest, DatesAreNullUnlessTheValueIsADateOtherThanZero) {
  const auto prefs = LoadedFor("pobrien");
  struct Case {
    const char* stored;
    double expected;  // 0: Null
  };
  // Number texts such as "0" and "45413" are not dates, so they give Null. The zero date is Null
  // in either form, while one second later, 1/86400 of a day, already counts as a date.
  for (const Case& c :
       {Case{"5/1/2024", 45413.0}, Case{"2024-05-01T12:00:00", 45413.5}, Case{"0", 0},
        Case{"45413", 0}, Case{"soon", 0}, Case{"", 0}, Case{"12/30/1899", 0},
        Case{"1899-12-30T00:00:00", 0}, Case{"1899-12-30T00:00:01", 1.0 / 86400}}) {
    SCOPED_TRACE(c.stored);
    prefs->SetValue("Search.LastRun", Variant(c.stored));
    const Variant date = prefs->GetDate("Search.LastRun");
    // An expected value of 0 marks the Null cases, and no case expects the zero date itself.
    if (c.expected == 0) {
      EXPECT_TRUE(date.IsNull()) << TypeName(date);
    } else {
      ASSERT_EQ(date.VarType(), vbDate);
      EXPECT_NEAR(CDbl(date), c.expected, 1e-9);
    }
  }
  // GetValue returns Null for Height, and Null is not a date.
  EXPECT_TRUE(prefs->GetDate("Grid.Height").IsNull());  // stored without a value
  EXPECT_TRUE(prefs->GetDate("Search.Never").IsNull());
  // A Date default is used when the preference is missing and comes back as that Date.
  EXPECT_EQ(CDbl(prefs->GetDate("Search.Never", Variant(Date(45000.25)))), 45000.25);
  // The zero-date rule applies to a default too.
  EXPECT_TRUE(prefs->GetDate("Search.Never", Variant(Date(0))).IsNull());
}

TEST_F(PreferencesTest, RefreshNeedsAUserAndKeepsTheDocumentWhenReadingFails) {
  // Empty and whitespace-only ids both fail the Trim check before anything is read.
  for (const std::string userId : {"", "   "}) {
    auto prefs = std::make_shared<cvPreferences>();
    const auto error = CaughtError([&] { prefs->Load(userId); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), kInvalidProcedureCall);
    EXPECT_EQ(error->Source(), "CVKit");
    EXPECT_EQ(error->Description(), "No user loaded. Call Load(() first.");
    // Refresh uses the stored user id, which is still empty after the failed Load.
    EXPECT_EQ(ErrorNumberOf([&] { prefs->Refresh(); }), kInvalidProcedureCall);
  }
  // These refusals happen before the standard handler, so nothing is logged.
  EXPECT_TRUE(errorLog->Entries().empty());

  // Nothing loaded: the other members fail through the standard handler.
  auto empty = std::make_shared<cvPreferences>();
  // With no document, Root fails in step 1 of GetValueEx, which is logged and raised as cvAbort.
  EXPECT_EQ(ErrorNumberOf([&] { empty->GetValue("Grid.Width"); }), cvAbort);
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  EXPECT_EQ(errorLog->Entries()[0].procedure, "GetValueEx");
  // The log detail begins with the step that failed, here 1.
  EXPECT_EQ(errorLog->Entries()[0].detail.rfind(" Line = 1 >> ", 0), 0u);

  {
    // No user-defaults service to read from.
    ScopedComponent<UserDefaultsService> none(ComponentFactory<UserDefaultsService>{});
    // An empty factory makes creating the service fail, and the failure is logged under Load with
    // kCannotCreateObject.
    EXPECT_EQ(ErrorNumberOf([&] { empty->Load("pobrien"); }), cvAbort);
    ASSERT_EQ(errorLog->Entries().size(), 2u);
    EXPECT_EQ(errorLog->Entries()[1].procedure, "Load");
    EXPECT_EQ(errorLog->Entries()[1].number, kCannotCreateObject);
  }

  // The server now holds preferences that are not well-formed: the old document stays.
  const auto prefs = LoadedFor("pobrien");
  prefs->SetValue("Grid.Width", Variant("300"));
  // The preferences text "<UserDefaults>" is never closed, so the business object fails while
  // reading it.
  userDefaultsService->SetDocument("pobrien", StoredDefaults("pobrien", "<UserDefaults>"));
  EXPECT_EQ(ErrorNumberOf([&] { prefs->Refresh(); }), cvAbort);
  // ReadPreferencesOf puts the new members in place only after every step succeeds, so the unsaved
  // 300 survives the failed refresh.
  EXPECT_EQ(CStr(prefs->GetValue("Grid.Width")), "300");
  EXPECT_EQ(errorLog->Entries().back().source, "cvKit: cvUserDefaultsBO");  // logged once, there
  EXPECT_EQ(errorLog->Entries().size(), 3u);

  userDefaultsService->SetDocument("pobrien", StoredDefaults("pobrien", kGridPreferences));
  prefs->Refresh();  // unsaved changes are dropped
  EXPECT_EQ(CStr(prefs->GetValue("Grid.Width")), "240");
}

TEST_F(PreferencesTest, SaveStoresTheDocumentAndReadsItAgainWhenCompleted) {
  const auto prefs = LoadedFor("pobrien");
  prefs->SetValue("Grid.Width", Variant("300"));
  // What the server holds after the save (another workstation wrote too).
  userDefaultsService->SetDocument(
      "pobrien", StoredDefaults("pobrien", R"(<UserDefaults><module key="Grid">)"
                                           R"(<default col="Width" value="320"/></module>)"
                                           R"(</UserDefaults>)"));
  // Save returns the Empty that SavePreferences gives, and SaveCompleted then reads the document
  // again from the server.
  EXPECT_TRUE(prefs->Save().IsEmpty());

  const auto& calls = userDefaultsService->Calls();
  // The Load from LoadedFor, then the Save, then the reload.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].operation, "Save");
  EXPECT_EQ(calls[1].text, "pobrien");
  EXPECT_EQ(calls[2].operation, "Load");  // the refresh SaveCompleted started
  EXPECT_EQ(calls[2].key, "pobrien");
  // The server received 300, the value in memory at the time of the save.
  EXPECT_EQ(CStr(LastSavedPreferences()
                     ->SelectSingleNode("//default[@col = 'Width']")
                     ->GetAttribute("value")),
            "300");
  // The reload brought the server's 320 into memory in place of 300.
  EXPECT_EQ(CStr(prefs->GetValue("Grid.Width")), "320");

  // Each save goes through again, with a later stamp.
  prefs->SetValue("Grid.Width", Variant("330"));
  prefs->Save();
  prefs->SetValue("Grid.Width", Variant("340"));
  prefs->Save();
  const auto saved = userDefaultsService->SavedXml();
  ASSERT_EQ(saved.size(), 3u);
  // The two later saves produced different texts, and the last call is still a reload.
  EXPECT_NE(saved[1], saved[2]);
  EXPECT_EQ(userDefaultsService->Calls().back().operation, "Load");
  EXPECT_TRUE(errorLog->Entries().empty());
}

// A save the server refuses must not look done: the change stays in memory for another try.
TEST_F(PreferencesTest, ARefusedSaveIsRaisedAndKeepsTheChange) {
  const auto prefs = LoadedFor("pobrien");
  prefs->SetValue("Grid.Width", Variant("300"));
  // The in-memory service now reports a conflict through SaveFailed instead of storing the
  // document.
  userDefaultsService->ConflictOnSave(true);
  const auto error = CaughtError([&] { prefs->Save(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Number(), cvAbort);
  // The source and description come from what the service reported. The log keeps
  // cvUpdateConflict, while the caller sees cvAbort.
  EXPECT_EQ(error->Source(), "UserDefaultsService");
  EXPECT_EQ(error->Description(), MessageText(cvUpdateConflict));
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  EXPECT_EQ(errorLog->Entries()[0].procedure, "Save");
  EXPECT_EQ(errorLog->Entries()[0].number, cvUpdateConflict);
  // No reload follows a refused save, so 300 is still in memory.
  EXPECT_EQ(CStr(prefs->GetValue("Grid.Width")), "300");

  userDefaultsService->ConflictOnSave(false);
  // The earlier failure was cleared, so this save succeeds and stores the kept change.
  prefs->Save();
  EXPECT_EQ(CStr(LastSavedPreferences()
                     ->SelectSingleNode("//default[@col = 'Width']")
                     ->GetAttribute("value")),
            "300");
}

// Each business object owns its own service here, as with the server component. The refresh
// inside SaveCompleted drops the business object whose event is running, and the host drops
// the preferences meanwhile: both must last until Save returns.
TEST_F(PreferencesTest, SaveSurvivesItsObjectsBeingDroppedWhileItRuns) {
  // Each service the factory makes is recorded as a weak reference, so the test can see when each
  // one is released.
  std::vector<std::weak_ptr<InMemoryUserDefaultsService>> services;
  // Every business object gets its own service holding pobrien's defaults.
  ScopedComponent<UserDefaultsService> ownService([&]() -> std::shared_ptr<UserDefaultsService> {
    auto made = std::make_shared<InMemoryUserDefaultsService>();
    made->SetDocument("pobrien", StoredDefaults("pobrien", kGridPreferences));
    services.push_back(made);
    return made;
  });
  auto prefs = LoadedFor("pobrien");
  const std::weak_ptr<cvPreferences> watched = prefs;

  // A listener that runs before the business object's own and drops the host's reference.
  struct Dropper : RecordServiceEvents {
    std::shared_ptr<cvPreferences>* held = nullptr;
    // Resets the test's only owning pointer, leaving Save's own lock as the last owner of the
    // preferences.
    void SaveCompleted(const Variant&, const Variant&) override { held->reset(); }
    void SaveFailed(const Variant&) override {}
    void DeleteCompleted() override {}
    void DeleteFailed(const Variant&) override {}
  };
  auto dropper = std::make_shared<Dropper>();
  dropper->held = &prefs;
  // LoadedFor created exactly one business object, and so exactly one service.
  ASSERT_EQ(services.size(), 1u);
  services[0].lock()->Subscribe(dropper);

  // The raw pointer keeps the call usable after prefs is reset during Save.
  cvPreferences* const raw = prefs.get();
  EXPECT_TRUE(raw->Save().IsEmpty());
  // Once Save returned and released its lock, nothing owned the preferences any longer.
  EXPECT_TRUE(watched.expired());
  ASSERT_EQ(services.size(), 2u);  // the refresh made a new business object
  // Both services are released: the first with the replaced business object, and the second with
  // the preferences that held its business object.
  EXPECT_TRUE(services[0].expired());
  EXPECT_TRUE(services[1].expired());
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(PreferencesTest, SystemInfoKeepsTheUsersPreferencesUntilTheUserChanges) {
  auto accounts = std::make_shared<StubAccountService>();
  for (const std::string userId : {"pobrien", "jsmith"})
    accounts->SetUserAccount(userId,
                             XmlDocument::FromText("<UserAccounts><UserAccount><UserId>" + userId +
                                                   "</UserId></UserAccount></UserAccounts>"));
  ScopedComponent<AccountService> useAccounts(accounts);
  const auto info = Singletons::CorvaneCore()->SystemInfo();

  // Hosts reach preferences only here.
  EXPECT_NE(ErrorNumberOf([] { CreateObject("CVKit.cvPreferences"); }), 0);
  // No user yet: refused, and nothing is kept for later.
  EXPECT_EQ(ErrorNumberOf([&] { info->UserPrefs(); }), kInvalidProcedureCall);

  // A known account gives the system info a user, whose preferences it creates.
  info->SwitchUser("pobrien");
  const auto first = info->UserPrefs();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CStr(first->GetValue("Grid.Width")), "240");
  first->SetValue("Grid.Width", Variant("300"));  // unsaved changes stay with the object
  info->SwitchUser("POBRIEN");                    // the same user: nothing changes
  info->SwitchUser("ghost");                      // no such user: the user stays
  // The same object comes back, still holding its unsaved 300.
  EXPECT_EQ(info->UserPrefs(), first);
  EXPECT_EQ(CStr(info->UserPrefs()->GetValue("Grid.Width")), "300");

  // A different user gets new preferences, read from jsmith's empty document.
  info->SwitchUser("jsmith");
  const auto second = info->UserPrefs();
  EXPECT_NE(second, first);
  EXPECT_EQ(CStr(second->GetValue("Grid.Width", Variant("none"))), "none");
  // The last service call loaded jsmith's defaults.
  EXPECT_EQ(userDefaultsService->Calls().back().key, "jsmith");
  // Later calls for the same user return the object already kept.
  EXPECT_EQ(info->UserPrefs(), second);
}

}  // namespace
}  // namespace cvkit
