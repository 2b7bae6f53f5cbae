#pragma once
// The library's general-purpose facade: display rules for names, addresses, phones, heights,
// ZIP and postal codes, ages and elapsed times; configured labels and module names; the
// locale's formats; cache refreshes; the crime-reporting code lists; validators.
//
// Its members are instance members, but every instance shares the thread's state, so code
// without an instance calls `cvCommon::Global()->Member(...)`. It forwards configuration
// questions to the thread's cvSystemInfo, refreshes to the thread's caches and locale
// questions to the user's locale settings.
//
//   auto common = cvCommon::Global();
//   common->IsValidationError(cvValueRequired);                    // true
//   common->GetGlobalDefaultValue("Alternate State Label");        // "State"
//   common->FormatZipCode(Variant("627011234"));                   // "62701-1234"
//   common->GetElapsedTime(end, start);                            // "02:05"
//   common->CommonDateFormat();                                    // "mm/dd/yyyy" in en-US
//   common->GetUCRCodeList(cvTblSex)->Keys();                      // "M", "F", "U"
//
// Failures follow one of four rules, given with each member: log once and raise cvAbort
// (source "cvKit: cvCommon"), log once and return 0, return an empty result silently, or
// pass the error of the called operation up unchanged.

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"
#include "cvkit/common/cache_refresh_constants.h"
#include "cvkit/common/cv_common_enums.h"
#include "cvkit/reference/cv_table_numbers.h"
#include "cvkit/reference/cv_ui_list_provider.h"

namespace cvkit {

class Collection;
class DateTimeValue;
class Dictionary;
class cvBusinessObject;
class cvColumn;
class cvCommonEvents;
class cvTableObject;
class NetworkUtils;

class cvCommon : public virtual Object {
 public:
  // The thread's cvCommon (created by start-up).
  static std::shared_ptr<cvCommon> Global();

  // --- events and refreshes -----------------------------------------------------------------

  // The thread's cvCommonEvents, created first when the thread has none.
  std::shared_ptr<cvCommonEvents> Events();

  // Asks the configuration service to read its configuration again. Errors pass up.
  void ReloadConfiguration();
  // Refreshes everything cached: drops the install options, has the configuration service
  // drop its cache, refreshes every master list, starts a new UI list cache, then raises
  // CacheRefreshed(CacheAll). Errors pass up.
  void RefreshCache();
  // Refreshes the street names, then raises CacheRefreshed(CacheStreetNames). Errors pass up.
  void RefreshStreetNames();
  // Refreshes the personnel list, then raises CacheRefreshed(CacheEmployees). Errors pass up.
  void RefreshEmployees();
  // Refreshes the user list, then raises CacheRefreshed(CacheUsers). Errors pass up.
  void RefreshUsers();
  // The same as RefreshCache.
  void RefreshSystemAll();

  // --- drop-down lists ----------------------------------------------------------------------

  // A new list for `nTableNo` from the thread's UI list provider (see cvUIListProvider):
  // the full list, or the active entries plus the one holding `vCurrentValue` (omitted
  // matches nothing), optionally only those with a standard value code. The provider's
  // errors pass up (it has logged them).
  //   GetUIList(cvTblState, false, Variant("99"));   // active states, and 99 in any case
  std::shared_ptr<cvUIList> GetUIList(cvTableNumbers nTableNo, bool bFullList,
                                      const Variant& vCurrentValue = Variant::Missing(),
                                      cvListFilterMode FilterMode = None);

  // The display text of the entry `vValueNo` of the full list `nTableNo`; "" when the list
  // has no such entry (nothing is logged or raised then). Raises what GetUIList raises when
  // the list itself cannot be had.
  std::string GetUIListItemText(cvTableNumbers nTableNo, const Variant& vValueNo);

  // --- text ---------------------------------------------------------------------------------

  // `sSource` with every occurrence of `sFind` (letters compared without regard to case)
  // replaced by `sReplaceWith`, left to right without overlaps:
  //   ReplaceSubString("a--b", "-", "+")  // "a++b"
  //   ReplaceSubString("Xax", "x", "-")   // "-a-"
  // An empty `sFind` leaves the text as it is. An occurrence beyond position 32767 is an
  // overflow. Failures are logged once and raise cvAbort.
  std::string ReplaceSubString(const std::string& sSource, const std::string& sFind,
                               const std::string& sReplaceWith);

  // `sText` with "&", "<" and ">" escaped (the ampersand first) and each CR LF made
  // "<br />". Quotes and a lone CR or LF stay.
  std::string HtmlEscape(const std::string& sText);

