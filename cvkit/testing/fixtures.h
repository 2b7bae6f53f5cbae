#pragma once
// Small, realistic master-list documents for tests, as the server component sends them: a
// document element holding one element per row, each field a child element with text.
//
//   auto doc = cvkit::XmlDocument::FromText(cvkit::FixtureDocument("Personnel"));
//   std::string text = cvkit::FixtureDocument("Table59");   // a copy a test may change
//   service->SetDocument("Table59", changedText);
//
// The documents, by name, and the cases they hold:
//   "Tables"        the list of code tables ("Table" rows: TableNo, TableName).
//   "Table1"        sex: 1 M, 2 F, 3 U; 4 X inactive with an empty StdValueCode.
//   "Table9"        name suffixes: 1 JR, 2 SR, 3 III.
//   "Table52"       counties: 3 DAU Dauphin, 7 CUM Cumberland.
//   "Table59"       states: 12 PA Pennsylvania, 31 NJ New Jersey, 33 NY New York, 45 Qc
//                   Quebec (a code in mixed case), 50 ZZ with an empty ValueDesc, 60 DC whose
//                   GlobalStdValue is marked type="Null", 99 XX inactive; StdValueCode "USA"
//                   only on 33, GlobalStdValue "US-PA" on 12.
//   "Table62"       jurisdictions: 1 MUN Municipal, 2 CTY County.
//   "Table68"       street endings: 1 ST, 2 AVE, 3 RD, 4 Blvd, 5 HWY.
//   "Table76"       towing companies: 1 O'Brien (an apostrophe), 2 ACE, 3 Joe's "Best"
//                   (both quote kinds), 4 Smith Bros inactive.
//   "Table224"      personnel titles: 1 PTL, 2 SGT, 3 LT, 4 CHF inactive.
//   "Table240"      K9 statuses: 1 ACT Active, 2 RET Retired.
//   "Table320"      force used: 1 FA (RptSubCode A), 2 KN (B), 3 OT (E: no reporting code),
//                   4 HF (a: lower case, no reporting code), 5 NO (empty RptSubCode); IBR
//                   sub-codes 11, 20, 90, 40, "".
//   "Personnel"     Employee 7 Smith (K9 handler of dog 1), 8 O'Brien (empty BadgeNo,
//                   MptNo, DeptDivNo, DeptTeamNo; not a handler), 9 Jones inactive with an
//                   IsK9Handler that is no boolean, 12 Garcia (handler of dog 2).
//   "K9s"           K9 1 Rex (handler 7, active), 2 Bella (handler 12, retired), 3 Duke (no
//                   handler).
//   "Offenses"      Offense 101 Burglary (5/A), 102 Theft inactive (6, empty sub-code and
//                   SubSection), 103 Murder (9/A), 104 Robbery (13, no sub-code), 105 (120/B),
//                   106 Drunkenness (90Z: not numeric), 107 O'Brien's Law (OffenseId with an
//                   apostrophe).
//   "Agencies"      Agency 1 Harrisville (the home agency: State 12 = PA, County 3, Jurisdiction
//                   1, Population 24500, HasLogo True), 2 Lower Township inactive (State 31 =
//                   NJ, empty Address2, Population and HasLogo), 3 O'Hara Township (State 12,
//                   Population 40000: beyond an Integer).
//   "Streets"       Street 1 Market ST, 2 Front ST, 3 Second AVE, 4 O'Connell Blvd, 5 Route 22
//                   (no type; aliases 6 and 7), 6 William Penn HWY, 7 Jonestown RD.
//   "AttachmentFolders"  1 Photos, 2 Documents, 3 Evidence (empty Path).
//   "UserGroups"    1 Administrators, 2 Patrol, 3 Records.
//   "UserGroupPermissions"  (1, Incident, -1), (2, Incident, 3), (2, Accident, -2147483648:
//                   the sign bit only), (3, Incident, abc: not a number), (3, Ticket, 16),
//                   (2, Unlisted, -1: a module without permission definitions).
//   "Modules"       1 Incident, 2 IncdArrest, 3 Accident, 4 Ticket, 5 K9, 6 Personnel
//                   (inactive).
//   "ReportDefs"    Report rows of modules Incident, Accident and IncdArrest, among them
//                   PAIncidentCC.rpt, NJIncidentCC.rpt, paincidentcc.rpt, PAIncidentJA.rpt,
//                   NYIncidentPAD.rpt, PAAccidentState.rpt, NJAccidentState.rpt, files without
//                   a state suffix, and the fingerprint card (ReportClassName
//                   "StateReports.{State}FingerprintCard", module IncdArrest).
//   "Users"         UserAccount jsmith (officer 7, suffix 1 = JR), pobrien (officer 8, no
//                   suffix), admin (OfficerNo marked type="Null"), k.o'neil inactive.
//   "TicketViolations"  1 Expired Meter, 2 No Parking Zone, 3 Fire Lane inactive, 10 Handicap
//                   Zone.
//   "Carriers"      1 Alpha Courier, 2 O'Malley Delivery.
//   "Vendors"       1 Keystone Uniforms, 2 Central Radio Supply.
//   "StorageLocations"  1 Evidence Room, 2 Shelf A (under 1), 3 Old Locker inactive, 4 Bin B
//                   (under 3).
//   "ServerInfo"    Version 4.2.1 and DatabaseName under the document element.

#include <cstdint>
#include <string>
#include <vector>

namespace cvkit {

// The XML text of the fixture document `name`. Throws Error 5 naming it when there is none.
std::string FixtureDocument(const std::string& name);

// The names of every fixture document, in the order above.
std::vector<std::string> FixtureNames();

// A code table of `rowCount` rows, for measurements: ValueNo 1 to rowCount, ValueCode "C" +
// number, ValueDesc "Code " + number, every row active.
std::string GeneratedCodeTable(int32_t rowCount);

}  // namespace cvkit
