/*
 * Serves named XML documents kept as literal text, plus a generator for code tables of any length.
 * Fixtures builds the name and document list once, on first use, as a function-local static, and
 * every lookup reads that same list. FixtureDocument returns a copy of the document whose name
 * matches exactly, FixtureNames lists the names in stored order, and an unknown name raises an
 * error rather than giving empty text. The documents refer to each other by number: agency State,
 * CountyNo and JurisdicNo values appear as value numbers in Table59, Table52 and Table62;
 * personnel TitleNo values appear in Table224; K9 HandlerNo and account OfficerNo values appear as
 * personnel OfficerNo; and street aliases name other StreetNo values. GeneratedCodeTable writes
 * rows in the same column layout as the stored code tables, so a test can ask for many rows
 * without storing them.
 */
#include "cvkit/testing/fixtures.h"

#include <utility>

#include "cvkit/automation/error.h"

namespace cvkit {
namespace {

// The documents in the order FixtureNames gives them. One row a line, so a test reader can
// find a case at a glance.
const std::vector<std::pair<std::string, std::string>>& Fixtures() {
  // Each table number in Tables has a matching TableN entry holding TableCodes rows in one column
  // order: ValueNo, ValueCode, ValueDesc, GlobalStdValue, StdValueCode, RptSubCode, ActiveFlag and
  // IBRSubCode. Value numbers need not start at 1 or run in sequence, as Table52 and Table59 show.
  // Five of the ten code tables have a row with ActiveFlag False. The rows also hold empty
  // columns, a GlobalStdValue marked type="Null", a row with an empty description, codes in mixed
  // or lower case, and one code that contains both an apostrophe and double quotes.
  static const std::vector<std::pair<std::string, std::string>> fixtures = {
      {"Tables", R"(<Tables>
<Table><TableNo>1</TableNo><TableName>Sex</TableName></Table>
<Table><TableNo>9</TableNo><TableName>Name Suffix</TableName></Table>
<Table><TableNo>52</TableNo><TableName>County Code</TableName></Table>
<Table><TableNo>59</TableNo><TableName>State</TableName></Table>
<Table><TableNo>62</TableNo><TableName>Jurisdiction</TableName></Table>
<Table><TableNo>68</TableNo><TableName>Street Ending</TableName></Table>
<Table><TableNo>76</TableNo><TableName>Towed By Company</TableName></Table>
<Table><TableNo>224</TableNo><TableName>Personnel Title</TableName></Table>
<Table><TableNo>240</TableNo><TableName>K9 Status</TableName></Table>
<Table><TableNo>320</TableNo><TableName>Force Used</TableName></Table>
</Tables>)"},

      {"Table1", R"(<TableCodes>
<TableCode><ValueNo>1</ValueNo><ValueCode>M</ValueCode><ValueDesc>Male</ValueDesc><GlobalStdValue>M</GlobalStdValue><StdValueCode>M</StdValueCode><RptSubCode>M</RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode>M</IBRSubCode></TableCode>
<TableCode><ValueNo>2</ValueNo><ValueCode>F</ValueCode><ValueDesc>Female</ValueDesc><GlobalStdValue>F</GlobalStdValue><StdValueCode>F</StdValueCode><RptSubCode>F</RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode>F</IBRSubCode></TableCode>
<TableCode><ValueNo>3</ValueNo><ValueCode>U</ValueCode><ValueDesc>Unknown</ValueDesc><GlobalStdValue>U</GlobalStdValue><StdValueCode>U</StdValueCode><RptSubCode>U</RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode>U</IBRSubCode></TableCode>
<TableCode><ValueNo>4</ValueNo><ValueCode>X</ValueCode><ValueDesc>Not Recorded</ValueDesc><GlobalStdValue></GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>False</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
</TableCodes>)"},

      {"Table9", R"(<TableCodes>
<TableCode><ValueNo>1</ValueNo><ValueCode>JR</ValueCode><ValueDesc>Junior</ValueDesc><GlobalStdValue>JR</GlobalStdValue><StdValueCode>JR</StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>2</ValueNo><ValueCode>SR</ValueCode><ValueDesc>Senior</ValueDesc><GlobalStdValue>SR</GlobalStdValue><StdValueCode>SR</StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>3</ValueNo><ValueCode>III</ValueCode><ValueDesc>The Third</ValueDesc><GlobalStdValue>III</GlobalStdValue><StdValueCode>III</StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
</TableCodes>)"},

      {"Table52", R"(<TableCodes>
<TableCode><ValueNo>3</ValueNo><ValueCode>DAU</ValueCode><ValueDesc>Dauphin</ValueDesc><GlobalStdValue>42043</GlobalStdValue><StdValueCode>22</StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>7</ValueNo><ValueCode>CUM</ValueCode><ValueDesc>Cumberland</ValueDesc><GlobalStdValue>42041</GlobalStdValue><StdValueCode>21</StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
</TableCodes>)"},

      {"Table59", R"(<TableCodes>
<TableCode><ValueNo>12</ValueNo><ValueCode>PA</ValueCode><ValueDesc>Pennsylvania</ValueDesc><GlobalStdValue>US-PA</GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>31</ValueNo><ValueCode>NJ</ValueCode><ValueDesc>New Jersey</ValueDesc><GlobalStdValue>US-NJ</GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>33</ValueNo><ValueCode>NY</ValueCode><ValueDesc>New York</ValueDesc><GlobalStdValue>US-NY</GlobalStdValue><StdValueCode>USA</StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>45</ValueNo><ValueCode>Qc</ValueCode><ValueDesc>Quebec</ValueDesc><GlobalStdValue>CA-QC</GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>50</ValueNo><ValueCode>ZZ</ValueCode><ValueDesc></ValueDesc><GlobalStdValue></GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>60</ValueNo><ValueCode>DC</ValueCode><ValueDesc>District of Columbia</ValueDesc><GlobalStdValue type="Null"></GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>99</ValueNo><ValueCode>XX</ValueCode><ValueDesc>Former Territory</ValueDesc><GlobalStdValue></GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>False</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
</TableCodes>)"},

      {"Table62", R"(<TableCodes>
<TableCode><ValueNo>1</ValueNo><ValueCode>MUN</ValueCode><ValueDesc>Municipal</ValueDesc><GlobalStdValue></GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>2</ValueNo><ValueCode>CTY</ValueCode><ValueDesc>County</ValueDesc><GlobalStdValue></GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
</TableCodes>)"},

      {"Table68", R"(<TableCodes>
<TableCode><ValueNo>1</ValueNo><ValueCode>ST</ValueCode><ValueDesc>Street</ValueDesc><GlobalStdValue>ST</GlobalStdValue><StdValueCode>ST</StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>2</ValueNo><ValueCode>AVE</ValueCode><ValueDesc>Avenue</ValueDesc><GlobalStdValue>AVE</GlobalStdValue><StdValueCode>AVE</StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>3</ValueNo><ValueCode>RD</ValueCode><ValueDesc>Road</ValueDesc><GlobalStdValue>RD</GlobalStdValue><StdValueCode>RD</StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>4</ValueNo><ValueCode>Blvd</ValueCode><ValueDesc>Boulevard</ValueDesc><GlobalStdValue>BLVD</GlobalStdValue><StdValueCode>BLVD</StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>5</ValueNo><ValueCode>HWY</ValueCode><ValueDesc>Highway</ValueDesc><GlobalStdValue>HWY</GlobalStdValue><StdValueCode>HWY</StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
</TableCodes>)"},

      {"Table76", R"(<TableCodes>
<TableCode><ValueNo>1</ValueNo><ValueCode>O'Brien</ValueCode><ValueDesc>O'Brien Towing</ValueDesc><GlobalStdValue></GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>2</ValueNo><ValueCode>ACE</ValueCode><ValueDesc>Ace Towing</ValueDesc><GlobalStdValue></GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>3</ValueNo><ValueCode>Joe's "Best"</ValueCode><ValueDesc>Joe's Best Recovery</ValueDesc><GlobalStdValue></GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>4</ValueNo><ValueCode>SMITH</ValueCode><ValueDesc>Smith Bros</ValueDesc><GlobalStdValue></GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>False</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
</TableCodes>)"},

      {"Table224", R"(<TableCodes>
<TableCode><ValueNo>1</ValueNo><ValueCode>PTL</ValueCode><ValueDesc>Patrolman</ValueDesc><GlobalStdValue></GlobalStdValue><StdValueCode>PTL</StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>2</ValueNo><ValueCode>SGT</ValueCode><ValueDesc>Sergeant</ValueDesc><GlobalStdValue></GlobalStdValue><StdValueCode>SGT</StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>3</ValueNo><ValueCode>LT</ValueCode><ValueDesc>Lieutenant</ValueDesc><GlobalStdValue></GlobalStdValue><StdValueCode>LT</StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>4</ValueNo><ValueCode>CHF</ValueCode><ValueDesc>Chief</ValueDesc><GlobalStdValue></GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>False</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
</TableCodes>)"},

      {"Table240", R"(<TableCodes>
<TableCode><ValueNo>1</ValueNo><ValueCode>ACT</ValueCode><ValueDesc>Active</ValueDesc><GlobalStdValue></GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>2</ValueNo><ValueCode>RET</ValueCode><ValueDesc>Retired</ValueDesc><GlobalStdValue></GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
</TableCodes>)"},

      {"Table320", R"(<TableCodes>
<TableCode><ValueNo>1</ValueNo><ValueCode>FA</ValueCode><ValueDesc>Firearm</ValueDesc><GlobalStdValue>FIREARM</GlobalStdValue><StdValueCode>FA</StdValueCode><RptSubCode>A</RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode>11</IBRSubCode></TableCode>
<TableCode><ValueNo>2</ValueNo><ValueCode>KN</ValueCode><ValueDesc>Knife or Cutting Instrument</ValueDesc><GlobalStdValue>KNIFE</GlobalStdValue><StdValueCode>KN</StdValueCode><RptSubCode>B</RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode>20</IBRSubCode></TableCode>
<TableCode><ValueNo>3</ValueNo><ValueCode>OT</ValueCode><ValueDesc>Other Weapon</ValueDesc><GlobalStdValue>OTHER</GlobalStdValue><StdValueCode>OT</StdValueCode><RptSubCode>E</RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode>90</IBRSubCode></TableCode>
<TableCode><ValueNo>4</ValueNo><ValueCode>HF</ValueCode><ValueDesc>Hands, Fists, Feet</ValueDesc><GlobalStdValue>HANDS</GlobalStdValue><StdValueCode>HF</StdValueCode><RptSubCode>a</RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode>40</IBRSubCode></TableCode>
<TableCode><ValueNo>5</ValueNo><ValueCode>NO</ValueCode><ValueDesc>None</ValueDesc><GlobalStdValue>NONE</GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>False</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
</TableCodes>)"},

      {"Personnel", R"(<Personnel>
<Employee><OfficerNo>7</OfficerNo><OfficerId>P007</OfficerId><Name>Smith, John</Name><ActiveFlag>True</ActiveFlag><CurrStatusNo>1</CurrStatusNo><BadgeNo>107</BadgeNo><MptNo>MPT-107</MptNo><TitleNo>2</TitleNo><DeptDivNo>3</DeptDivNo><DeptTeamNo>4</DeptTeamNo><IsK9Handler>True</IsK9Handler></Employee>
<Employee><OfficerNo>8</OfficerNo><OfficerId>P008</OfficerId><Name>O'Brien, Patrick</Name><ActiveFlag>True</ActiveFlag><CurrStatusNo>1</CurrStatusNo><BadgeNo></BadgeNo><MptNo></MptNo><TitleNo>1</TitleNo><DeptDivNo></DeptDivNo><DeptTeamNo></DeptTeamNo><IsK9Handler>False</IsK9Handler></Employee>
<Employee><OfficerNo>9</OfficerNo><OfficerId>P009</OfficerId><Name>Jones, Mary</Name><ActiveFlag>False</ActiveFlag><CurrStatusNo>2</CurrStatusNo><BadgeNo>109</BadgeNo><MptNo>MPT-109</MptNo><TitleNo>3</TitleNo><DeptDivNo>3</DeptDivNo><DeptTeamNo>5</DeptTeamNo><IsK9Handler>unknown</IsK9Handler></Employee>
<Employee><OfficerNo>12</OfficerNo><OfficerId>P012</OfficerId><Name>Garcia, Ana</Name><ActiveFlag>True</ActiveFlag><CurrStatusNo>1</CurrStatusNo><BadgeNo>112</BadgeNo><MptNo>MPT-112</MptNo><TitleNo>1</TitleNo><DeptDivNo>2</DeptDivNo><DeptTeamNo>1</DeptTeamNo><IsK9Handler>True</IsK9Handler></Employee>
</Personnel>)"},

      {"K9s", R"(<K9s>
<K9><K9No>1</K9No><K9Id>K9-01</K9Id><Name>Rex</Name><CurrStatusNo>1</CurrStatusNo><HandlerNo>7</HandlerNo></K9>
<K9><K9No>2</K9No><K9Id>K9-02</K9Id><Name>Bella</Name><CurrStatusNo>2</CurrStatusNo><HandlerNo>12</HandlerNo></K9>
<K9><K9No>3</K9No><K9Id>K9-03</K9Id><Name>Duke</Name><CurrStatusNo>1</CurrStatusNo><HandlerNo></HandlerNo></K9>
</K9s>)"},

      {"Offenses", R"(<Offenses>
<Offense><OffenseNo>101</OffenseNo><OffenseId>18-3502</OffenseId><Description>Burglary</Description><CleryCode>110</CleryCode><RptCode>5</RptCode><RptSubCode>A</RptSubCode><Chapter>35</Chapter><IBRCode>220</IBRCode><Section>3502</Section><SubSection>a</SubSection><Degree>F1</Degree><Category>Property</Category><NCICCodeNo>2202</NCICCodeNo><ActiveFlag>True</ActiveFlag></Offense>
<Offense><OffenseNo>102</OffenseNo><OffenseId>18-3921</OffenseId><Description>Theft by Unlawful Taking</Description><CleryCode>123</CleryCode><RptCode>6</RptCode><RptSubCode></RptSubCode><Chapter>39</Chapter><IBRCode>23H</IBRCode><Section>3921</Section><SubSection></SubSection><Degree>M1</Degree><Category>Property</Category><NCICCodeNo>2399</NCICCodeNo><ActiveFlag>False</ActiveFlag></Offense>
<Offense><OffenseNo>103</OffenseNo><OffenseId>18-2502</OffenseId><Description>Murder</Description><CleryCode>100</CleryCode><RptCode>9</RptCode><RptSubCode>A</RptSubCode><Chapter>25</Chapter><IBRCode>09A</IBRCode><Section>2502</Section><SubSection>c</SubSection><Degree>F1</Degree><Category>Person</Category><NCICCodeNo>0999</NCICCodeNo><ActiveFlag>True</ActiveFlag></Offense>
<Offense><OffenseNo>104</OffenseNo><OffenseId>18-3701</OffenseId><Description>Robbery</Description><CleryCode>108</CleryCode><RptCode>13</RptCode><RptSubCode></RptSubCode><Chapter>37</Chapter><IBRCode>120</IBRCode><Section>3701</Section><SubSection>a1</SubSection><Degree>F1</Degree><Category>Person</Category><NCICCodeNo>1299</NCICCodeNo><ActiveFlag>True</ActiveFlag></Offense>
<Offense><OffenseNo>105</OffenseNo><OffenseId>18-3701.1</OffenseId><Description>Robbery of a Motor Vehicle</Description><CleryCode>108</CleryCode><RptCode>120</RptCode><RptSubCode>B</RptSubCode><Chapter>37</Chapter><IBRCode>120</IBRCode><Section>3702</Section><SubSection>a</SubSection><Degree>F1</Degree><Category>Person</Category><NCICCodeNo>1206</NCICCodeNo><ActiveFlag>True</ActiveFlag></Offense>
<Offense><OffenseNo>106</OffenseNo><OffenseId>18-5505</OffenseId><Description>Public Drunkenness</Description><CleryCode></CleryCode><RptCode>90Z</RptCode><RptSubCode></RptSubCode><Chapter>55</Chapter><IBRCode>90E</IBRCode><Section>5505</Section><SubSection></SubSection><Degree>S</Degree><Category>Society</Category><NCICCodeNo>5311</NCICCodeNo><ActiveFlag>True</ActiveFlag></Offense>
<Offense><OffenseNo>107</OffenseNo><OffenseId>O'Brien-1</OffenseId><Description>O'Brien's Law Violation</Description><CleryCode></CleryCode><RptCode>26</RptCode><RptSubCode>A</RptSubCode><Chapter>1</Chapter><IBRCode>26A</IBRCode><Section>101</Section><SubSection></SubSection><Degree>M3</Degree><Category>Other</Category><NCICCodeNo>2699</NCICCodeNo><ActiveFlag>True</ActiveFlag></Offense>
</Offenses>)"},

      {"Agencies", R"(<Agencies>
<Agency><AgencyNo>1</AgencyNo><AgencyId>HPD</AgencyId><AgencyName>Harrisville Police Department</AgencyName><Address>100 Market St</Address><Address2>Suite 2</Address2><City>Harrisville</City><State>12</State><ZipCode>17101</ZipCode><PhoneNo>717-555-0100</PhoneNo><CountyNo>3</CountyNo><JurisdicNo>1</JurisdicNo><ORINbr>PA0220100</ORINbr><Population>24500</Population><HasLogo>True</HasLogo><ActiveFlag>True</ActiveFlag></Agency>
<Agency><AgencyNo>2</AgencyNo><AgencyId>LTP</AgencyId><AgencyName>Lower Township Police</AgencyName><Address>2 Shore Rd</Address><Address2></Address2><City>Villas</City><State>31</State><ZipCode>08251</ZipCode><PhoneNo>609-555-0142</PhoneNo><CountyNo>7</CountyNo><JurisdicNo>2</JurisdicNo><ORINbr>NJ0050500</ORINbr><Population></Population><HasLogo></HasLogo><ActiveFlag>False</ActiveFlag></Agency>
<Agency><AgencyNo>3</AgencyNo><AgencyId>OTP</AgencyId><AgencyName>O'Hara Township Police</AgencyName><Address>325 Fox Chapel Rd</Address><Address2></Address2><City>Pittsburgh</City><State>12</State><ZipCode>15238</ZipCode><PhoneNo>412-555-0199</PhoneNo><CountyNo>7</CountyNo><JurisdicNo>1</JurisdicNo><ORINbr>PA0023700</ORINbr><Population>40000</Population><HasLogo>False</HasLogo><ActiveFlag>True</ActiveFlag></Agency>
</Agencies>)"},

      {"Streets", R"(<Streets>
<Street><StreetNo>1</StreetNo><StreetName>Market</StreetName><StreetTypeNo>1</StreetTypeNo><StreetAliasNo></StreetAliasNo><StreetAliasNo2></StreetAliasNo2><StreetEnding>ST</StreetEnding></Street>
<Street><StreetNo>2</StreetNo><StreetName>Front</StreetName><StreetTypeNo>1</StreetTypeNo><StreetAliasNo></StreetAliasNo><StreetAliasNo2></StreetAliasNo2><StreetEnding>ST</StreetEnding></Street>
<Street><StreetNo>3</StreetNo><StreetName>Second</StreetName><StreetTypeNo>2</StreetTypeNo><StreetAliasNo></StreetAliasNo><StreetAliasNo2></StreetAliasNo2><StreetEnding>AVE</StreetEnding></Street>
<Street><StreetNo>4</StreetNo><StreetName>O'Connell</StreetName><StreetTypeNo>4</StreetTypeNo><StreetAliasNo></StreetAliasNo><StreetAliasNo2></StreetAliasNo2><StreetEnding>Blvd</StreetEnding></Street>
<Street><StreetNo>5</StreetNo><StreetName>Route 22</StreetName><StreetTypeNo></StreetTypeNo><StreetAliasNo>6</StreetAliasNo><StreetAliasNo2>7</StreetAliasNo2><StreetEnding></StreetEnding></Street>
<Street><StreetNo>6</StreetNo><StreetName>William Penn</StreetName><StreetTypeNo>5</StreetTypeNo><StreetAliasNo>5</StreetAliasNo><StreetAliasNo2></StreetAliasNo2><StreetEnding>HWY</StreetEnding></Street>
<Street><StreetNo>7</StreetNo><StreetName>Jonestown</StreetName><StreetTypeNo>3</StreetTypeNo><StreetAliasNo>5</StreetAliasNo><StreetAliasNo2></StreetAliasNo2><StreetEnding>RD</StreetEnding></Street>
</Streets>)"},

      {"AttachmentFolders", R"(<AttachmentFolders>
<AttachmentFolder><FolderNo>1</FolderNo><FolderName>Photos</FolderName><Path>/srv/attachments/photos</Path></AttachmentFolder>
<AttachmentFolder><FolderNo>2</FolderNo><FolderName>Documents</FolderName><Path>/srv/attachments/documents</Path></AttachmentFolder>
<AttachmentFolder><FolderNo>3</FolderNo><FolderName>Evidence</FolderName><Path></Path></AttachmentFolder>
</AttachmentFolders>)"},

      {"UserGroups", R"(<UserGroups>
<UserGroup><UserGroupNo>1</UserGroupNo><UserGroupName>Administrators</UserGroupName></UserGroup>
<UserGroup><UserGroupNo>2</UserGroupNo><UserGroupName>Patrol</UserGroupName></UserGroup>
<UserGroup><UserGroupNo>3</UserGroupNo><UserGroupName>Records</UserGroupName></UserGroup>
</UserGroups>)"},

      {"UserGroupPermissions", R"(<UserGroupPermissions>
<UserGroup><UserGroupNo>1</UserGroupNo><ModuleKey>Incident</ModuleKey><PermissionsValue>-1</PermissionsValue></UserGroup>
<UserGroup><UserGroupNo>2</UserGroupNo><ModuleKey>Incident</ModuleKey><PermissionsValue>3</PermissionsValue></UserGroup>
<UserGroup><UserGroupNo>2</UserGroupNo><ModuleKey>Accident</ModuleKey><PermissionsValue>-2147483648</PermissionsValue></UserGroup>
<UserGroup><UserGroupNo>3</UserGroupNo><ModuleKey>Incident</ModuleKey><PermissionsValue>abc</PermissionsValue></UserGroup>
<UserGroup><UserGroupNo>3</UserGroupNo><ModuleKey>Ticket</ModuleKey><PermissionsValue>16</PermissionsValue></UserGroup>
<UserGroup><UserGroupNo>2</UserGroupNo><ModuleKey>Unlisted</ModuleKey><PermissionsValue>-1</PermissionsValue></UserGroup>
</UserGroupPermissions>)"},

      {"Modules", R"(<Modules>
<Module><ModuleNo>1</ModuleNo><ModuleKey>Incident</ModuleKey><ModuleName>Incidents</ModuleName><ActiveFlag>True</ActiveFlag></Module>
<Module><ModuleNo>2</ModuleNo><ModuleKey>IncdArrest</ModuleKey><ModuleName>Arrests</ModuleName><ActiveFlag>True</ActiveFlag></Module>
<Module><ModuleNo>3</ModuleNo><ModuleKey>Accident</ModuleKey><ModuleName>Accidents</ModuleName><ActiveFlag>True</ActiveFlag></Module>
<Module><ModuleNo>4</ModuleNo><ModuleKey>Ticket</ModuleKey><ModuleName>Parking Tickets</ModuleName><ActiveFlag>True</ActiveFlag></Module>
<Module><ModuleNo>5</ModuleNo><ModuleKey>K9</ModuleKey><ModuleName>K9 Units</ModuleName><ActiveFlag>True</ActiveFlag></Module>
<Module><ModuleNo>6</ModuleNo><ModuleKey>Personnel</ModuleKey><ModuleName>Personnel</ModuleName><ActiveFlag>False</ActiveFlag></Module>
</Modules>)"},

      {"ReportDefs", R"(<ReportDefs>
<Report><ReportFileName>IncidentSummary.rpt</ReportFileName><ReportClassName>Reports.IncidentSummary</ReportClassName><ModuleKey>Incident</ModuleKey><Description>Incident Summary</Description></Report>
<Report><ReportFileName>PAIncidentCC.rpt</ReportFileName><ReportClassName>Reports.StateIncident</ReportClassName><ModuleKey>Incident</ModuleKey><Description>Pennsylvania Incident (CC)</Description></Report>
<Report><ReportFileName>NJIncidentCC.rpt</ReportFileName><ReportClassName>Reports.StateIncident</ReportClassName><ModuleKey>Incident</ModuleKey><Description>New Jersey Incident (CC)</Description></Report>
<Report><ReportFileName>paincidentcc.rpt</ReportFileName><ReportClassName>Reports.StateIncident</ReportClassName><ModuleKey>Incident</ModuleKey><Description>Pennsylvania Incident (old name)</Description></Report>
<Report><ReportFileName>PAIncidentJA.rpt</ReportFileName><ReportClassName>Reports.StateIncident</ReportClassName><ModuleKey>Incident</ModuleKey><Description>Pennsylvania Incident (JA)</Description></Report>
<Report><ReportFileName>NYIncidentPAD.rpt</ReportFileName><ReportClassName>Reports.StateIncident</ReportClassName><ModuleKey>Incident</ModuleKey><Description>New York Incident (PAD)</Description></Report>
<Report><ReportFileName>AccidentSummary.rpt</ReportFileName><ReportClassName>Reports.AccidentSummary</ReportClassName><ModuleKey>Accident</ModuleKey><Description>Accident Summary</Description></Report>
<Report><ReportFileName>PAAccidentState.rpt</ReportFileName><ReportClassName>Reports.StateAccident</ReportClassName><ModuleKey>Accident</ModuleKey><Description>Pennsylvania Crash Report</Description></Report>
<Report><ReportFileName>NJAccidentState.rpt</ReportFileName><ReportClassName>Reports.StateAccident</ReportClassName><ModuleKey>Accident</ModuleKey><Description>New Jersey Crash Report</Description></Report>
<Report><ReportFileName>ArrestReport.rpt</ReportFileName><ReportClassName>Reports.Arrest</ReportClassName><ModuleKey>IncdArrest</ModuleKey><Description>Arrest Report</Description></Report>
<Report><ReportFileName>FingerprintCard.rpt</ReportFileName><ReportClassName>StateReports.{State}FingerprintCard</ReportClassName><ModuleKey>IncdArrest</ModuleKey><Description>Fingerprint Card</Description></Report>
</ReportDefs>)"},

      {"Users", R"(<UserAccounts>
<UserAccount><UserId>jsmith</UserId><UserGroupNo>2</UserGroupNo><OfficerNo>7</OfficerNo><FirstName>John</FirstName><LastName>Smith</LastName><Suffix>1</Suffix><TitleNo>2</TitleNo><EmailAddress>jsmith@harrisville.example.org</EmailAddress><IsActive>True</IsActive></UserAccount>
<UserAccount><UserId>pobrien</UserId><UserGroupNo>2</UserGroupNo><OfficerNo>8</OfficerNo><FirstName>Patrick</FirstName><LastName>O'Brien</LastName><Suffix></Suffix><TitleNo>1</TitleNo><EmailAddress>pobrien@harrisville.example.org</EmailAddress><IsActive>True</IsActive></UserAccount>
<UserAccount><UserId>admin</UserId><UserGroupNo>1</UserGroupNo><OfficerNo type="Null">0</OfficerNo><FirstName>System</FirstName><LastName>Administrator</LastName><Suffix></Suffix><TitleNo></TitleNo><EmailAddress></EmailAddress><IsActive>True</IsActive></UserAccount>
<UserAccount><UserId>k.o'neil</UserId><UserGroupNo>3</UserGroupNo><OfficerNo>9</OfficerNo><FirstName>Kathleen</FirstName><LastName>O'Neil</LastName><Suffix>2</Suffix><TitleNo>3</TitleNo><EmailAddress>koneil@harrisville.example.org</EmailAddress><IsActive>False</IsActive></UserAccount>
</UserAccounts>)"},

      {"TicketViolations", R"(<TicketViolations>
<TicketViolation><ViolationNo>1</ViolationNo><Name>Expired Meter</Name><Description>Parking at an expired meter</Description><FineAmount>15.00</FineAmount><PenaltyAmount>10.00</PenaltyAmount><GracePeriodDays>10</GracePeriodDays><ActiveFlag>True</ActiveFlag></TicketViolation>
<TicketViolation><ViolationNo>2</ViolationNo><Name>No Parking Zone</Name><Description>Parking in a posted no-parking zone</Description><FineAmount>25.00</FineAmount><PenaltyAmount>15.00</PenaltyAmount><GracePeriodDays>10</GracePeriodDays><ActiveFlag>True</ActiveFlag></TicketViolation>
<TicketViolation><ViolationNo>3</ViolationNo><Name>Fire Lane</Name><Description>Parking in a fire lane</Description><FineAmount>50.00</FineAmount><PenaltyAmount>25.00</PenaltyAmount><GracePeriodDays>5</GracePeriodDays><ActiveFlag>False</ActiveFlag></TicketViolation>
<TicketViolation><ViolationNo>10</ViolationNo><Name>Handicap Zone</Name><Description>Parking in a handicap space without a permit</Description><FineAmount>100.00</FineAmount><PenaltyAmount>50.00</PenaltyAmount><GracePeriodDays></GracePeriodDays><ActiveFlag>True</ActiveFlag></TicketViolation>
</TicketViolations>)"},

      {"Carriers", R"(<Carriers>
<Carrier><CarrierNo>1</CarrierNo><CarrierName>Alpha Courier</CarrierName></Carrier>
<Carrier><CarrierNo>2</CarrierNo><CarrierName>O'Malley Delivery</CarrierName></Carrier>
</Carriers>)"},

      {"Vendors", R"(<Vendors>
<Vendor><VendorNo>1</VendorNo><VendorName>Keystone Uniforms</VendorName></Vendor>
<Vendor><VendorNo>2</VendorNo><VendorName>Central Radio Supply</VendorName></Vendor>
</Vendors>)"},

      // Paths are materialised paths of the locations above: "10" is (0), "1011" is (0, 1).
      {"StorageLocations", R"(<StorageLocations>
<StorageLocation><IdNo>1</IdNo><Name>Evidence Room</Name><Path>10</Path><ActiveFlag>True</ActiveFlag></StorageLocation>
<StorageLocation><IdNo>2</IdNo><Name>Shelf A</Name><Path>1011</Path><ActiveFlag>True</ActiveFlag></StorageLocation>
<StorageLocation><IdNo>3</IdNo><Name>Old Locker</Name><Path>10</Path><ActiveFlag>False</ActiveFlag></StorageLocation>
<StorageLocation><IdNo>4</IdNo><Name>Bin B</Name><Path>1013</Path><ActiveFlag>True</ActiveFlag></StorageLocation>
</StorageLocations>)"},

      {"ServerInfo",
       R"(<ServerInfo><Version>4.2.1</Version><DatabaseName>Harrisville</DatabaseName></ServerInfo>)"},
  };
  // The other documents hold these cases: an account whose OfficerNo is marked type="Null" but
  // holds 0, a boolean field holding "unknown", permission values of -2147483648 (the int32
  // minimum) and "abc", a permission for a module key absent from Modules, two report file names
  // that differ only in case, a class name with a {State} placeholder, and empty path, handler,
  // street type and grace-period fields. The vector is returned by reference, and C++ runs the
  // static's initialisation only once, even when several threads make the first call together.
  return fixtures;
}

}  // namespace

// The name must match exactly, including case: "Table1" is found and "table1" raises. An entry
// name is not always the document's root element, since "Users" holds UserAccounts and each TableN
// holds TableCodes, so look documents up by entry name. The result is a copy of the stored text,
// so a caller may change it freely.
std::string FixtureDocument(const std::string& name) {
  // A linear scan in stored order. The 27 names are all distinct, so the first match is the only
  // one.
  for (const auto& [fixtureName, xml] : Fixtures())
    if (fixtureName == name) return xml;
  // Reached only when no entry matched; raises kInvalidProcedureCall with the missing name in its
  // message.
  RaiseRuntimeError(kInvalidProcedureCall, "There is no fixture document named " + name + ".");
}

// Names come in stored order: Tables first, then the ten code tables in the order Tables lists
// them, then the other documents, ending with ServerInfo, 27 in all. Each call builds a new
// vector.
std::vector<std::string> FixtureNames() {
  std::vector<std::string> names;
  for (const auto& fixture : Fixtures()) names.push_back(fixture.first);
  return names;
}

// Writes rowCount rows numbered from 1. Row n has ValueNo n, ValueCode "C" followed by n,
// ValueDesc "Code " followed by n, ActiveFlag True and every other column empty. A rowCount of 0
// or less skips the loop and gives only the empty <TableCodes></TableCodes> pair.
std::string GeneratedCodeTable(int32_t rowCount) {
  // Only digits and fixed text go into the document, so nothing needs XML escaping.
  std::string xml = "<TableCodes>";
  // Counts from 1 through rowCount inclusive, so the value numbers run 1 to rowCount with no gaps.
  for (int32_t n = 1; n <= rowCount; ++n) {
    const std::string no = std::to_string(n);
    // For n = 12 the row reads <ValueNo>12</ValueNo><ValueCode>C12</ValueCode><ValueDesc>Code
    // 12</ValueDesc>, then the empty standard and report columns, <ActiveFlag>True</ActiveFlag>
    // and an empty IBRSubCode, in the same column order as the stored code tables.
    xml += "<TableCode><ValueNo>" + no + "</ValueNo><ValueCode>C" + no +
           "</ValueCode><ValueDesc>Code " + no +
           "</ValueDesc><GlobalStdValue></GlobalStdValue><StdValueCode></StdValueCode>"
           "<RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode>"
           "</TableCode>";
  }
  // The closing tag goes on last, so rowCount 1 gives <TableCodes>, one TableCode element for
  // value 1, then </TableCodes>.
  return xml + "</TableCodes>";
}

}  // namespace cvkit