  // `s` with every "&" doubled, so a menu shows it instead of taking it as a shortcut marker.
  std::string EscapeMenuMnemonic(const std::string& s);

  // --- ages and times -----------------------------------------------------------------------

  // The age in whole years at `vOnDate` (a Date value; anything else, text included, means
  // now) of someone born on `vBirthDate` (a Date or date text). Born on 29 February, the
  // birthday falls on 1 March in other years. Negative when born after the reference. Null
  // or no date gives 0. Failures are logged once and give 0; nothing is raised.
  int16_t CalculateAge(const Variant& vBirthDate, const Variant& vOnDate = Variant::Missing());

  // The time from `dteStartTime` to `dteEndTime` as hours and minutes, counted in minute
  // boundaries crossed: "02:05", "-02:05" when the end lies before the start, "100:00".
  // Any failure gives "" silently.
  std::string GetElapsedTime(Date dteEndTime, Date dteStartTime);

  // True when `vDate` is no date (date text counts as a date) or is not later than now
  // (from the Clock component). Errors pass up.
  bool DateHasExpired(const Variant& vDate);

  // A new DateTimeValue of date part `d` and time part `t`. Throws Error 5 as
  // DateTimeValue::Init does (a date with a time of day, a time with a date, no date).
  std::shared_ptr<DateTimeValue> NewDateTimeValue(const Variant& d, const Variant& t);

  // --- the user's locale --------------------------------------------------------------------
  // Each asks the user's default locale and passes its errors up.

  // The short-date order.
  cvDateOrderConstants GetCurrentSystemDateOrder();
  // The date separator ("/").
  std::string GetCurrentSystemDateSeparator();
  // The morning designator ("AM").
  std::string GetCurrentSystemAmString();
  // The afternoon designator ("PM").
  std::string GetCurrentSystemPmString();
  // The currency symbol ("$").
  std::string GetCurrentSystemCurrencySymbol();
  // Where the currency symbol stands.
  cvCurrencySymbolPlacementConstants GetCurrentSystemCurrencySymbolPlacement();

  // The Format pattern of an amount in the user's currency, negatives in parentheses:
  // "$#,##0.00;($#,##0.00)", or "#,##0.00 kr;(#,##0.00 kr)". An unknown placement gives ";()".
  std::string CommonCurrencyFormat();
  // The Format pattern of a date in the user's order and separator: "mm/dd/yyyy",
  // "dd.mm.yyyy", "yyyy-mm-dd". An unknown order gives "".
  std::string CommonDateFormat();
  // CommonDateFormat() + " " + CommonTimeFormat().
  std::string CommonDateTimeFormat();
  // "hh:nn" where the user's clock has 24 hours, else "hh:nn AMPM".
  std::string CommonTimeFormat();

  // --- configuration ------------------------------------------------------------------------

  // The system-wide default value of `sAttribute` as text. An unset "Alternate ... Label"
  // gives its plain name ("Alternate Site Type Label" gives "Site Type"); with the Canadian
  // format on, "State" reads "Province" and "Zip Code" reads "Postal Code". Any failure
  // gives Empty; nothing is logged or raised.
  Variant GetGlobalDefaultValue(const std::string& sAttribute);

  // Whether the installation uses Canadian postal codes and SINs. Passes configuration
  // errors up unchanged.
  bool UseCanadianFormat();

  // Always raises the run-time context's number for code 5: use UseCanadianFormat.
  bool UseProvinceInAddress();

  // Whether id numbers are generated when a record is saved. Any failure gives false.
  bool GenIdNumbersOnSave();

  // The configured display name of module `sModKey`; any failure gives "" silently.
  std::string GetModuleName(const std::string& sModKey);
  std::string GetModuleNameAccident();
  std::string GetModuleNameAdministration();
  std::string GetModuleNameCitation();
  std::string GetModuleNameComplaint();
  std::string GetModuleNameDailyLog();
  std::string GetModuleNameK9();
  std::string GetModuleNameFieldContact();
  std::string GetModuleNameIncident();
  std::string GetModuleNameMIBusiness();
  std::string GetModuleNameMIPerson();
  std::string GetModuleNameMIProperty();
  std::string GetModuleNameMIVehicle();
  std::string GetModuleNameMILocation();
  std::string GetModuleNamePersonnel();
  std::string GetModuleNameRestraint();
  std::string GetModuleNameRegistration();
  std::string GetModuleNameTicket();
  std::string GetModuleNameWarrant();
  std::string GetModuleNameAsset();

