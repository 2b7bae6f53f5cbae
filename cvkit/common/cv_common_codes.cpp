// cvCommon's crime-reporting code lists, validators and small helpers.

#include <algorithm>
#include <vector>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/conversions.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/automation/like.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/singletons.h"
#include "cvkit/external/clock.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/custom_dictionary_service.h"
#include "cvkit/workstation/date_time_value.h"

namespace cvkit {
namespace {

// One entry of a code list. Both pointers refer to string literals in the static table below, so
// they stay valid for the whole run; they are turned into Variant text only when BuildUCRCodeList
// copies them into a dictionary.
struct UCRCode {
  const char* code;
  const char* description;
};

// A code list and every code table that uses it. `tables` holds more than one number only where
// several tables share the same codes, as the vehicle and property activity types do below.
struct UCRCodeTable {
  // Searched with std::find, so order here does not matter; a table number should appear in only
  // one group, because the search stops at the first group that holds it.
  std::vector<cvTableNumbers> tables;
  // The codes in display order, not sorted. BuildUCRCodeList copies them in this order, so moving
  // an entry here moves it in the list a user sees.
  std::vector<UCRCode> codes;
};

// The incident-based crime-reporting codes the reporting standard fixes, by the code tables
// that use them, in the order the lists are shown.
const std::vector<UCRCodeTable>& UCRCodeTables() {
  // Built once, on the first call, by function-local static initialization, and never changed
  // afterwards. Later calls return a reference to the same vector without rebuilding anything.
  static const std::vector<UCRCodeTable> tables = {
      {{cvTblSex},
       {
           {"M", "Male"},
           {"F", "Female"},
           {"U", "Unknown"},
       }},
      {{cvTblRace},
       {
           {"I", "American Indian/Alaskan Native"},
           {"A", "Asian/Pacific Islander"},
           {"B", "Black"},
           {"W", "White"},
           {"U", "Unknown"},
       }},
      {{cvTblEthnicOrigin},
       {
           {"H", "Hispanic"},
           {"N", "Non-Hispanic"},
           {"U", "Unknown"},
       }},
      {{cvTblPropertyCat},
       {
           {"A", "Currency, Notes, Etc."},
           {"B", "Jewelry and Precious Metals"},
           {"C", "Clothing and Furs"},
           {"D", "Locally Stolen Motor Vehicles"},
           {"E", "Office Equipment"},
           {"F", "Televisions, Radios, Cameras, Etc."},
           {"G", "Firearms"},
           {"H", "Household Goods"},
           {"I", "Consumable Goods"},
           {"J", "Livestock"},
           {"K", "Miscellaneous"},
       }},
      {{cvTblDrugControlledSubstance},
       {
           {"A", "Opium-Cocaine"},
           {"B", "Marijuana"},
           {"C", "Synthetic"},
           {"D", "Other"},
       }},
      {{cvTblVehicleCat},
       {
           {"A", "Autos"},
           {"B", "Trucks and Buses"},
           {"C", "Other Vehicles"},
       }},
      {{cvTblSiteType},
       {
           {"A", "On Campus Property"},
           {"B", "On Campus Residence"},
           {"C", "Non-Campus Property"},
           {"D", "Public Property"},
       }},
      {{cvTblReligionType},
       {
           {"C", "Catholic"},
           {"J", "Jewish"},
           {"MU", "Muslim"},
           {"P", "Protestant"},
           {"U", "Unknown/Other"},
       }},
      {{cvTblRelationship},
       {
           {"AQ", "Acquaintance"},
           {"BF", "Boyfriend"},
           {"BR", "Brother"},
           {"CH", "Common-Law Husband"},
           {"CW", "Common-Law Wife"},
           {"DA", "Daughter"},
           {"EE", "Employee"},
           {"ER", "Employer"},
           {"XH", "Ex-Husband"},
           {"XW", "Ex-Wife"},
           {"FA", "Father"},
           {"FR", "Friend"},
           {"GF", "Girlfriend"},
           {"HO", "Homosexual Relationship"},
           {"HU", "Husband"},
           {"IL", "In-law"},
           {"MO", "Mother"},
           {"NE", "Neighbor"},
           {"OK", "Other - Known to Victim"},
           {"OF", "Other Family"},
           {"SI", "Sister"},
           {"SO", "Son"},
           {"SD", "Stepdaughter"},
           {"SF", "Stepfather"},
           {"SM", "Stepmother"},
           {"SS", "Stepson"},
           {"ST", "Stranger"},
           {"UN", "Unknown Relationship"},
           {"VO", "Victim Was Offender"},
           {"WI", "Wife"},
       }},
      {{cvTblPersnlActivity},
       {
           {"1", "Responding to Disturbance Calls"},
           {"2", "Burglaries in Progress or Pursuing Burglary Suspects"},
           {"3", "Robberies in Progress or Pursuing Burglary Suspects"},
           {"4", "Attempting Other Arrests"},
           {"5", "Civil Disorder"},
           {"6", "Handling, Transporting, Custody of Prisoners"},
           {"7", "Investigating Suspicious Persons or Circumstances"},
           {"8", "Ambush - No Warning"},
           {"9", "Mentally Deranged"},
           {"10", "Traffic Pursuits and Stops"},
           {"11", "All Other"},
       }},
      {{cvTblPersnlAssignment},
       {
           {"I", "Detective or Special Assignment (Alone)"},
           {"J", "Detective Assignment (Assisted)"},
           {"G", "One-Officer Vehicle (Alone)"},
           {"H", "One-Officer Vehicle (Assisted)"},
           {"K", "Other Assignment (Alone)"},
           {"L", "Other Assignment (Assisted)"},
           {"F", "Two-Officer Vehicle"},
       }},
      {{cvTblOffnDispSts},
       {
           {"A", "Guilty of Offense Charged"},
           {"B", "Guilty of Lesser Offense"},
           {"C", "Acquitted/Dismissed"},
       }},
      {{cvTblOffnLocType},
       {
           {"01", "Air/Bus/Train Terminal"},
           {"02", "Bank/Savings and Loan"},
           {"03", "Bar/Night Club"},
           {"04", "Church/Synagogue/Temple/Mosque"},
           {"05", "Commercial/Office Building"},
           {"06", "Construction Site"},
           {"07", "Convenience Store"},
           {"08", "Department/Discount Store"},
           {"09", "Drug Store/Doctor's Office/Hospital"},
           {"10", "Field/Woods"},
           {"11", "Government/Public Building"},
           {"12", "Grocery/Supermarket"},
           {"13", "Highway/Road/Alley/Street/Sidewalk"},
           {"14", "Hotel/Motel/Etc."},
           {"15", "Jail/Prison/Penitentiary/Corrections"},
           {"16", "Lake/Waterway/Beach"},
           {"17", "Liquor Store"},
           {"18", "Parking/Drop Lot/Garage"},
           {"19", "Rental Storage Facility"},
           {"20", "Residence/Home"},
           {"21", "Restaurant"},
           {"22", "School/College"},
           {"23", "Service/Gas Station"},
           {"24", "Specialty Store (TV, Fur, etc.)"},
           {"25", "Other/Unknown"},
           {"37", "Abandoned/Condemned Structure"},
           {"38", "Amusement Park"},
           {"39", "Arena/Stadium/Fairgrounds/Coliseum"},
           {"40", "ATM Machine Separate From Bank"},
           {"41", "Auto Dealership New/Used"},
           {"42", "Camp/Campground"},
           {"43", "Cargo Container"},
           {"44", "Daycare Facility"},
           {"45", "Dock/Wharf/Freight/Modal Terminal"},
           {"46", "Farm Facility"},
           {"47", "Gambling Facility/Casino/Race Track"},
           {"48", "Industrial Site"},
           {"49", "Military Installation"},
           {"50", "Park/Playground"},
           {"51", "Rest Area"},
           {"52", "School-College/University"},
           {"53", "School-Elementary/Secondary"},
           {"54", "Shelter-Misson/Homeless"},
           {"55", "Shopping Mall"},
           {"56", "Tribal Lands"},
           {"57", "Community Center"},
           {"58", "Cyberspace"},
           {"90", "Gaming Establishment"},
       }},
      {{cvTblOffnTheftCrimeType},
       {
           {"A", "Pocket-Picking"},
           {"B", "Purse -Snatching"},
           {"C", "Shoplifting"},
           {"D", "Theft From Motor Vehicles"},
           {"E", "Theft of Motor Vehicle Parts and Accessories"},
           {"F", "Theft of Bicycles"},
           {"G", "Theft From Buildings"},
           {"H", "Theft From Coin-operated Device or Machine"},
           {"I", "Other Larceny-theft"},
       }},
      {{cvTblOffnBiasCrimeType},
       {
           {"11", "Anti-White"},
           {"12", "Anti-Black or African American"},
           {"13", "Anti-American Indian-Alaska Native"},
           {"14", "Anti-Asian"},
           {"15", "Anti-Multiple Races-Group"},
           {"16", "Anti-Native Hawaiian-Pacific Islander"},
           {"21", "Anti-Jewish"},
           {"22", "Anti-Catholic"},
           {"23", "Anti-Protestant"},
           {"24", "Anti-Islamic (Muslim)"},
           {"25", "Anti-Other Religion"},
           {"26", "Anti-Multiple Religions-Group"},
           {"27", "Anti-Atheism-Agnosticism"},
           {"28", "Anti-Church of Jesus Christ"},
           {"29", "Anti-Jehovah's Witness"},
           {"31", "Anti-Arab"},
           {"32", "Anti-Hispanic or Latino"},
           {"33", "Anti-Other Race/Ethnicity/Ancestry"},
           {"41", "Anti-Gay (Male)"},
           {"42", "Anti-Lesbian"},
           {"43", "Anti-LGBT (Mixed Group)"},
           {"44", "Anti-Heterosexual"},
           {"45", "Anti-Bisexual"},
           {"51", "Anti-Physical Disability"},
           {"52", "Anti-Mental Disability"},
           {"61", "Anti-Male"},
           {"62", "Anti-Female"},
           {"71", "Anti-Transgender"},
           {"72", "Anti-Gender Nonconforming"},
           {"81", "Anti-Eastern Orthodox"},
           {"82", "Anti-Other Christian"},
           {"83", "Anti-Buddhist"},
           {"84", "Anti-Hindu"},
           {"85", "Anti-Sikh"},
           {"99", "Unknown (offender's motivation not known)"},
       }},
      {{cvTblOffnForceUsed},
       {
           {"A", "Firearm"},
           {"B", "Knife or Cutting Instrument"},
           {"C", "Other Dangerous Weapon"},
           {"D", "Strong Arm - Hands, Fist, Feet, Etc."},
       }},
      {{cvTblOffnCriminalActivity},
       {
           {"A", "Drug Sale/Manufacturing"},
           {"B", "Drug Possession"},
       }},
      {{cvTblOffnAutoFirearmType},
       {
           {"11", "Firearm"},
           {"11A", "Firearm (Automatic)"},
           {"12", "Handgun"},
           {"12A", "Handgun (Automatic)"},
           {"13", "Rifle"},
           {"13A", "Rifle (Automatic)"},
           {"14", "Shotgun"},
           {"14A", "Shotgun (Automatic)"},
           {"15", "Other Gun"},
           {"15A", "Other Gun (Automatic)"},
           {"20", "Knife/Cutting Instrument"},
           {"30", "Blunt Object"},
           {"35", "Motor Vehicle"},
           {"40", "Personal Weapons"},
           {"50", "Poison"},
           {"55", "Pushed or Thrown Out Window"},
           {"60", "Explosives"},
           {"65", "Fire/Incendiary Device"},
           {"70", "Drugs/Narcotics/Sleeping Pills"},
           {"75", "Drowning"},
           {"80", "Strangulation"},
           {"85", "Asphyxiation"},
           {"90", "Other"},
           {"95", "Unknown"},
       }},
      {{cvTblVctmType},
       {
           {"B", "Business"},
           {"F", "Financial Institution"},
           {"G", "Government"},
           {"I", "Individual"},
           {"L", "Law Enforcement Officer"},
           {"O", "Other"},
           {"R", "Religious Organization"},
           {"U", "Unknown"},
       }},
      {{cvTblVctmDeathCircumstance},
       {
           {"32", "Abortion (Death of Mother)"},
           {"70", "All Suspected Felony Type"},
           {"44", "Argument Over Money or Property"},
           {"09", "Arson"},
           {"42", "Brawl Due to Influence of Alcohol"},
           {"43", "Brawl Due to Influence of Narcotics"},
           {"05", "Burglary"},
           {"41", "Child Killed by Babysitter"},
           {"52", "Children Playing with Gun"},
           {"81", "Felon Killed by Police"},
           {"80", "Felon Killed by Private Citizen"},
           {"19", "Gambling"},
           {"46", "Gangland Killings"},
           {"51", "Gun-Cleaning Death - Other Than Self-Inflicted"},
           {"30", "Human Trafficking - Commercial Sex Acts"},
           {"31", "Human Trafficking - Involuntary Servitude"},
           {"48", "Institutional Killings"},
           {"47", "Juvenile Gang Killings"},
           {"06", "Larceny"},
           {"40", "Lover's Triangle"},
           {"07", "Motor Vehicle Theft"},
           {"18", "Narcotic Drug Laws"},
           {"60", "Other"},
           {"26", "Other - Not Specified"},
           {"45", "Other Arguments"},
           {"59", "Other Manslaughter by Neg. Except Traffic"},
           {"53", "Other Neg. Handling of Gun Results in Death"},
           {"17", "Other Sex Offense"},
           {"10", "Prostitution and Commercialized Vice"},
           {"02", "Rape"},
           {"03", "Robbery"},
           {"49", "Sniper Attack"},
           {"50", "Victim Shot in Hunting Accident"},
           {"95", "Suicide"},
           {"99", "Unknown"},
       }},
      {{cvTblVctmAddlHomicideType},
       {
           {"A", "Crim. Attacked Police Off. and That Off. Killed Crim."},
           {"B", "Crim. Attacked Police Off. and Crim. Killed by Another Off."},
           {"C", "Criminal Attacked a Civilian"},
           {"D", "Criminal Attempted Flight From a Crime"},
           {"E", "Criminal Killed in Commission of a Crime"},
           {"F", "Criminal Resisted Arrest"},
           {"G", "Unable to Determine/Not Enough Information"},
       }},
      {{cvTblVctmInjuryType},
       {
           {"B", "Apparent Broken Bone"},
           {"L", "Severe Laceration"},
           {"O", "Other Major Injury"},
           {"U", "Unconsciousness"},
           {"I", "Possible Internal Injury"},
           {"M", "Apparent Minor Injury"},
           {"T", "Loss of Teeth"},
       }},
      {{cvTblSuspArrestType},
       {
           {"A", "Arrested (Held for Prosecution)"},
           {"B", "Summoned, Notified, or Cited"},
       }},
      {{cvTblSuspJuvRfrlType},
       {
           {"A", "Handled in Dept. & Released"},
           {"B", "Referred To Juvenile Court or Probation Dept."},
           {"C", "Referred To Welfare Agency"},
           {"D", "Referred To Other Police Agency"},
           {"E", "Referred To Criminal Or Adult Court"},
       }},
      {{cvTblVehicleActivityType, cvTblPropertyActivityType},
       {
           {"2", "Burned"},
           {"3", "Counterfeited/Forged"},
           {"4", "Destroyed/Damaged/Vandalized"},
           {"5", "Recovered"},
           {"6", "Seized"},
           {"7", "Stolen/Etc."},
           {"8", "Unknown"},
       }},
      {{cvTblPropertyArsonGroupType},
       {
           {"A", "Structure: Single Occupancy Residential"},
           {"B", "Structure: Other Residential"},
           {"C", "Structure: Storage"},
           {"D", "Structure: Industrial/Manufacturing"},
           {"E", "Structure: Other Commercial"},
           {"F", "Structure: Community/Public"},
           {"G", "Structure: All Other Structures"},
           {"H", "Mobile: Motor Vehicle"},
           {"I", "Mobile: Other Mobile Property"},
           {"J", "Other: Crops, Timber, Fences, Signs"},
       }},
  };
  // The reference stays valid after return because the vector has static storage duration.
  return tables;
}

// The code list of `nTableNo`: code text to description, compared case-sensitively, in the
// standard's order; empty for a table the standard does not fix. The campus site types apply
// only where Clery reporting is switched on.
std::shared_ptr<Dictionary> BuildUCRCodeList(cvTableNumbers nTableNo) {
  // A fresh dictionary on every call, so a caller may add to or remove from the result without
  // affecting what later calls return. For a table the standard does not fix, this empty
  // dictionary is what comes back.
  auto list = std::make_shared<Dictionary>();
  // The Clery check runs before the search, and only for the site types. It reads the global
  // module option through the core's SystemInfo, whose errors pass up unchanged. Every other table
  // never touches the configuration, so a list such as cvTblSex cannot fail on it.
  if (nTableNo == cvTblSiteType && !Singletons::CorvaneCore()->SystemInfo()->ModuleOptionOn(
                                       "_Global", "Activate Clery Reporting"))
    return list;
  // A linear search over the groups. For cvTblPropertyActivityType the second number of the shared
  // group matches, giving the seven codes "2" to "8", the same list cvTblVehicleActivityType gets.
  for (const UCRCodeTable& table : UCRCodeTables()) {
    if (std::find(table.tables.begin(), table.tables.end(), nTableNo) == table.tables.end())
      continue;
    for (const UCRCode& entry : table.codes)
      list->Add(Variant(std::string(entry.code)), Variant(std::string(entry.description)));
    // Only the first matching group is copied. A table number listed in two groups would show only
    // the first group's codes, not a merge of both.
    break;
  }
  return list;
}

// The user preferences that hold a value of a list, as module name + "." + field name, and
// the list they hold, in the order GetUserPreferencesUsingList reports them.
struct PreferenceList {
  // Module and field joined by one dot. GetUserPreferencesUsingList splits at the first dot, so a
  // field name must not hold a dot of its own.
  const char* name;
  cvTableNumbers list;
};

// The order of this array is the order reported. For example, cvTblEmployeesList yields the eleven
// entries from Complaint.ReceivedBy to Warrant.OfficerNo2. Each name becomes a key of the cached
// dictionary, so names must stay distinct.
constexpr PreferenceList kPreferenceLists[] = {
    {"Complaint.CompTypeNo", cvTblCallForSvcType},
    {"Complaint.HowRecvNo", cvTblCallForSvcHowRecv},
    {"Complaint.ReceivedBy", cvTblEmployeesList},
    {"Complaint.ShiftNo", cvTblEmplShiftType},
    {"Complaint.HowHandledNo", cvTblCallForSvcHowHandle},
    {"Complaint.CurrStatusNo", cvTblCallForSvcSts},
    {"Complaint.OfficerNo1", cvTblEmployeesList},
    {"Complaint.RoleNo1", cvTblEmplEventType},
    {"Complaint.OfficerNo2", cvTblEmployeesList},
    {"Complaint.RoleNo2", cvTblEmplEventType},
    {"Complaint.OfficerNo3", cvTblEmployeesList},
    {"Complaint.RoleNo3", cvTblEmplEventType},
    {"Complaint.OfficerNo4", cvTblEmployeesList},
    {"Complaint.RoleNo4", cvTblEmplEventType},
    {"Accident.AcdtTypeNo", cvTblAcdntType},
    {"Accident.CountyNo", cvTblCountyCode},
    {"Accident.MunicipalNo", cvTblMunicipalCode},
    {"Accident.SchoolNo", cvTblSchoolCode},
    {"Accident.CurrStatusNo", cvTblAcdntCurrSts},
    {"Ticket.TcktTypeNo", cvTblTicketType},
    {"Ticket.ViolationNo", cvTblTicketViolation},
    {"Ticket.CurrStatusNo", cvTblTicketCurrSts},
    {"Ticket.OfficerNo1", cvTblEmployeesList},
    {"Ticket.RoleNo1", cvTblEmplEventType},
    {"Ticket.OfficerNo2", cvTblEmployeesList},
    {"Ticket.RoleNo2", cvTblEmplEventType},
    {"Citation.CitnTypeNo", cvTblCitnType},
    {"Citation.HowIssuedNo", cvTblCitnHowIssue},
    {"Citation.CurrStatusNo", cvTblCitnCurrSts},
    {"Citation.OfficerNo1", cvTblEmployeesList},
    {"Citation.RoleNo1", cvTblEmplEventType},
    {"Citation.OfficerNo2", cvTblEmployeesList},
    {"Citation.RoleNo2", cvTblEmplEventType},
    {"Warrant.HowServedNo", cvTblWrntHowServed},
    {"Warrant.WrntTypeNo", cvTblWrntType},
    {"Warrant.CurrStatusNo", cvTblWrntCurrSts},
    {"Warrant.OfficerNo1", cvTblEmployeesList},
    {"Warrant.RoleNo1", cvTblEmplEventType},
    {"Warrant.OfficerNo2", cvTblEmployeesList},
    {"Warrant.RoleNo2", cvTblEmplEventType},
};

// Only the ASCII ranges count, compared by byte value. Accented letters, and every byte of a
// multi-byte UTF-8 sequence, fail this test, so such addresses are refused.
bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The part of an address before the "@": one or more letters, digits and the characters
// e-mail allows there unquoted.
bool IsValidLocalPart(std::string_view local) {
  // The set leaves out "@", so a local part can never contain the separator; the caller has
  // already cut the text at its only "@".
  static constexpr std::string_view kAllowed = ".!#$%&'*+/=?^_`{|}~-";
  // An empty local part fails first, so "@example.com" is refused. Otherwise every character must
  // be a letter, a digit or one of the allowed marks.
  return !local.empty() && std::all_of(local.begin(), local.end(), [](char c) {
    return IsAsciiLetterOrDigit(c) || kAllowed.find(c) != std::string_view::npos;
  });
}

// One label of a domain: 1 to 63 letters, digits and hyphens, starting and ending with a
// letter or digit.
bool IsValidDomainLabel(std::string_view label) {
  // The 63-character limit applies to each label, not to the whole domain; no total domain length
  // is checked.
  if (label.empty() || label.size() > 63) return false;
  // A label may not start or end with a hyphen: "-ab" and "ab-" fail, "a-b" passes. A
  // one-character label passes when it is a letter or digit.
  if (!IsAsciiLetterOrDigit(label.front()) || !IsAsciiLetterOrDigit(label.back())) return false;
  return std::all_of(label.begin(), label.end(),
                     [](char c) { return IsAsciiLetterOrDigit(c) || c == '-'; });
}

// Splits the domain at each dot and checks every label in turn: "mail.example.com" checks "mail",
// then "example", then "com".
bool IsValidDomain(std::string_view domain) {
  for (;;) {
    const std::size_t dot = domain.find('.');
    // With no dot left, substr(0, npos) takes the whole remainder as the last label. An empty
    // label, from a leading, trailing or doubled dot ("a..b" or "a.b."), fails here.
    if (!IsValidDomainLabel(domain.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    // Drops the checked label and its dot, so the next pass starts at the following label. Every
    // pass shortens the view, so the loop always ends.
    domain.remove_prefix(dot + 1);
  }
}

}  // namespace

// Nothing is cached: each call builds the list anew, including the Clery lookup for the site
// types.
std::shared_ptr<Dictionary> cvCommon::GetUCRCodeList(cvTableNumbers nTableNo) {
  return BuildUCRCodeList(nTableNo);
}

Variant cvCommon::ValidUCRCodeOrNull(cvTableNumbers nTableNo, const Variant& vUCRCode) {
  // Uses the Dictionary's key comparison on the Variant itself, so only a text Variant can match.
  // A site-type code always gives Null while Clery reporting is off, because that list is then
  // empty. On a match the argument comes back as given, not the stored key.
  return Global()->GetUCRCodeList(nTableNo)->Exists(vUCRCode) ? vUCRCode : Variant::Null();
}

std::shared_ptr<Collection> cvCommon::GetUserPreferencesUsingList(cvTableNumbers listId) {
  // The name-to-list map is built on first use and kept in this instance for later calls. Its
  // contents come only from kPreferenceLists and never change afterwards.
  if (!preferenceLists_) {
    auto map = std::make_shared<Dictionary>();
    for (const PreferenceList& entry : kPreferenceLists)
      map->Add(Variant(entry.name), Variant(static_cast<int32_t>(entry.list)));
    preferenceLists_ = map;
  }
  auto preferences = std::make_shared<Collection>();
  for (const Dictionary::Entry& entry : *preferenceLists_) {
    // Entries for other lists are skipped. A list number no preference uses gives an empty
    // collection, not an error.
    if (CLng(entry.item) != listId) continue;
    const std::string& name = entry.key.StringRef();
    // Every name in the table holds exactly one dot, so `dot` is never npos here:
    // "Complaint.RoleNo1" splits into "Complaint" and "RoleNo1".
    const std::size_t dot = name.find('.');
    // Each match becomes a new two-element Variant array, with the module name first and the field
    // name second.
    preferences->Add(
        Variant(VariantArray{{Variant(name.substr(0, dot)), Variant(name.substr(dot + 1))}, 0}));
  }
  return preferences;
}

std::shared_ptr<cvBusinessObject> cvCommon::ToBusinessObject(
    const std::shared_ptr<cvBusinessObject>& RHS) {
  // No conversion or check takes place: the same pointer comes back, null included.
  return RHS;
}

std::shared_ptr<cvColumn> cvCommon::ToColumn(const std::shared_ptr<cvColumn>& RHS) { return RHS; }

Variant cvCommon::ConvertIfNull(const Variant& vValue, const Variant& vConvertTo) {
  return vValue.IsNull() ? vConvertTo : vValue;
}

bool cvCommon::IsValidORINumber(const std::string& s) {
  // The pattern has nine single-character classes and must cover the whole text, so the length
  // must be exactly nine: "PA0123456" passes, while "PA012345" (too short) and "pa0123456"
  // (lower-case) fail.
  return Like(s, "[A-Z][A-Z][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9]");
}

bool cvCommon::IsValidEmailAddress(const std::string& s) {
  const std::size_t at = s.find('@');
  if (at == std::string::npos || s.find('@', at + 1) != std::string::npos) return false;
  // Views into `s`, so nothing is copied; they are used only within this call, while `s` is alive.
  // An "@" at the end leaves `domain` empty, which the dot test below refuses.
  const std::string_view local = std::string_view(s).substr(0, at);
  const std::string_view domain = std::string_view(s).substr(at + 1);
  // The pattern alone accepts a domain of one label ("user@localhost"); an address must name
  // a domain with a dot.
  if (domain.find('.') == std::string_view::npos) return false;
  // Checked by hand rather than with a regular expression: the standard library's matcher
  // recurses once per character and can exhaust the stack on a long hostile text.
  return IsValidLocalPart(local) && IsValidDomain(domain);
}

bool cvCommon::DateHasExpired(const Variant& vDate) {
  // Anything IsDate rejects, such as Empty or Null, counts as expired without the clock being
  // consulted.
  if (!IsDate(vDate)) return true;
  // A date equal to the current moment counts as expired, because of <=. A Clock component is
  // created on each call, so errors from creating it pass up as well.
  return CDate(vDate) <= CreateComponent<Clock>()->Now();
}

std::shared_ptr<DateTimeValue> cvCommon::NewDateTimeValue(const Variant& d, const Variant& t) {
  // The object exists before Init runs. If Init throws, the shared pointer releases it during
  // unwinding and nothing is returned.
  auto value = std::make_shared<DateTimeValue>();
  value->Init(d, t);
  return value;
}

void cvCommon::PullCustomDictionaryFromDatabase() {
  // A new service component is created for each call and is not kept, so a pull and a later push
  // never share an instance.
  CreateComponent<CustomDictionaryService>()->PullFromDatabase();
}

void cvCommon::PushCustomDictionaryToDatabase() {
  CreateComponent<CustomDictionaryService>()->PushToDatabase();
}

}  // namespace cvkit
