// Master-list documents through the cache: the in-memory master list serves the input as the
// document of two code tables (street endings, 68, and force used, 320, whose sub-codes are
// crime-reporting codes), of the personnel, of the streets and of the users. The cache and
// the typed caches over it then answer lookups whose keys are texts of the input's own
// elements, so that keys meet rows; the street grid and three drop-down lists are built
// from the same documents.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/reference/cv_employees_cache.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/reference/cv_streets_cache.h"
#include "cvkit/reference/cv_tables_cache.h"
#include "cvkit/reference/cv_users_cache.h"
#include "cvkit/testing/in_memory_master_list_service.h"
#include "cvkit/xml/xml_document.h"
#include "fuzz/fuzz_harness.h"

namespace {

using cvkit::Variant;

const std::vector<std::string> kServedAs = {"Table68", "Table320", "Personnel", "Streets",
                                            "Users"};
const std::vector<int16_t> kTables = {cvkit::cvTblStreetEnding, cvkit::cvTblOffnForceUsed};

// Distinct keys per input: enough to meet a few rows, few enough to keep each run short.
constexpr size_t kMaxKeys = 8;

// The master list serves the fixtures again when the input is done with.
struct FixturesBack {
  ~FixturesBack() {
    for (const std::string& name : kServedAs) cvkit::fuzzing::RestoreFixtureDocument(name);
  }
};

// Null, "", and the texts of the input's elements that hold no element.
std::vector<Variant> KeysOf(const cvkit::XmlDocument& document) {
  std::vector<Variant> keys = {Variant::Null(), Variant("")};
  std::set<std::string> seen;
  for (const cvkit::XmlNodePtr& leaf : document.SelectNodes("//*[not(*)]")) {
    if (seen.size() == kMaxKeys) break;
    if (seen.insert(leaf->Text()).second) keys.emplace_back(leaf->Text());
  }
  return keys;
}

template <class Lookup>
void ForEachKey(const std::vector<Variant>& keys, Lookup lookup) {
  for (const Variant& key : keys) cvkit::fuzzing::Attempt([&] { lookup(key); });
}

void CodeTableLookups(const std::vector<Variant>& keys) {
  const auto cache = cvkit::ThreadMasterListCache();
  const auto tables = cvkit::ThreadTablesCache();
  for (int16_t table : kTables) {
    ForEachKey(keys, [&](const Variant& key) {
      cache->GetCodeForNo(table, key);
      cache->GetDescForNo(table, key);
      cache->GetGlobalStdValueForNo(table, key);
      cache->GetStdValueCodeForNo(table, key);
      cache->GetCodeActiveFlagForNo(table, key);
      cache->GetIBRSubCodeForNo(table, key);
      cache->GetSubCodeForNo(table, key);
      tables->GetCode(table, key);
    });
    ForEachKey(keys, [&](const Variant& key) { tables->CodeIsActive(table, key); });
    ForEachKey(keys, [&](const Variant& key) {
      if (key.IsNull()) return;
      cache->GetValueNoForCode(table, cvkit::CStr(key));
      cache->GetValueNoForSubCode(table, cvkit::CStr(key));
    });
  }
}

void PersonnelLookups(const std::vector<Variant>& keys) {
  const auto cache = cvkit::ThreadMasterListCache();
  const auto employees = cvkit::ThreadEmployeesCache();
  ForEachKey(keys, [&](const Variant& key) {
    cache->GetPersonnelIdForNo(key);
    cache->GetPersonnelNameForNo(key);
    cache->GetPersonnelStatusForNo(key);
    cache->GetPersonnelBadgeNoForNo(key);
    cache->GetPersonnelMPTNoForNo(key);
    cache->GetPersonnelActiveFlagForNo(key);
    cache->GetPersonnelTitleForNo(key);
    cache->GetPersonnelDivisionForNo(key);
    cache->GetPersonnelTeamForNo(key);
    cache->EmployeeIsK9Handler(key);
    cache->EmployeeHasK9(key);
    cache->GetK9ForEmployee(key);
    employees->GetTitle(key);
  });
  ForEachKey(keys, [&](const Variant& key) { employees->AllowSelection(key); });
}

void StreetLookups(const std::vector<Variant>& keys) {
  const auto cache = cvkit::ThreadMasterListCache();
  const auto streets = cvkit::ThreadStreetsCache();
  ForEachKey(keys, [&](const Variant& key) {
    cache->GetStreetNameForNo(key);
    cache->GetStreetTypeNoForNo(key);
    cache->GetStreetAliasForNo(key, 1);
    cache->GetStreetAliasForNo(key, 2);
    streets->GetFullName(key);
    streets->GetAliasStreetFullName(key, 1);
    streets->GetAliasStreetFullName(key, 2);
  });
  cvkit::fuzzing::Attempt([&] { streets->GetXArrayDB(); });
}

void UserLookups(const std::vector<Variant>& keys) {
  const auto users = std::make_shared<cvkit::cvUsersCache>();
  ForEachKey(keys, [&](const Variant& key) { users->GetUserGroupNo(key); });
  ForEachKey(keys, [&](const Variant& key) { users->GetOfficerNo(key); });
  ForEachKey(keys, [&](const Variant& key) { users->GetName(key); });
  ForEachKey(keys, [&](const Variant& key) { users->GetSuffix(key); });
  ForEachKey(keys, [&](const Variant& key) { users->GetTitle(key); });
  ForEachKey(keys, [&](const Variant& key) { users->GetEmailAddress(key); });
  ForEachKey(keys, [&](const Variant& key) { users->IsActive(key); });
}

void DropDownLists() {
  const auto common = cvkit::cvCommon::Global();
  for (cvkit::cvTableNumbers list :
       {cvkit::cvTblStreetEnding, cvkit::cvTblStreetsList, cvkit::cvTblEmployeesList})
    cvkit::fuzzing::Attempt([&] { common->GetUIList(list, true); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace cvkit;
  fuzzing::FuzzDoubles& doubles = fuzzing::PrepareForInput();
  const std::string text = fuzzing::InputText(data, size);
  auto document = std::make_shared<XmlDocument>();
  if (!document->LoadXml(text)) return 0;

  FixturesBack fixturesBack;
  bool served = true;
  fuzzing::Attempt([&] {
    served = false;
    for (const std::string& name : kServedAs) doubles.masterList->SetDocument(name, text);
    served = true;
  });
  if (!served) return 0;
  const std::vector<Variant> keys = KeysOf(*document);
  CodeTableLookups(keys);
  PersonnelLookups(keys);
  StreetLookups(keys);
  UserLookups(keys);
  DropDownLists();
  return 0;
}