  // GetGlobalDefaultValue of "City", "State", "Site" and "Unit Measure Type".
  Variant GetDefaultCity();
  Variant GetDefaultState();
  Variant GetDefaultSite();
  Variant GetDefaultUOMType();

  // GetGlobalDefaultValue of the "Alternate ... Label" settings: Area, Region, Division,
  // Site, Site Type, State, Zip Code, NCIC and District Justice.
  Variant GetAltAreaName();
  Variant GetAltRegionName();
  Variant GetAltDivisionName();
  Variant GetAltSiteName();
  Variant GetAltSiteTypeName();
  Variant GetAltStateName();
  Variant GetAltZipCodeName();
  Variant GetAltNCICName();
  Variant GetAltDJName();

  // The person index's "Adult Age"; 0 when unset or not a number, silently.
  int16_t GetAdultAge();

  // The configured labels of the person index ("MIPerson": SSN, FBI, SID, OCA, Photo ID,
  // Student ID) and of personnel ("Personnel": MPT No, Division, Team), as text, with no
  // fallback. Errors pass up.
  Variant GetAltSSNName();
  Variant GetAltFBIName();
  Variant GetAltSIDName();
  Variant GetAltOCAName();
  Variant GetAltPhotoIDName();
  Variant GetAltStudentIDName();
  Variant GetAltMPTName();
  Variant GetAltAgencyDivName();
  Variant GetAltTeamName();

  // The id of the user current on this thread ("" before a login).
  std::string GetCurrentUserId();

  // --- display rules ------------------------------------------------------------------------
  // Column arguments may be null where noted. Failures are logged once and raise cvAbort.

  // Prefix and suffix as their codes, first, middle and last name as values, joined as
  // "Dr John Smith, Jr"; a null column or value is left out with its blank ("Smith", and
  // ", Jr" for a lone suffix).
  std::string MakeFormattedName(const std::shared_ptr<cvColumn>& colPfx,
                                const std::shared_ptr<cvColumn>& colFN,
                                const std::shared_ptr<cvColumn>& colMN,
                                const std::shared_ptr<cvColumn>& colLN,
                                const std::shared_ptr<cvColumn>& colSfx);

  // "Springfield, IL 62701-1234": the city, the state's code and the formatted ZIP code.
  // All three columns are required.
  std::string MakeFormattedCityStateZip(const std::shared_ptr<cvColumn>& colCity,
                                        const std::shared_ptr<cvColumn>& colState,
                                        const std::shared_ptr<cvColumn>& colZip);

  // "(555) 123-4567 x12  (Home)": the number through its column's display format (or
  // "(&&&) &&&-&&&&!"), the extension and the type's code. A three-character number (a
  // service number such as 911) shows nothing.
  std::string MakeFormattedPhone(const std::shared_ptr<cvColumn>& colType,
                                 const std::shared_ptr<cvColumn>& colNumber,
                                 const std::shared_ptr<cvColumn>& colExt = nullptr);

  // The digits of `height` as feet and inches: "511" and "5-11" give 5'11", "" gives a lone
  // double quote.
  std::string MakeFormattedHeight(const std::string& height);

  // A ZIP code with its hyphen ("62701-1234"; "62701" stays), or under the Canadian format a
  // postal code with its blank ("K1A 0B1"). Null gives "".
  std::string FormatZipCode(const Variant& vZip);

  // --- code lists, validators and helpers ---------------------------------------------------

  // The argument itself, typed as the business-object contract.
  std::shared_ptr<cvBusinessObject> ToBusinessObject(const std::shared_ptr<cvBusinessObject>& RHS);

  // The argument itself, typed as the column contract.
  std::shared_ptr<cvColumn> ToColumn(const std::shared_ptr<cvColumn>& RHS);

  // The argument itself, typed as the record contract.
  std::shared_ptr<cvTableObject> ToTableObject(const std::shared_ptr<cvTableObject>& RHS);

  // `vConvertTo` when `vValue` is Null, else `vValue` (Empty is not Null).
  Variant ConvertIfNull(const Variant& vValue, const Variant& vConvertTo);

  // A new dictionary of the crime-reporting codes the reporting standard fixes for table
  // `nTableNo`: code to description, compared case-sensitively, in the standard's order.
  // Empty for other tables, and for the campus site types (cvTblSiteType) unless Clery
  // reporting is on. Passes configuration errors up unchanged.
  std::shared_ptr<Dictionary> GetUCRCodeList(cvTableNumbers nTableNo);

