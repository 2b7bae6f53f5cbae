/*
 * Implements cvCommon, a per-thread facade that refreshes caches, builds drop-down lists and reads
 * global and module settings from system info. Global and Events each create their object on first
 * use and keep it in ThreadState, so callers on one thread share them. Each refresh reloads its
 * cache first and only then raises CacheRefreshed with the matching scope, so listeners see fresh
 * data. Most setting getters catch any exception and return an empty or zero value. The MIPerson
 * and Personnel label getters, UseCanadianFormat and GetUIList let exceptions through.
 */
#include "cvkit/common/cv_common.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/common/cv_common_events.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/core/singletons.h"
#include "cvkit/core/system_info_module.h"
#include "cvkit/external/configuration_service.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/reference/cv_ui_list.h"
#include "cvkit/reference/ui_list_helper.h"
#include "cvkit/workstation/network_utils.h"

namespace cvkit {
namespace {

// Drops case and surrounding spaces so the label checks in GetGlobalDefaultValue also match forms
// such as " STATE ".
std::string TrimmedLower(const std::string& text) { return LCase(Trim(text)); }

std::shared_ptr<cvSystemInfo> SystemInfo() { return Singletons::CorvaneCore()->SystemInfo(); }

}  // namespace

// Created on first use and stored in the thread state; later calls on that thread return the same
// instance.
std::shared_ptr<cvCommon> cvCommon::Global() {
  auto& state = ThreadState();
  if (!state.common) state.common = std::make_shared<cvCommon>();
  return state.common;
}

// --- events and refreshes ---------------------------------------------------------------------

std::shared_ptr<cvCommonEvents> cvCommon::Events() {
  // Shared through the thread state, so every refresh raises its event on the one object that
  // listeners subscribe to.
  auto& state = ThreadState();
  if (!state.commonEvents) state.commonEvents = std::make_shared<cvCommonEvents>();
  return state.commonEvents;
}

void cvCommon::ReloadConfiguration() { ThreadConfigurationService().ReloadConfiguration(); }

// Clears the kept install options, then refreshes the configuration cache and master lists and
// rebuilds the UI list cache. CacheAll is raised last so handlers read the rebuilt data.
void cvCommon::RefreshCache() {
  ThreadState().installOptions.reset();
  ThreadConfigurationService().RefreshCache();
  ThreadMasterListCache()->RefreshAll();
  InitializeUIListCache();
  Events()->RaiseCacheRefreshed(CacheAll);
}

// Refreshes only street names and reports that narrower scope; the employee and user refreshes
// follow the same pattern.
void cvCommon::RefreshStreetNames() {
  ThreadMasterListCache()->RefreshStreetNames();
  Events()->RaiseCacheRefreshed(CacheStreetNames);
}

void cvCommon::RefreshEmployees() {
  ThreadMasterListCache()->RefreshEmployees();
  Events()->RaiseCacheRefreshed(CacheEmployees);
}

void cvCommon::RefreshUsers() {
  ThreadMasterListCache()->RefreshUsers();
  Events()->RaiseCacheRefreshed(CacheUsers);
}

// Same as RefreshCache, including the CacheAll event.
void cvCommon::RefreshSystemAll() { RefreshCache(); }

// --- drop-down lists --------------------------------------------------------------------------

std::shared_ptr<cvUIList> cvCommon::GetUIList(cvTableNumbers nTableNo, bool bFullList,
                                              const Variant& vCurrentValue,
                                              cvListFilterMode FilterMode) {
  // The table number is narrowed to int16_t for the provider.
  return GetUIListProvider()->GetList(static_cast<int16_t>(nTableNo), bFullList, vCurrentValue,
                                      FilterMode);
}

std::string cvCommon::GetUIListItemText(cvTableNumbers nTableNo, const Variant& vValueNo) {
  // Asks for the full list (bFullList true). Errors from building the list reach the caller; only
  // the item lookup below is guarded.
  std::shared_ptr<cvUIList> list = GetUIList(nTableNo, true);
  try {
    std::shared_ptr<cvUIListItem> item = list->Item(vValueNo);
    // A missing item or a failing lookup gives an empty string instead of an error.
    return item ? item->DisplayText() : "";
  } catch (...) {
    return "";
  }
}

// --- configuration ----------------------------------------------------------------------------

bool cvCommon::IsValidationError(int32_t nErrNumber) {
  // Both bounds of the range count as validation errors.
  return nErrNumber >= cvFirstValidationError && nErrNumber <= cvLastValidationError;
}

Variant cvCommon::GetGlobalDefaultValue(const std::string& sAttribute) {
  try {
    std::string value =
        Singletons::CorvaneCore()->SystemInfo()->GetDefaultValue("_Global", sAttribute);
    const std::string alternate = "Alternate ";
    // With no stored value, an Alternate label falls back to the words between Alternate and
    // Label: Alternate Zip Code Label gives Zip Code.
    if (value.empty() && sAttribute.compare(0, alternate.size(), alternate) == 0)
      value = Replace(Replace(sAttribute, alternate, ""), " Label", "");
    // Canadian format then renames two labels, ignoring case and spaces. The Zip Code above
    // becomes Postal Code and State becomes Province, and stored values are renamed the same way.
    if (UseCanadianFormat()) {
      const std::string folded = TrimmedLower(value);
      if (folded == "state")
        value = "Province";
      else if (folded == "zip code")
        value = "Postal Code";
    }
    return Variant(std::move(value));
  } catch (...) {
    return Variant();
  }
}

bool cvCommon::UseCanadianFormat() {
  // There is no catch here, so failures reach the caller.
  return Singletons::CorvaneCore()->SystemInfo()->ModuleOptionOn(
      "_Global", "Use Canadian Format for Postal Codes and SINs");
}

bool cvCommon::UseProvinceInAddress() {
  // Always raises an error that names UseCanadianFormat as the replacement; it never returns a
  // value.
  throw Error(RuntimeErrorNumber(5), LogSource("cvCommon"),
              "UseProvinceInAddress() is deprecated: Use UseCanadianFormat() method instead.");
}

bool cvCommon::GenIdNumbersOnSave() {
  try {
    // A failing lookup counts as the option being off.
    return SystemInfo()->ModuleOptionOn("_Global", "Generate ID Numbers on Save");
  } catch (...) {
    return false;
  }
}

std::string cvCommon::GetModuleName(const std::string& sModKey) {
  try {
    // Failures give an empty name; the per-module getters below pass fixed keys.
    return SystemInfo()->GetModuleName(sModKey);
  } catch (...) {
    return "";
  }
}

std::string cvCommon::GetModuleNameAccident() { return GetModuleName("Accident"); }
std::string cvCommon::GetModuleNameAdministration() { return GetModuleName("Administration"); }
std::string cvCommon::GetModuleNameCitation() { return GetModuleName("Citation"); }
std::string cvCommon::GetModuleNameComplaint() { return GetModuleName("Complaint"); }
std::string cvCommon::GetModuleNameDailyLog() { return GetModuleName("DailyLog"); }
std::string cvCommon::GetModuleNameK9() { return GetModuleName("K9"); }
std::string cvCommon::GetModuleNameFieldContact() { return GetModuleName("FieldContact"); }
std::string cvCommon::GetModuleNameIncident() { return GetModuleName("Incident"); }
std::string cvCommon::GetModuleNameMIBusiness() { return GetModuleName("MIBusiness"); }
std::string cvCommon::GetModuleNameMIPerson() { return GetModuleName("MIPerson"); }
std::string cvCommon::GetModuleNameMIProperty() { return GetModuleName("MIProperty"); }
std::string cvCommon::GetModuleNameMIVehicle() { return GetModuleName("MIVehicle"); }
std::string cvCommon::GetModuleNameMILocation() { return GetModuleName("MILocation"); }
std::string cvCommon::GetModuleNamePersonnel() { return GetModuleName("Personnel"); }
std::string cvCommon::GetModuleNameRestraint() { return GetModuleName("Restraint"); }
std::string cvCommon::GetModuleNameRegistration() { return GetModuleName("Registration"); }
std::string cvCommon::GetModuleNameTicket() { return GetModuleName("Ticket"); }
std::string cvCommon::GetModuleNameWarrant() { return GetModuleName("Warrant"); }
std::string cvCommon::GetModuleNameAsset() { return GetModuleName("Asset"); }

// These defaults and the Alt labels below go through GetGlobalDefaultValue, so they get its
// fallback, its Canadian renaming and its empty result on failure.
Variant cvCommon::GetDefaultCity() { return GetGlobalDefaultValue("City"); }
Variant cvCommon::GetDefaultState() { return GetGlobalDefaultValue("State"); }
Variant cvCommon::GetDefaultSite() { return GetGlobalDefaultValue("Site"); }
Variant cvCommon::GetDefaultUOMType() { return GetGlobalDefaultValue("Unit Measure Type"); }

Variant cvCommon::GetAltAreaName() { return GetGlobalDefaultValue("Alternate Area Label"); }
Variant cvCommon::GetAltRegionName() { return GetGlobalDefaultValue("Alternate Region Label"); }
Variant cvCommon::GetAltDivisionName() { return GetGlobalDefaultValue("Alternate Division Label"); }
Variant cvCommon::GetAltSiteName() { return GetGlobalDefaultValue("Alternate Site Label"); }
Variant cvCommon::GetAltSiteTypeName() {
  return GetGlobalDefaultValue("Alternate Site Type Label");
}
Variant cvCommon::GetAltStateName() { return GetGlobalDefaultValue("Alternate State Label"); }
Variant cvCommon::GetAltZipCodeName() { return GetGlobalDefaultValue("Alternate Zip Code Label"); }
Variant cvCommon::GetAltNCICName() { return GetGlobalDefaultValue("Alternate NCIC Label"); }
Variant cvCommon::GetAltDJName() {
  return GetGlobalDefaultValue("Alternate District Justice Label");
}

int16_t cvCommon::GetAdultAge() {
  try {
    // The stored text is converted with CInt; any failure in the lookup or the conversion gives 0.
    return CInt(Variant(SystemInfo()->GetDefaultValue("MIPerson", "Adult Age")));
  } catch (...) {
    return 0;
  }
}

// Unlike the global labels, these read MIPerson or Personnel defaults directly, with no fallback,
// no renaming and no catch.
Variant cvCommon::GetAltSSNName() {
  return Variant(SystemInfo()->GetDefaultValue("MIPerson", "Alternate SSN Label"));
}
Variant cvCommon::GetAltFBIName() {
  return Variant(SystemInfo()->GetDefaultValue("MIPerson", "Alternate FBI Label"));
}
Variant cvCommon::GetAltSIDName() {
  return Variant(SystemInfo()->GetDefaultValue("MIPerson", "Alternate SID Label"));
}
Variant cvCommon::GetAltOCAName() {
  return Variant(SystemInfo()->GetDefaultValue("MIPerson", "Alternate OCA Label"));
}
Variant cvCommon::GetAltPhotoIDName() {
  return Variant(SystemInfo()->GetDefaultValue("MIPerson", "Alternate Photo ID Label"));
}
Variant cvCommon::GetAltStudentIDName() {
  return Variant(SystemInfo()->GetDefaultValue("MIPerson", "Alternate Student ID Label"));
}
Variant cvCommon::GetAltMPTName() {
  return Variant(SystemInfo()->GetDefaultValue("Personnel", "Alternate MPT No Label"));
}
Variant cvCommon::GetAltAgencyDivName() {
  return Variant(SystemInfo()->GetDefaultValue("Personnel", "Alternate Division Label"));
}
Variant cvCommon::GetAltTeamName() {
  return Variant(SystemInfo()->GetDefaultValue("Personnel", "Alternate Team Label"));
}

std::string cvCommon::GetCurrentUserId() { return CurrentUserId(); }

// Registers cvCommon under the name CVKit.cvCommon so it can be created by that name.
CVKIT_REGISTER_CLASS(cvCommon, "CVKit.cvCommon");

std::shared_ptr<NetworkUtils> cvCommon::NetworkUtils() {
  // Qualified as cvkit::NetworkUtils because inside the class the bare name means this member
  // function. The object is created once per cvCommon and kept in networkUtils_.
  if (!networkUtils_) networkUtils_ = std::make_shared<cvkit::NetworkUtils>();
  return networkUtils_;
}

}  // namespace cvkit
