/*
 * Tests of the record classes, creating each one by name from a local factory table, filling it
 * from small XML rows or setting column values, and checking how it declares its columns, tracks
 * new, dirty and deleted state, and writes itself into XML for display or for persisting.
 * RecordTest installs a fixed clock for each test and sets distinct global defaults, so stamps and
 * defaulted values can be compared with fixed text. Declarations holds the expected column layout
 * of every class in AllRecordClasses. Most tests chain Loaded, an edit, then Persisted, and
 * inspect the element produced. Failures are checked both as thrown Error numbers and as entries
 * in the fixture's error log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/columns/cv_base_column.h"
#include "cvkit/columns/cv_date.h"
#include "cvkit/columns/typed_column.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/records/cv_agency_records.h"
#include "cvkit/records/cv_configuration_records.h"
#include "cvkit/records/cv_custom_records.h"
#include "cvkit/records/cv_user_records.h"
#include "cvkit/testing/fixed_clock.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/testing/test_helpers.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

using Strings = std::vector<std::string>;
using RecordPtr = std::shared_ptr<TableRecord>;

// The present time of every test (FixedClock's start) and a stamp rows are read with.
constexpr const char* kNowText = "2024-05-01T10:20:30.000";
// Differs from kNowText, so a test can tell the stamp a row was read with from a stamp taken from
// the clock when the element was written.
constexpr const char* kLoadedText = "2024-04-01T08:00:00.000";
// The text the tests expect for date-time zero, which is sent as OldLastUpdated when a record has
// no stamp of its own to send.
constexpr const char* kZeroText = "1899-12-30T00:00:00.000";

// Each call makes its own document, so elements from separate calls never share a parent; the
// default name Row is what the "<Row/>" comparisons rely on.
XmlNodePtr NewElement(const std::string& name = "Row") {
  auto document = std::make_shared<XmlDocument>();
  return document->AppendChild(document->CreateElement(name));
}

// Returns only the root element of the parsed text; Loaded wraps its column elements in Row before
// calling this.
XmlNodePtr Parse(const std::string& xml) { return XmlDocument::FromText(xml)->DocumentElement(); }

// Names come back in the order the element reports them, so a comparison with {"OldLastUpdated",
// "DBAction"} checks order as well as membership.
Strings AttributeNames(const XmlNodePtr& element) {
  Strings names;
  for (const XmlNodePtr& attribute : element->Attributes()) names.push_back(attribute->NodeName());
  return names;
}

// A missing attribute becomes the marker "<absent>", so it compares differently from an empty one;
// a new agency, for example, gives "<absent>" for OldLastUpdated.
std::string Attribute(const XmlNodePtr& element, const std::string& name) {
  const Variant value = element->GetAttribute(name);
  return value.IsNull() ? "<absent>" : CStr(value);
}

// The text of the child element `name`, "<absent>" without one.
std::string Shown(const Variant& value) { return value.IsNull() ? "Null" : CStr(value); }

// Only the first matching child is read; a child that exists but holds no text gives "", which the
// tests use to tell an untouched column from one that was not written at all.
std::string ChildText(const XmlNodePtr& element, const std::string& name) {
  const XmlNodePtr child = element->SelectSingleNode(name);
  return child ? child->Text() : "<absent>";
}

// The base column under a typed column (under every layer of a date column).
std::shared_ptr<cvBaseColumn> BaseOf(std::shared_ptr<cvColumn> column) {
  while (auto layer = std::dynamic_pointer_cast<DateColumnLayer>(column)) column = layer->Inner();
  // After the date layers are unwrapped, the column is cast to TypedColumn to reach its base; the
  // length, format and description comparisons are all made on this base.
  return std::dynamic_pointer_cast<TypedColumn>(column)->BaseColumn();
}

// A class name paired with a factory, so tests create records by name without the class registry;
// cvModuleList and cvModulePermission are listed here although the registration list leaves them
// out.
struct RecordClass {
  std::string name;
  std::function<RecordPtr()> create;
};

const std::vector<RecordClass>& AllRecordClasses() {
  // Built once, on the first call. The declaration test only checks that this list and
  // Declarations are the same size and then creates each declared class by name, so a class added
  // here needs a Declarations entry as well.
  static const std::vector<RecordClass> classes = {
      {"cvUserGroup", [] { return std::make_shared<cvUserGroup>(); }},
      {"cvDefaultValues", [] { return std::make_shared<cvDefaultValues>(); }},
      {"cvModuleList", [] { return std::make_shared<cvModuleList>(); }},
      {"cvModulePermission", [] { return std::make_shared<cvModulePermission>(); }},
      {"cvAgency", [] { return std::make_shared<cvAgency>(); }},
      {"cvAgencyContact", [] { return std::make_shared<cvAgencyContact>(); }},
      {"cvCustomValue", [] { return std::make_shared<cvCustomValue>(); }},
      {"cvCustomField", [] { return std::make_shared<cvCustomField>(); }},
      {"cvModuleReqField", [] { return std::make_shared<cvModuleReqField>(); }},
      {"cvModuleActiveField", [] { return std::make_shared<cvModuleActiveField>(); }},
      {"cvUserDefaults", [] { return std::make_shared<cvUserDefaults>(); }},
      {"cvUserTask", [] { return std::make_shared<cvUserTask>(); }},
  };
  return classes;
}

// A linear search on the exact name; an unknown name records a non-fatal test failure and yields
// null.
RecordPtr CreateRecord(const std::string& className) {
  for (const auto& c : AllRecordClasses())
    if (c.name == className) return c.create();
  ADD_FAILURE() << "no record class " << className;
  return nullptr;
}

// Fixture over LibraryTest, which supplies config and errorLog; every test here starts with the
// same clock time and the same global defaults.
class RecordTest : public LibraryTest {
 protected:
  // The defaults are set in the constructor, so they already exist when a test body creates its
  // first record and its columns read them.
  RecordTest() {
    // Global defaults, so the declaration shows which columns read which attribute.
    config->SetDefaultValue("_Global", "City", "Springfield");
    // Every attribute gets a different value ("Springfield", "12", "12345", "3"), so comparing a
    // column's value with a reference column's value shows which attribute it read.
    config->SetDefaultValue("_Global", "State", "12");
    config->SetDefaultValue("_Global", "Zip Code", "12345");
    config->SetDefaultValue("_Global", "County", "3");
  }

  // A record of `className` read from a row holding `row` (element texts by column).
  static RecordPtr Loaded(const std::string& className, const std::string& row) {
    // FillColumns reads values from child elements named after columns; Loaded("cvAgency",
    // "<AgencyNo>5</AgencyNo>") gives an agency with AgencyNo 5, which the newness test expects
    // not to be new.
    RecordPtr record = CreateRecord(className);
    record->FillColumns(Parse("<Row>" + row + "</Row>"));
    return record;
  }

  // The record element written in persist form.
  static XmlNodePtr Persisted(const RecordPtr& record) {
    // true selects the persist form; the element is new, so every attribute and child seen
    // afterwards comes from this one call.
    XmlNodePtr element = NewElement();
    record->FillXMLElement(element, true);
    return element;
  }

  // The time source the tests compare with kNowText; it is declared before clockScope_, so it is
  // constructed first and is ready when clockScope_ is initialised from it.
  std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>();

 private:
  // Keeps clock installed as the library's Clock component for as long as the fixture lives.
  ScopedComponent<Clock> clockScope_{clock};
};

// --- declarations ------------------------------------------------------------------------

struct Declared {
  // Entries are brace-initialised by position (name, class, key, required, table number, maximum
  // length, global default, description, format), so {"City", "cvString", false, false, 0, 20,
  // "City"} sets only globalDefault among the strings.
  std::string name;
  std::string className;
  bool key = false;
  bool required = false;
  int16_t tableNo = 0;  // as the column reports it (list-number columns fix their own)
  int16_t maxLength = 0;
  // The attribute of "_Global" the column takes its starting value from, such as "Zip Code"; empty
  // means the column reads none.
  std::string globalDefault = {};
  std::string description = {};  // "" stands for the column's name
  std::string format = {};       // "date" or "date-time": the cvCommon format of that name
};

// One record class as the tests expect it: its table name, whether the registry knows it as
// "CVKit." plus the class name, and its columns in position order.
struct Declaration {
  std::string recordClass;
  // cvCustomValue is expected to report an empty table name.
  std::string sqlTableName;
  bool registered;
  std::vector<Declared> columns;
};

// Trailing fields left out of an entry keep their member defaults, so {"PhoneNo", "cvPhoneNo"}
// declares a column that is neither key nor required, with table number and length 0.
const std::vector<Declaration>& Declarations() {
  static const std::vector<Declaration> declarations = {
      {"cvUserGroup",
       "UserGroup",
       true,
       {{"UserGroupNo", "cvLong", true},
        {"UserGroupName", "cvString", false, true, 0, 40},
        {"ModuleKey", "cvString", true, true, 0, 20},
        {"PermissionsValue", "cvLong"}}},
      {"cvDefaultValues",
       "DefaultValues",
       true,
       {{"ModuleKey", "cvString", true, false, 0, 20},
        {"SeqNo", "cvInteger", true},
        {"ModuleAttribute", "cvString", false, true, 0, 30},
        {"AttributeValue", "cvString", false, false, 0, 50},
        {"Description", "cvString", false, false, 0, 50},
        {"TableNo", "cvInteger"},
        {"ValueNo", "cvInteger"},
        {"ActiveFlag", "cvByte"},
        {"LastUpdated", "cvTimestamp"}}},
      {"cvModuleList",
       "ModuleList",
       false,
       {{"ModuleNo", "cvByte", true},
        {"ModuleKey", "cvString", true, false, 0, 20},
        {"ModuleName", "cvString", false, false, 0, 25},
        {"InstallOptions", "cvLong"},
        {"RequiredFields", "cvLong"},
        {"ActivatedFields", "cvLong"},
        {"ActiveFlag", "cvByte"},
        {"OrderNum", "cvByte"}}},
      {"cvModulePermission",
       "ModulePermissions",
       false,
       {{"ModuleKey", "cvString", true, false, 0, 20},
        {"PermissionsDesc", "cvString", false, false, 0, 50},
        {"ActiveFlag", "cvByte"},
        {"OrderNum", "cvByte", true}}},
      {"cvAgency",
       "Agency",
       true,
       {{"AgencyNo", "cvInteger", true},
        {"AgencyId", "cvString", false, true, 0, 10, "", "Agency Id"},
        {"AgencyName", "cvString", false, true, 0, 50, "", "Agency Name"},
        {"Address", "cvString", false, false, 0, 35, "", "Address"},
        {"Address2", "cvString", false, false, 0, 35},
        {"City", "cvString", false, false, 0, 20, "City"},
        {"State", "cvTableValue", false, false, 59, 0, "State"},
        {"ZipCode", "cvString", false, false, 0, 9, "Zip Code"},
        {"PhonTypNo", "cvTableValue", false, false, 69},
        {"PhoneNo", "cvPhoneNo"},
        {"PhoneExt", "cvPhoneExt"},
        {"PhonTypNo2", "cvTableValue", false, false, 69},
        {"PhoneNo2", "cvPhoneNo"},
        {"PhoneExt2", "cvPhoneExt"},
        {"EmailAddress", "cvEmailAddress", false, false, 0, 50},
        {"CountyNo", "cvTableValue", false, false, 52, 0, "County"},
        {"JurisdicNo", "cvTableValue", false, false, 62},
        {"ORINbr", "cvString", false, false, 0, 10},
        {"Logo", "cvBinaryData"},
        {"NumSwornMaleOfficers", "cvLong"},
        {"NumSwornFemaleOfficers", "cvLong"},
        {"NumSwornMaleCivilians", "cvLong"},
        {"NumSwornFemaleCivilians", "cvLong"},
        {"NumPTimeMaleOfficers", "cvLong"},
        {"NumPTimeFemaleOfficers", "cvLong"},
        {"Population", "cvLong"},
        {"ActiveFlag", "cvBoolean"},
        {"DateEntered", "cvTimestamp", false, false, 0, 0, "", "", "date-time"},
        {"LastUpdated", "cvTimestamp", false, false, 0, 0, "", "", "date-time"}}},
      {"cvAgencyContact",
       "AgenContact",
       true,
       {{"AgencyNo", "cvInteger", true},
        {"SeqNo", "cvInteger", true},
        {"RelationNo", "cvTableValue", false, false, 60},
        {"LastName", "cvString", false, true, 0, 20, "", "Contact Last Name"},
        {"FirstName", "cvString", false, true, 0, 16, "", "Contact First Name"},
        {"Prefix", "cvTableValue", false, false, 8},
        {"Title", "cvTableValue", false, false, 224},
        {"Address", "cvString", false, false, 0, 35, "", "Address"},
        {"Address2", "cvString", false, false, 0, 35},
        {"City", "cvString", false, false, 0, 20, "City"},
        {"State", "cvTableValue", false, false, 59, 0, "State"},
        {"ZipCode", "cvString", false, false, 0, 9, "Zip Code"},
        {"CountyNo", "cvTableValue", false, false, 52, 0, "County"},
        {"DJNo", "cvTableValue", false, false, 63},
        {"PhonTypNo", "cvTableValue", false, false, 69},
        {"PhoneNo", "cvString", false, false, 0, 10},
        {"PhoneExt", "cvPhoneExt"},
        {"PhonTypNo2", "cvTableValue", false, false, 69},
        {"PhoneNo2", "cvString", false, false, 0, 10},
        {"PhoneExt2", "cvPhoneExt"},
        {"EmailAddress", "cvEmailAddress", false, false, 0, 50},
        {"ORINbr", "cvString", false, false, 0, 10},
        {"LastUpdated", "cvTimestamp", false, false, 0, 0, "", "", "date-time"}}},
      {"cvCustomValue",
       "",
       true,
       {{"IdNo", "cvLong", true},
        {"FldNo", "cvInteger", true},
        {"FldValue", "cvString", false, false, 0, 40},
        {"LastUpdated", "cvTimestamp", false, false, 0, 0, "", "", "date-time"}}},
      {"cvCustomField",
       "CustomField",
       true,
       {{"FldNo", "cvLong", true},
        {"FldLabel", "cvString", false, true, 0, 15},
        {"FldDesc", "cvString", false, true, 0, 255},
        {"FldType", "cvByte", false, true},
        {"FldLen", "cvByte"},
        {"ModuleKey", "cvString", false, true, 0, 20},
        {"SubModNo", "cvByte"},
        {"DisplaySeqNo", "cvByte"},
        {"LastUpdated", "cvTimestamp", false, false, 0, 0, "", "", "date-time"}}},
      {"cvModuleReqField",
       "ModuleReqFields",
       true,
       {{"ModuleKey", "cvString", true, false, 0, 20},
        {"SubModule", "cvString", false, false, 0, 20},
        {"TableName", "cvString", false, false, 0, 50},
        {"ReqFieldName", "cvString", false, false, 0, 50},
        {"ReqFieldDesc", "cvString", false, false, 0, 50},
        {"ActiveFlag", "cvByte"},
        {"OrderNum", "cvByte", true}}},
      {"cvModuleActiveField",
       "ModuleActiveFields",
       true,
       {{"ModuleKey", "cvString", true, false, 0, 20},
        {"TableName", "cvString", false, false, 0, 50},
        {"ActiveName", "cvString", false, false, 0, 50},
        {"ActiveDesc", "cvString", false, false, 0, 50},
        {"ActiveFlag", "cvByte"},
        {"OrderNum", "cvByte", true}}},
      {"cvUserDefaults",
       "UserDefaults",
       true,
       {{"UserId", "cvString", true},
        {"AgencyNo", "cvInteger"},
        {"Preferences", "cvString"},
        {"LastUpdated", "cvTimestamp"}}},
      {"cvUserTask",
       "UserTask",
       true,
       {{"TaskNo", "cvLong", true},
        {"AgencyNo", "cvAgencyNo", false, false, 997},
        {"CreatedBy", "cvString", false, false, 0, 255},
        {"LastAssignedBy", "cvString", false, false, 0, 255},
        {"LastAssignedDate", "cvTimestamp"},
        {"TaskName", "cvString", false, true, 0, 255},
        {"TaskNote", "cvString"},
        {"TaskDueDate", "cvDateOnly", false, false, 0, 0, "", "", "date"},
        {"RecurTypeInd", "cvLong"},
        {"AssignedTo", "cvString", false, false, 0, 300},
        {"UserGroupNo", "cvUserGroupNo", false, false, 998},
        {"ModuleKey", "cvString"},
        {"RecordNo", "cvLong"},
        {"TaskCompleted", "cvBoolean"},
        {"CompletedBy", "cvString", false, false, 0, 255},
        {"DateCompleted", "cvTimestamp", false, false, 0, 0, "", "", "date-time"},
        {"DateEntered", "cvTimestamp", false, false, 0, 0, "", "", "date-time"},
        {"LastUpdated", "cvTimestamp", false, false, 0, 0, "", "", "date-time"},
        {"FirstName", "cvNonPersistent"},
        {"LastName", "cvNonPersistent"}}},
  };
  return declarations;
}

// Checks each record's layout against Declarations and against a reference column made by the
// registry with the same arguments.
TEST_F(RecordTest, EveryRecordDeclaresItsColumnsAsTheTableGivesThem) {
  auto common = cvCommon::Global();
  // Asserted first, so a class added to only one of the two lists stops the test before any
  // per-class check.
  ASSERT_EQ(Declarations().size(), AllRecordClasses().size());
  for (const Declaration& declaration : Declarations()) {
    SCOPED_TRACE(declaration.recordClass);
    RecordPtr record = CreateRecord(declaration.recordClass);
    EXPECT_EQ(record->TypeName(), declaration.recordClass);
    EXPECT_EQ(record->SQLTableName(), declaration.sqlTableName);
    // Must agree with the registration list: only cvModuleList and cvModulePermission are expected
    // to be unregistered.
    EXPECT_EQ(IsClassRegistered("CVKit." + declaration.recordClass), declaration.registered);
    // Asserted, so a wrong column count stops this class before the loop asks for a position past
    // the last column.
    ASSERT_EQ(record->ColumnCount(), static_cast<int32_t>(declaration.columns.size()));
    int32_t position = 0;
    for (const Declared& expected : declaration.columns) {
      SCOPED_TRACE(expected.name);
      // Pre-increment makes positions 1-based: the first lookup is Column(1).
      auto column = record->Column(Variant(++position));
      EXPECT_EQ(column->Name(), expected.name);
      EXPECT_EQ(column->TypeName(), expected.className);
      EXPECT_EQ(column->IsPrimaryKey(), expected.key);
      EXPECT_EQ(column->IsRequired(), expected.required);
      EXPECT_EQ(column->TableNumber(), expected.tableNo);
      // Column classes add rules of their own (a phone extension's length, a phone number's
      // format), so the record's column is compared with one of its class initialised with
      // the declared arguments.
      const std::string format = expected.format == "date"        ? common->CommonDateFormat()
                                 : expected.format == "date-time" ? common->CommonDateTimeFormat()
                                                                  : "";
      // Made through the registry under "CVKit." plus the column class, so every column class
      // named in Declarations must be registered there too.
      auto reference =
          std::dynamic_pointer_cast<cvColumn>(CreateObject("CVKit." + expected.className));
      // The argument order mirrors the Declared fields; format has already been turned from "date"
      // or "date-time" into the cvCommon format text.
      reference->Initialize(expected.name, expected.key, expected.required, expected.tableNo,
                            expected.maxLength, expected.globalDefault, format,
                            expected.description);
      auto base = BaseOf(column);
      auto referenceBase = BaseOf(reference);
      // Compared with the reference rather than with fixed numbers, because a column class can
      // impose its own length or format over the declared arguments.
      EXPECT_EQ(base->MaxLength(), referenceBase->MaxLength());
      EXPECT_EQ(base->DisplayFormat(), referenceBase->DisplayFormat());
      EXPECT_EQ(base->Description(), referenceBase->Description());
      // When a description is declared it must also appear literally, not just match the
      // reference.
      if (!expected.description.empty()) {
        EXPECT_EQ(base->Description(), expected.description);
      }
      // Likewise a declared format must be the cvCommon format of that name.
      if (!expected.format.empty()) {
        EXPECT_EQ(base->DisplayFormat(), format);
      }
      // The global defaults differ from one another, so equal values show the attribute.
      if (expected.name != "RecurTypeInd") {
        // RecurTypeInd is skipped because a user task sets it to 2 itself, so it cannot match a
        // freshly initialised reference.
        EXPECT_EQ(Shown(column->Value()), Shown(reference->Value()));
      }
      // A column with a global default must hold a value, since each default the fixture sets is
      // non-empty.
      if (!expected.globalDefault.empty()) {
        EXPECT_FALSE(column->Value().IsNull());
      }
      // Starting values, defaults included, must leave every column clean.
      EXPECT_FALSE(column->IsDirty());
    }
  }
}

// Checks what cvUserTask sets on its columns beyond the declarations.
TEST_F(RecordTest, AUserTaskSetsUpItsColumnsForTheUserTaskModule) {
  auto task = std::make_shared<cvUserTask>();
  // Each persistent column carries module key UserTask; the two cvNonPersistent columns, FirstName
  // and LastName, carry an empty key.
  for (const auto& column : *task->Columns()) {
    SCOPED_TRACE(column->Name());
    // Display-only columns belong to no module.
    EXPECT_EQ(column->ModuleKey(), column->TypeName() == "cvNonPersistent" ? "" : "UserTask");
  }
  // A due date may lie in the future; a completion date may not.
  EXPECT_TRUE(
      std::dynamic_pointer_cast<cvMoment>(task->Column(Variant("TaskDueDate")))->AllowFutureDate());
  EXPECT_FALSE(std::dynamic_pointer_cast<cvMoment>(task->Column(Variant("DateCompleted")))
                   ->AllowFutureDate());
  // The value the task sets for itself, which the declaration test has to skip.
  EXPECT_EQ(CLng(task->Column(Variant("RecurTypeInd"))->Value()), 2);
  // The columns are clean, yet the record counts as dirty because it is new.
  EXPECT_FALSE(task->Columns()->IsDirty());
  EXPECT_TRUE(task->IsNew());
  EXPECT_TRUE(task->IsDirty());  // new
}

// Checks lookup by name and by position, and that lookup errors propagate without being logged.
TEST_F(RecordTest, ColumnFindsByNameOrPositionAndPassesErrorsThrough) {
  auto agency = std::make_shared<cvAgency>();
  // Name lookup ignores case: "agencyname" finds AgencyName.
  EXPECT_EQ(agency->Column(Variant("agencyname"))->Name(), "AgencyName");
  // A 16-bit integer is a 1-based position; cvAgency declares 29 columns, so 29 is the last one,
  // LastUpdated.
  EXPECT_EQ(agency->Column(Variant(int16_t{29}))->Name(), "LastUpdated");
  // An unknown name throws an Error numbered cvColumnNotFound with source "cvColumns".
  try {
    agency->Column(Variant("Nope"));
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvColumnNotFound);
    EXPECT_EQ(e.Source(), "cvColumns");
  }
  // One past the last position gives subscript out of range instead.
  EXPECT_EQ(ErrorNumberOf([&] { agency->Column(Variant(int16_t{30})); }), kSubscriptOutOfRange);
  // Neither failure reaches the error log; the caller receives it as thrown.
  EXPECT_TRUE(errorLog->Entries().empty());
}

// Checks the registry's record list and the empty base record.
TEST_F(RecordTest, RegisteredClassesAndTheDoNothingRecord) {
  Strings records;
  // Records are the classes of library CVKit with contract "cvTableObject", minus the base class
  // itself; the expected order follows the registration list.
  for (const ClassInfo& info : ClassesOfLibrary("CVKit")) {
    const bool isRecord = std::find(info.contracts.begin(), info.contracts.end(),
                                    "cvTableObject") != info.contracts.end();
    if (isRecord && info.className != "cvTableObject") records.push_back(info.className);
  }
  // cvModuleList and cvModulePermission are absent because they are not registered.
  EXPECT_EQ(records, (Strings{"cvUserGroup", "cvDefaultValues", "cvAgency", "cvAgencyContact",
                              "cvCustomValue", "cvCustomField", "cvModuleReqField",
                              "cvModuleActiveField", "cvUserDefaults", "cvUserTask"}));

  // The base class made through the registry acts as a record with no columns and no table.
  auto nothing = std::dynamic_pointer_cast<cvTableObject>(CreateObject("CVKit.cvTableObject"));
  ASSERT_NE(nothing, nullptr);
  // An unknown column gives null here instead of throwing as cvAgency does.
  EXPECT_EQ(nothing->Column(Variant("x")), nullptr);
  EXPECT_EQ(nothing->ColumnCount(), 0);
  EXPECT_EQ(nothing->SQLTableName(), "");
  // Setting the deleted flag has no visible effect: the base record stays neither deleted, dirty
  // nor new.
  nothing->SetIsDeleted(true);
  EXPECT_FALSE(nothing->IsDeleted() || nothing->IsDirty() || nothing->IsNew());
  const XmlNodePtr element = NewElement();
  // Even in persist form it writes no DBAction and no children.
  nothing->FillXMLElement(element, true);
  EXPECT_EQ(element->Xml(), "<Row/>");

  // The column collection class is creatable through the registry as well.
  EXPECT_NE(std::dynamic_pointer_cast<cvColumns>(CreateObject("CVKit.cvColumns")), nullptr);
}

// --- state --------------------------------------------------------------------------------

TEST_F(RecordTest, NewnessFollowsTheKeyOrTheStampOfTheClass) {
  // A class, a row to load, and whether the loaded record should count as new.
  struct Case {
    std::string recordClass;
    std::string row;
    bool isNew;
  };
  // Which column decides newness depends on the class: an agency is new with AgencyNo 0 or absent
  // and not new with 5; a contact with only SeqNo is new but with AgencyNo it is not; user
  // defaults stay new until a LastUpdated is read, whatever the key; the last three classes are
  // never new, even from an empty row.
  const std::vector<Case> cases = {
      {"cvAgency", "", true},
      {"cvAgency", "<AgencyNo>0</AgencyNo>", true},
      {"cvAgency", "<AgencyNo>5</AgencyNo>", false},
      {"cvAgencyContact", "<SeqNo>2</SeqNo>", true},
      {"cvAgencyContact", "<AgencyNo>5</AgencyNo>", false},
      {"cvCustomValue", "<IdNo>0</IdNo>", true},
      {"cvCustomField", "<FldNo>3</FldNo>", false},
      {"cvUserTask", "<TaskNo>9</TaskNo>", false},
      {"cvUserDefaults", "<UserId>jsmith</UserId>", true},
      {"cvUserDefaults", std::string("<LastUpdated>") + kLoadedText + "</LastUpdated>", false},
      {"cvUserGroup", "", false},
      {"cvDefaultValues", "", false},
      {"cvModuleList", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recordClass + " " + c.row);
    RecordPtr record = Loaded(c.recordClass, c.row);
    EXPECT_EQ(record->IsNew(), c.isNew);
    // A freshly loaded record is dirty exactly when it is new.
    EXPECT_EQ(record->IsDirty(), c.isNew);
    // Marking any of these records deleted makes it dirty with every column unchanged.
    record->SetIsDeleted(true);
    EXPECT_TRUE(record->IsDirty());  // deleted, although no column changed
  }
}

// Checks that the stamp read from a row is kept apart from the column, for the classes that keep
// it.
TEST_F(RecordTest, FillColumnsKeepsTheStampTheRowWasReadWith) {
  const std::string row =
      std::string("<FldNo>3</FldNo><LastUpdated>") + kLoadedText + "</LastUpdated>";
  RecordPtr field = Loaded("cvCustomField", row);
  // The kept stamp prints back as the loaded text, and reading it does not dirty the record.
  EXPECT_EQ(InMemoryConfigurationService::DateText(CDate(field->LoadedLastUpdated())), kLoadedText);
  EXPECT_FALSE(field->IsDirty());
  // Records that do not keep it leave it Empty.
  EXPECT_TRUE(Loaded("cvUserGroup", row)->LoadedLastUpdated().IsEmpty());
  // A record that was never filled keeps Empty rather than Null.
  EXPECT_TRUE(std::make_shared<cvAgency>()->LoadedLastUpdated().IsEmpty());
}

// --- the persist protocol -------------------------------------------------------------------

TEST_F(RecordTest, ThePersistProtocolPerKindOfRecord) {
  // One record class with the row, edit and outcomes used to drive all five states.
  struct Kind {
    std::string recordClass;
    std::string key;         // the row's key elements
    std::string editColumn;  // a column an edit changes
    Strings actions;         // DBAction when new, new and deleted, dirty, deleted, unchanged
    bool stamps;             // whether an update carries OldLastUpdated and a new LastUpdated
  };
  // Reading across: keyed classes write "1" when new and "0" when new and deleted, while
  // cvDefaultValues and cvUserGroup, which are never new, write "0" when created and "3" when
  // created and deleted; all write "2" when dirty, "3" when deleted and "0" when unchanged.
  const std::vector<Kind> kinds = {
      {"cvAgency", "<AgencyNo>5</AgencyNo>", "AgencyName", {"1", "0", "2", "3", "0"}, true},
      {"cvCustomField", "<FldNo>3</FldNo>", "FldLabel", {"1", "0", "2", "3", "0"}, true},
      {"cvUserTask", "<TaskNo>9</TaskNo>", "TaskName", {"1", "0", "2", "3", "0"}, true},
      {"cvUserDefaults", "<UserId>jsmith</UserId>", "Preferences", {"1", "0", "2", "3", "0"}, true},
      {"cvDefaultValues", "<SeqNo>1</SeqNo>", "AttributeValue", {"0", "3", "2", "3", "0"}, true},
      {"cvUserGroup",
       "<UserGroupNo>4</UserGroupNo>",
       "UserGroupName",
       {"0", "3", "2", "3", "0"},
       false},
  };
  // Indexes here match the order of each kind's actions.
  const Strings states = {"new", "new and deleted", "dirty", "deleted", "unchanged"};
  const std::string stamped = std::string("<LastUpdated>") + kLoadedText + "</LastUpdated>";
  for (const Kind& kind : kinds) {
    for (size_t s = 0; s < states.size(); ++s) {
      SCOPED_TRACE(kind.recordClass + ", " + states[s]);
      // The first two states start from a record made by name, never read from a row.
      const bool fresh = s < 2;
      RecordPtr record = fresh ? CreateRecord(kind.recordClass)
                               : Loaded(kind.recordClass, kind.key + (kind.stamps ? stamped : ""));
      if (states[s] == "new and deleted" || states[s] == "deleted") record->SetIsDeleted(true);
      // Only the dirty state edits a column; every other state leaves values as loaded.
      if (states[s] == "dirty") record->Column(Variant(kind.editColumn))->SetValue(Variant("X"));

      // Persisted writes every persistent column as a child element even when DBAction is "0";
      // cvUserTask's two cvNonPersistent columns are left out, hence the minus 2 below.
      const XmlNodePtr element = Persisted(record);
      const std::string& action = kind.actions[s];
      EXPECT_EQ(Attribute(element, "DBAction"), action);
      // Only an update of a stamping kind carries OldLastUpdated; cvUserGroup updates carry
      // DBAction alone.
      const bool update = action == "2" && kind.stamps;
      const Strings attributes =
          update ? Strings{"OldLastUpdated", "DBAction"} : Strings{"DBAction"};
      EXPECT_EQ(AttributeNames(element), attributes);
      if (update) {
        EXPECT_EQ(Attribute(element, "OldLastUpdated"), kLoadedText);
      }
      // LastUpdated is absent for kinds without the column, the clock's time whenever the action
      // writes something, and otherwise untouched: empty when never read, the loaded stamp when
      // read.
      if (!kind.stamps) {
        EXPECT_EQ(ChildText(element, "LastUpdated"), "<absent>");
      } else if (action != "0") {
        EXPECT_EQ(ChildText(element, "LastUpdated"), kNowText);
      } else {
        EXPECT_EQ(ChildText(element, "LastUpdated"), fresh ? "" : kLoadedText);
      }
      // Every column travels, as its element.
      EXPECT_EQ(element->ChildNodes()->Length(),
                record->ColumnCount() - (kind.recordClass == "cvUserTask" ? 2 : 0));
    }
  }
}

// The four module configuration classes write an empty element, even after an edit and a delete,
// in either form.
TEST_F(RecordTest, ModuleConfigurationRecordsWriteNothing) {
  for (const std::string className :
       {"cvModuleList", "cvModulePermission", "cvModuleReqField", "cvModuleActiveField"}) {
    SCOPED_TRACE(className);
    RecordPtr record = CreateRecord(className);
    // Position 2 is a string column in each of these classes, so the edit is accepted.
    record->Column(Variant(int16_t{2}))->SetValue(Variant("X"));
    record->SetIsDeleted(true);
    for (bool forPersist : {false, true}) {
      const XmlNodePtr element = NewElement();
      record->FillXMLElement(element, forPersist);
      EXPECT_EQ(element->Xml(), "<Row/>");
    }
  }
}

// Checks the form written without the persist flag.
TEST_F(RecordTest, TheDisplayFormHasNoRecordAttributes) {
  RecordPtr agency = Loaded("cvAgency", "<AgencyNo>5</AgencyNo><AgencyName>A</AgencyName>");
  agency->Column(Variant("AgencyName"))->SetValue(Variant("B"));
  const XmlNodePtr element = NewElement();
  agency->FillXMLElement(element);
  // No DBAction and no OldLastUpdated appear in this form.
  EXPECT_TRUE(AttributeNames(element).empty());
  // The element holds the current value, B, not the value read from the row.
  EXPECT_EQ(ChildText(element, "AgencyName"), "B");
  // Column attributes such as isRequired appear on the children; AgencyName is declared required.
  EXPECT_EQ(Attribute(element->SelectSingleNode("AgencyName"), "isRequired"), "1");
  // The display form does not stamp LastUpdated.
  EXPECT_EQ(ChildText(element, "LastUpdated"), "");  // untouched
}

TEST_F(RecordTest, AnAgencyWithoutAStampSendsDateTimeZero) {
  // Read from a row without LastUpdated, or never read at all: either way the column is
  // Null, and the update carries date-time 0.
  RecordPtr read = Loaded("cvAgency", "<AgencyNo>5</AgencyNo><LastUpdated/>");
  // Setting AgencyNo to 5 makes this agency not new, so the edit below leads to an update.
  auto never = std::make_shared<cvAgency>();
  never->Column(Variant("AgencyNo"))->SetValue(Variant(int16_t{5}));
  // Both agencies end up on the update path and send the zero stamp.
  for (const RecordPtr& agency : {read, RecordPtr(never)}) {
    agency->Column(Variant("AgencyName"))->SetValue(Variant("Renamed"));
    const XmlNodePtr element = Persisted(agency);
    EXPECT_EQ(Attribute(element, "OldLastUpdated"), kZeroText);
    EXPECT_EQ(Attribute(element, "DBAction"), "2");
  }
}

// Contrasts the zero stamp with the failure when a stamp read as Null must be sent.
TEST_F(RecordTest, OtherRecordsNeverReadSendDateTimeZeroAndFailForANullStamp) {
  auto never = std::make_shared<cvCustomField>();
  // Setting FldNo makes the field not new; since it was never read it has no kept stamp and sends
  // zero without logging.
  never->Column(Variant("FldNo"))->SetValue(Variant(int32_t{3}));
  EXPECT_EQ(Attribute(Persisted(never), "OldLastUpdated"), kZeroText);
  EXPECT_TRUE(errorLog->Entries().empty());

  struct Case {
    std::string recordClass;
    std::string row;
    std::string source;
  };
  const std::vector<Case> cases = {
      {"cvCustomField", "<FldNo>3</FldNo><LastUpdated/>", "cvKit: cvCustomField"},
      {"cvUserTask", "<TaskNo>9</TaskNo><LastUpdated/>", "CVKit: cvUserTask"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recordClass);
    errorLog->Clear();
    // The empty LastUpdated element leaves the column Null.
    RecordPtr record = Loaded(c.recordClass, c.row);
    // Forced dirty so that the update path, which needs the stamp, is reached.
    record->SetIsDirty(true);
    const XmlNodePtr element = NewElement();
    // The Null stamp is logged as invalid use of Null and rethrown as cvAbort.
    EXPECT_EQ(ErrorNumberOf([&] { record->FillXMLElement(element, true); }), cvAbort);
    // The failure leaves the element as it was given.
    EXPECT_EQ(element->Xml(), "<Row/>");  // nothing half-written
    ASSERT_EQ(errorLog->Entries().size(), 1u);
    const auto entry = errorLog->Entries()[0];
    EXPECT_EQ(entry.number, kInvalidUseOfNull);
    // Each class logs under the source text expected for it in the table above.
    EXPECT_EQ(entry.source, c.source);
    EXPECT_EQ(entry.procedure, "cvTableObject_FillXMLElement");
    EXPECT_EQ(entry.detail, " Line: 3 >> " + RuntimeErrorText(kInvalidUseOfNull));
  }
}

// A user group has no LastUpdated column: its changes and deletions travel without a stamp.
TEST_F(RecordTest, AUserGroupIsWrittenWithoutAStamp) {
  // Both an update and a delete of a group are written without OldLastUpdated.
  for (bool deleted : {false, true}) {
    RecordPtr group =
        Loaded("cvUserGroup", "<UserGroupNo>4</UserGroupNo><ModuleKey>CV</ModuleKey>");
    if (deleted)
      group->SetIsDeleted(true);
    else
      group->Column(Variant("PermissionsValue"))->SetValue(Variant(int32_t{7}));
    const XmlNodePtr element = Persisted(group);
    EXPECT_EQ(AttributeNames(element), Strings{"DBAction"});
    EXPECT_EQ(Attribute(element, "DBAction"), deleted ? "3" : "2");
    // Four children, one for each declared column.
    EXPECT_EQ(element->ChildNodes()->Length(), 4);
    EXPECT_EQ(ChildText(element, "LastUpdated"), "<absent>");
  }
  EXPECT_TRUE(errorLog->Entries().empty());
}

// Checks what a new record fills in for itself when written for insert.
TEST_F(RecordTest, NewRecordsTakeTheirInsertDefaults) {
  auto agency = std::make_shared<cvAgency>();
  // A new agency is written as an insert with DateEntered and LastUpdated both set to the clock's
  // time.
  XmlNodePtr element = Persisted(agency);
  EXPECT_EQ(Attribute(element, "DBAction"), "1");
  EXPECT_EQ(ChildText(element, "DateEntered"), kNowText);
  EXPECT_EQ(ChildText(element, "LastUpdated"), kNowText);
  EXPECT_EQ(Attribute(element, "OldLastUpdated"), "<absent>");

  // CreatedBy is filled from the thread's current user id.
  ThreadState().currentUserId = "jsmith";
  auto task = std::make_shared<cvUserTask>();
  element = Persisted(task);
  EXPECT_EQ(ChildText(element, "DateEntered"), kNowText);
  EXPECT_EQ(ChildText(element, "AgencyNo"), "1");  // the home agency of the fixture
  EXPECT_EQ(ChildText(element, "CreatedBy"), "jsmith");
  // RecurTypeInd is written with the value the task set when it was made.
  EXPECT_EQ(ChildText(element, "RecurTypeInd"), "2");
  // Non-persistent columns are never written.
  EXPECT_EQ(ChildText(element, "FirstName"), "<absent>");

  // A CreatedBy set beforehand is kept instead of the current user.
  auto assigned = std::make_shared<cvUserTask>();
  assigned->Column(Variant("CreatedBy"))->SetValue(Variant("dispatch"));
  EXPECT_EQ(ChildText(Persisted(assigned), "CreatedBy"), "dispatch");

  // Other records have no defaults of their own; an update leaves DateEntered alone.
  RecordPtr loaded = Loaded("cvAgency", std::string("<AgencyNo>5</AgencyNo><LastUpdated>") +
                                            kLoadedText + "</LastUpdated>");
  // Forced dirty so the loaded agency is written as an update; DateEntered stays as the row left
  // it, empty.
  loaded->SetIsDirty(true);
  EXPECT_EQ(ChildText(Persisted(loaded), "DateEntered"), "");
}

// Checks what SaveCompleted does with the key it is given, the stamp and the flags.
TEST_F(RecordTest, SaveCompletedStoresTheKeyTakesTheStampAndCleans) {
  auto task = std::make_shared<cvUserTask>();
  task->Column(Variant("TaskName"))->SetValue(Variant("Review"));
  // The persist pass comes first; the stamp it writes is the one SaveCompleted is expected to
  // keep.
  Persisted(task);
  task->SetIsDeleted(true);
  // The key passed in is stored into the key column, TaskNo.
  task->SaveCompleted(Variant(int32_t{42}));
  EXPECT_EQ(CLng(task->Column(Variant("TaskNo"))->Value()), 42);
  EXPECT_FALSE(task->IsNew());
  EXPECT_FALSE(task->Columns()->IsDirty());
  EXPECT_TRUE(task->IsDeleted());  // the deleted flag stays
  // The kept stamp is now the time of the save.
  EXPECT_EQ(InMemoryConfigurationService::DateText(CDate(task->LoadedLastUpdated())), kNowText);

  // The next update carries the stamp of the save.
  task->SetIsDeleted(false);
  task->Column(Variant("TaskNote"))->SetValue(Variant("later"));
  // The stamp of the save becomes OldLastUpdated of the next update.
  EXPECT_EQ(Attribute(Persisted(task), "OldLastUpdated"), kNowText);

  // Records without a key keep what they have and only become clean.
  RecordPtr group = Loaded("cvUserGroup", "<UserGroupNo>4</UserGroupNo>");
  group->Column(Variant("UserGroupName"))->SetValue(Variant("Patrol"));
  // A user group takes no key from SaveCompleted: UserGroupNo stays 4, and the record only becomes
  // clean.
  group->SaveCompleted(Variant(int32_t{99}));
  EXPECT_EQ(CLng(group->Column(Variant("UserGroupNo"))->Value()), 4);
  EXPECT_FALSE(group->IsDirty());

  auto defaults = std::make_shared<cvUserDefaults>();
  Persisted(defaults);
  // User defaults do not store the key either; UserId stays Null.
  defaults->SaveCompleted(Variant("jsmith"));
  EXPECT_FALSE(defaults->IsNew());  // stamped by the insert
  EXPECT_TRUE(defaults->Column(Variant("UserId"))->Value().IsNull());
  EXPECT_EQ(InMemoryConfigurationService::DateText(CDate(defaults->LoadedLastUpdated())), kNowText);
}

// Checks that a fill failure is logged once under the record and rethrown as cvAbort.
TEST_F(RecordTest, AFailedFillIsLoggedOnceUnderTheRecord) {
  auto agency = std::make_shared<cvAgency>();
  try {
    // AgencyNo comes before the malformed Logo, so it is filled before the base64 decode fails.
    agency->FillColumns(Parse("<Agency><AgencyNo>5</AgencyNo><Logo>Zm9v!</Logo></Agency>"));
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvAbort);
    // The thrown description begins with the column collection's message, and that message also
    // follows the prefix of the logged detail below.
    EXPECT_EQ(e.Description().rfind("cvColumns.FillColumns (line 3): Invalid base64 text", 0), 0u);
  }
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  const auto entry = errorLog->Entries()[0];
  // The log holds the runtime error number of the invalid procedure call, not cvAbort.
  EXPECT_EQ(entry.number, RuntimeErrorNumber(kInvalidProcedureCall));
  EXPECT_EQ(entry.source, "cvKit: cvAgency");
  EXPECT_EQ(entry.procedure, "cvTableObject_FillColumns");
  EXPECT_EQ(entry.detail.rfind(" Line: 1 >> cvColumns.FillColumns (line 3): ", 0), 0u);
  // Columns filled before the failure keep their values.
  EXPECT_EQ(CLng(agency->Column(Variant("AgencyNo"))->Value()), 5);  // loaded before the failure

  // Writing into no element at all is refused the same way.
  errorLog->Clear();
  // A null element is logged as an object variable not set and rethrown as cvAbort, like the
  // failed fill.
  EXPECT_EQ(ErrorNumberOf([&] { agency->FillXMLElement(nullptr, true); }), cvAbort);
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  EXPECT_EQ(errorLog->Entries()[0].number, kObjectVariableNotSet);
  EXPECT_EQ(errorLog->Entries()[0].procedure, "cvTableObject_FillXMLElement");
}

}  // namespace
}  // namespace cvkit