  // `vUCRCode` when it is one of the crime-reporting codes the reporting standard fixes for
  // table `nTableNo`, else Null. Codes compare exactly: "a" is not "A", and the number 1 is
  // not the code "1". Passes configuration errors up unchanged.
  //   ValidUCRCodeOrNull(cvTblOffnForceUsed, Variant("A"));   // "A"
  //   ValidUCRCodeOrNull(cvTblOffnForceUsed, Variant("E"));   // Null
  Variant ValidUCRCodeOrNull(cvTableNumbers nTableNo, const Variant& vUCRCode);

  // The user preferences that hold a value of list `listId`, each a two-element array of
  // texts (module name, field name), in a fixed order: for cvTblEmplEventType the ten
  // officer roles ("Complaint", "RoleNo1") ... ("Warrant", "RoleNo2").
  std::shared_ptr<Collection> GetUserPreferencesUsingList(cvTableNumbers listId);

  // --- record helpers -----------------------------------------------------------------------

  // Loads every column of `tbl` from the item of `dict` under the column's name, with
  // validation and change events off, and leaves each loaded column clean. A name `dict`
  // lacks is added to it holding Empty, and the column is given Empty. A date that is no
  // date, a value a workflow rule refuses and a missing required value leave the column as
  // the assignment left it. Never raises: another failure is logged (once by the assignment,
  // once here) and ends the fill, the later columns keeping their values and the failing
  // one its validation and events off.
  //   auto row = std::make_shared<Dictionary>();
  //   row->Add(Variant("AgencyName"), Variant("County Sheriff"));
  //   common->FillTableObject(agency, row);   // row now holds every column name
  void FillTableObject(const std::shared_ptr<cvTableObject>& tbl,
                       const std::shared_ptr<Dictionary>& dict);

  // The stored columns that hold a value of list `listId`, each a two-element array of texts
  // (table name, column name): the persistent columns of every record class of the event
  // library and of this one whose TableNumber is `listId` (a "PersJuvenile" column twice,
  // the second time for "PersAdult"), then the fixed users of lists 68, 9 and 66:
  //   GetColumnsUsingList(cvTblNameSfx);   // ..., ("UserAccount", "Suffix")
  // Errors of GetAllTableObjects pass up unchanged.
  std::shared_ptr<Collection> GetColumnsUsingList(cvTableNumbers listId);

  // One new record of each record class of the event library (the library of
  // "CVEvent.cvIncident", which a host registers) and of this library (the library of
  // "CVKit.cvAgency"), in that order: built on the first successful call, then the same
  // collection every time. Without the event library it throws Error 429, as CreateObject
  // does, and keeps nothing.
  std::shared_ptr<Collection> GetAllTableObjects();

  // One new object of each class of `tlib` that implements the record contract, created by
  // its registered name (library name + "." + class name), in the library's order. The
  // contract's own do-nothing class, cvTableObject, is no record class and is left out.
  // For this library: the ten public record classes. Creation errors pass up unchanged.
  //   GetTableObjects(LibraryOfClass("CVKit.cvAgency"));   // cvUserGroup ... cvUserTask
  std::shared_ptr<Collection> GetTableObjects(const LibraryInfo& tlib);

  // True for an agency identifier: nine characters, two upper-case letters A-Z, then seven
  // upper-case letters or digits.
  bool IsValidORINumber(const std::string& s);

  // True for an e-mail address: one "@", a dot in the domain, and the usual address pattern
  // (letters, digits and !#$%&'*+/=?^_`{|}~.- before the "@"; labels of letters, digits and
  // inner hyphens of at most 63 characters after it).
  bool IsValidEmailAddress(const std::string& s);

  // Has the custom-dictionary component bring the custom dictionary from the database.
  // Errors pass up.
  void PullCustomDictionaryFromDatabase();
  // Has the custom-dictionary component store the custom dictionary to the database.
  // Errors pass up.
  void PushCustomDictionaryToDatabase();

  // True for the column validation codes (cvFirstValidationError to cvLastValidationError),
  // the errors a user can correct by entering another value.
  bool IsValidationError(int32_t nErrNumber);

  // --- network paths ------------------------------------------------------------------------

  // This instance's NetworkUtils, created on first read and kept. Errors of creating its
  // drive source pass up.
  std::shared_ptr<cvkit::NetworkUtils> NetworkUtils();

 private:
  std::shared_ptr<Dictionary> preferenceLists_;
  std::shared_ptr<Collection> tableObjects_;
  std::shared_ptr<cvkit::NetworkUtils> networkUtils_;
};

}  // namespace cvkit
