/*
 * Exercises cvColumns against in-memory XML documents: lookup by folded name and position, the
 * module key and table name handed to new columns, the dirty scan, both XML forms, and round trips
 * through text and a parser. The ColumnSetTest fixture builds a set and adds initialized columns
 * to it. Each test fills in values, writes or reads an element, then compares element text, column
 * values and the fixture's error log. The failure tests check number, source, description and the
 * count of log entries, which separate errors logged once from errors only raised.
 */
#include "cvkit/records/cv_columns.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_functions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/columns/cv_binary_data.h"
#include "cvkit/columns/cv_column_change_listener.h"
#include "cvkit/columns/cv_date.h"
#include "cvkit/columns/cv_integer.h"
#include "cvkit/columns/cv_non_persistent.h"
#include "cvkit/columns/cv_number_columns.h"
#include "cvkit/columns/cv_phone_no.h"
#include "cvkit/columns/cv_string.h"
#include "cvkit/columns/cv_table_value.h"
#include "cvkit/columns/cv_timestamp.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/testing/test_helpers.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

using Strings = std::vector<std::string>;

// A record element of a new document.
XmlNodePtr NewElement(const std::string& name = "Row") {
  // The element becomes the root of a fresh document, so each test writes into an empty element.
  auto document = std::make_shared<XmlDocument>();
  return document->AppendChild(document->CreateElement(name));
}

// The element as a parser reads it back from its text.
XmlNodePtr Reparsed(const XmlNodePtr& element) {
  // Going through Xml text and FromText makes the parser turn CR LF into LF, which the fill has to
  // undo.
  return XmlDocument::FromText(element->Xml())->DocumentElement();
}

std::string ChildXml(const XmlNodePtr& element, const std::string& name) {
  XmlNodePtr child = element->SelectSingleNode(name);
  return child ? child->Xml() : "<none>";
}

std::shared_ptr<cvMoment> MomentOf(const std::shared_ptr<cvColumn>& column) {
  return std::dynamic_pointer_cast<cvMoment>(column);
}

// Builds a Date from year, month, day, hour, minute, second and millisecond, so {2024, 5, 1, 10,
// 20, 30, 125} is written as 2024-05-01T10:20:30.125.
Variant At(const DateParts& parts) { return Variant(Date(JoinDate(parts))); }

// A column that counts how often its dirty flag is asked for, and can be made to fail.
class ProbeColumn : public cvString {
 public:
  bool IsDirty() const override {
    // The counter is mutable because IsDirty is const; it counts every call, failing ones too.
    ++asked;
    // The distinct source "probe" lets a test check that the abort keeps the failure's source.
    if (fail) throw Error(kOverflow, "probe", "Overflow");
    return cvString::IsDirty();
  }
  mutable int asked = 0;
  bool fail = false;
};

class Listener : public cvColumnChangeListener {
 public:
  // Both the before and the after notification count, so any notification makes heard nonzero.
  void ColumnChanging(const std::shared_ptr<cvColumn>&, const Variant&) override { ++heard; }
  void ColumnChanged(const std::shared_ptr<cvColumn>&, const Variant&, const Variant&) override {
    ++heard;
  }
  int heard = 0;
};

class ColumnSetTest : public LibraryTest {
 protected:
  template <class Column>
  std::shared_ptr<Column> Add(const std::string& name, bool key = false, int16_t tableNo = 0,
                              int16_t maxLength = 0) {
    auto column = std::make_shared<Column>();
    // Initialized with the name, key flag, table number and maximum length, then added, so it
    // receives the set's current module key and table name.
    column->Initialize(name, key, false, tableNo, maxLength);
    columns->Add(column);
    return column;
  }

  std::shared_ptr<cvColumns> columns = std::make_shared<cvColumns>();
};

TEST_F(ColumnSetTest, FindsColumnsByNameWithoutCaseAndByPosition) {
  columns->SetTableName("Agency");
  auto agencyNo = Add<cvInteger>("AgencyNo", true);
  auto name = Add<cvString>("AgencyName");
  EXPECT_EQ(columns->Count(), 2);
  EXPECT_EQ(columns->Item(Variant("agencyno")), agencyNo);
  EXPECT_EQ(columns->Item(Variant("AGENCYNAME")), name);
  // Positions of any numeric type work: an int16 1 and a double 2.0.
  EXPECT_EQ(columns->Item(Variant(int16_t{1})), agencyNo);
  EXPECT_EQ(columns->Item(Variant(2.0)), name);
  EXPECT_EQ(columns->TryGetColumn("AGENCYname"), name);
  EXPECT_EQ(columns->TryGetColumn("Nope"), nullptr);

  std::vector<std::shared_ptr<cvColumn>> walked;
  // Range-for and NewEnum both follow the order of adding.
  for (const auto& column : *columns) walked.push_back(column);
  EXPECT_EQ(walked, (std::vector<std::shared_ptr<cvColumn>>{agencyNo, name}));
  EXPECT_EQ(columns->NewEnum(), walked);

  // A second column of the same name is refused by the collection, unchanged.
  EXPECT_EQ(ErrorNumberOf([&] { Add<cvString>("agencyNAME"); }), kDuplicateKey);
  // The refused column left nothing behind, so Count stays 2.
  EXPECT_EQ(columns->Count(), 2);
}

TEST_F(ColumnSetTest, ItemFailuresNameTheItemAndTheTableWithoutLogging) {
  columns->SetTableName("Agency");
  Add<cvInteger>("AgencyNo");
  struct Case {
    Variant item;
    int32_t number;
    std::string description;
  };
  // An unknown name and Null map to cvColumnNotFound followed by " Item: ". Positions 0 and 2 lie
  // outside 1..1, so they keep Error 9 with a comma after its own text.
  const std::vector<Case> cases = {
      {Variant("Nope"), cvColumnNotFound,
       MessageText(cvColumnNotFound) + " Item: Nope, Table: Agency"},
      {Variant::Null(), cvColumnNotFound,
       MessageText(cvColumnNotFound) + " Item: <Null>, Table: Agency"},
      {Variant(int32_t{0}), kSubscriptOutOfRange,
       RuntimeErrorText(kSubscriptOutOfRange) + ", Item: 0, Table: Agency"},
      {Variant(int32_t{2}), kSubscriptOutOfRange,
       RuntimeErrorText(kSubscriptOutOfRange) + ", Item: 2, Table: Agency"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    try {
      columns->Item(c.item);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), c.number);
      EXPECT_EQ(e.Source(), "cvColumns");
      EXPECT_EQ(e.Description(), c.description);
    }
  }
  // Item raises without writing to the log.
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(ColumnSetTest, ModuleKeyAndTableNameReachOnlyColumnsAddedLater) {
  auto before = Add<cvString>("Before");
  columns->SetModuleKey("Incident");
  columns->SetTableName("Incident");
  auto after = Add<cvString>("After");
  columns->SetModuleKey("Other");
  // Before was added while the key was empty, and the later change to "Other" reaches neither
  // column.
  EXPECT_EQ(before->ModuleKey(), "");
  EXPECT_EQ(after->ModuleKey(), "Incident");
  EXPECT_EQ(columns->ModuleKey(), "Other");
  EXPECT_EQ(columns->TableName(), "Incident");
  // The table name shows where the configuration is asked whether the field is in use.
  config->SetFieldActivated("Incident", "Incident", "After", false);
  // After was given the table name "Incident" when added, so the configuration entry keyed by
  // "Incident", "Incident" and "After" deactivates it.
  EXPECT_FALSE(after->IsActivated());
}

TEST_F(ColumnSetTest, IsDirtyStopsAtTheFirstDirtyColumnAndSetsEveryColumn) {
  EXPECT_FALSE(columns->IsDirty());
  auto first = Add<ProbeColumn>("First");
  auto second = Add<ProbeColumn>("Second");
  auto third = Add<ProbeColumn>("Third");
  EXPECT_FALSE(columns->IsDirty());
  second->SetValue(Variant("x"));
  // The counters are reset after SetValue, so only the next scan is counted.
  first->asked = second->asked = third->asked = 0;
  EXPECT_TRUE(columns->IsDirty());
  // Third is never asked, because the scan stops at Second.
  EXPECT_EQ(third->asked, 0);

  columns->SetIsDirty(true);
  // Calling cvString::IsDirty directly reads the flags without counting.
  EXPECT_TRUE(first->cvString::IsDirty() && third->cvString::IsDirty());
  columns->SetIsDirty(false);
  EXPECT_FALSE(columns->IsDirty());

  // With First failing, the scan's very first call throws.
  first->fail = true;
  try {
    columns->IsDirty();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvAbort);
    // The cvAbort keeps the failure's source "probe". The log entry names the set's class and the
    // procedure, and has no detail.
    EXPECT_EQ(e.Source(), "probe");
  }
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  EXPECT_EQ(errorLog->Entries()[0].source, "cvKit: cvColumns");
  EXPECT_EQ(errorLog->Entries()[0].procedure, "Get IsDirty");
  EXPECT_EQ(errorLog->Entries()[0].detail, "");
}

TEST_F(ColumnSetTest, DisplayFormCarriesTheMetadataThatApplies) {
  // The set has no module key or table name yet, so State is deactivated through the entry with
  // empty ones.
  config->SetFieldActivated("", "", "State", false);
  auto key = Add<cvInteger>("AgencyNo", true);
  auto state = Add<cvTableValue>("State", false, 59);
  auto name = Add<cvString>("AgencyName", false, 0, 50);
  name->SetIsRequired(true);
  auto shown = Add<cvNonPersistent>("FirstName");
  auto stamp = Add<cvTimestamp>("LastUpdated");
  key->SetValue(Variant(int16_t{7}));
  name->SetValue(Variant("County Sheriff"));
  shown->SetValue(Variant("Ada"));
  stamp->SetValue(At({2024, 5, 1, 10, 20, 30, 125}));
  // Cleared, so LastUpdated shows no isDirty.
  stamp->SetIsDirty(false);

  const XmlNodePtr element = NewElement();
  columns->FillXMLElement(element, false);
  // State has no value, so it is an empty element carrying only isActivated="0" and tableNo; the
  // timestamp keeps its milliseconds.
  EXPECT_EQ(
      element->Xml(),
      "<Row>"
      "<AgencyNo isDirty=\"1\" isPrimaryKey=\"1\">7</AgencyNo>"
      "<State isActivated=\"0\" tableNo=\"59\"/>"
      "<AgencyName isDirty=\"1\" isRequired=\"1\" maxLength=\"50\">County Sheriff</AgencyName>"
      "<FirstName>Ada</FirstName>"
      "<LastUpdated>2024-05-01T10:20:30.125</LastUpdated>"
      "</Row>");
}

TEST_F(ColumnSetTest, PersistFormLeavesOutDisplayOnlyColumnsAndMarksTheKinds) {
  auto key = Add<cvInteger>("AgencyNo", true);
  auto name = Add<cvString>("AgencyName", false, 0, 50);
  auto phone = Add<cvPhoneNo>("PhoneNo");
  auto logo = Add<cvBinaryData>("Logo");
  Add<cvNonPersistent>("FirstName")->SetValue(Variant("Ada"));
  Add<cvLong>("Population");
  key->SetValue(Variant(int16_t{7}));
  // Shows up in the persist form as disableValidation="1".
  key->SetDisableValidation(true);
  name->SetValue(Variant("County Sheriff"));
  // Clean, so AgencyName carries no isDirty.
  name->SetIsDirty(false);
  logo->SetValue(Variant(ByteArray{{'f', 'o', 'o'}, 0}));

  const XmlNodePtr element = NewElement();
  columns->FillXMLElement(element, true);
  // FirstName is left out. PhoneNo and Population are Null, so only their flags appear, and the
  // bytes "foo" are written as "Zm9v".
  EXPECT_EQ(element->Xml(),
            "<Row>"
            "<AgencyNo isPersistable=\"1\" isDirty=\"1\" isPrimaryKey=\"1\" "
            "disableValidation=\"1\">7</AgencyNo>"
            "<AgencyName isPersistable=\"1\" isString=\"1\">County Sheriff</AgencyName>"
            "<PhoneNo isPersistable=\"1\" isString=\"1\"/>"
            "<Logo isPersistable=\"1\" isDirty=\"1\" isBinary=\"1\">Zm9v</Logo>"
            "<Population isPersistable=\"1\"/>"
            "</Row>");
}

// Values survive being written in either form, turned into text, parsed and read back.
TEST_F(ColumnSetTest, ValuesSurviveTheRoundTripInBothForms) {
  auto note = Add<cvString>("Note");
  auto control = Add<cvString>("Control");
  auto dateOnly = Add<cvDate>("NoTime");
  auto dateMidnight = Add<cvDate>("AtMidnight");
  auto dateTime = Add<cvDate>("WithTime");
  auto stampMidnight = Add<cvTimestamp>("StampMidnight");
  auto logo = Add<cvBinaryData>("Logo");
  auto nothing = Add<cvLong>("Nothing");
  auto emptyBinary = Add<cvBinaryData>("NoLogo");
  note->SetValue(Variant("a\r\nb\nc"));
  // Mixes the bytes 1, 8, 0x1b, 0x0b, 0x0c, 0x0e and 0x1f in with kept letters, a tab and CR LF.
  control->SetValue(Variant(std::string("x\x01\x08\x1by\tz\r\n\x0b\x0c\x0e\x1fw")));
  MomentOf(dateOnly)->SetDateValue(Variant(DateSerial(2009, 10, 10)));
  MomentOf(dateMidnight)->SetDateValue(Variant(DateSerial(2009, 10, 10)));
  MomentOf(dateMidnight)->SetTimeValue(Variant(Date(0.0)));
  dateTime->SetValue(At({2009, 10, 10, 14, 5, 0, 0}));
  // A cvTimestamp at midnight is written as 00:00:00, unlike the cvDate columns.
  stampMidnight->SetValue(Variant(DateSerial(2009, 10, 10)));
  ByteArray bytes;
  // All 256 byte values, so the binary text must carry every one.
  for (int i = 0; i < 256; ++i) bytes.bytes.push_back(static_cast<uint8_t>(i));
  logo->SetValue(Variant(bytes));
  // NoTime has a date but no time part.
  ASSERT_TRUE(MomentOf(dateOnly)->TimeValue().IsNull());

  for (bool forSave : {false, true}) {
    SCOPED_TRACE(forSave ? "persist form" : "display form");
    const XmlNodePtr written = NewElement();
    columns->FillXMLElement(written, forSave);
    EXPECT_EQ(written->SelectSingleNode("NoTime")->Text(), "2009-10-10T00:00:00.000");
    // A time of midnight is written as 00:00:01 and NoTime as 00:00:00; the read below turns both
    // back.
    EXPECT_EQ(written->SelectSingleNode("AtMidnight")->Text(), "2009-10-10T00:00:01.000");
    EXPECT_EQ(written->SelectSingleNode("StampMidnight")->Text(), "2009-10-10T00:00:00.000");
    EXPECT_EQ(written->SelectSingleNode("Control")->Text(), "xy\tz\r\nw");
    // The first '>' being the last character means Nothing was written as a self-closing element
    // without text.
    EXPECT_EQ(ChildXml(written, "Nothing").find('>'), ChildXml(written, "Nothing").size() - 1);
    EXPECT_EQ(written->SelectSingleNode("Nothing")->FirstChild(), nullptr);

    auto read = std::make_shared<cvColumns>();
    for (const auto& column : *columns) {
      // The copies are created through the registry by class name, so each read column has the
      // same kind as the written one.
      auto copy = std::dynamic_pointer_cast<cvColumn>(CreateObject("CVKit." + column->TypeName()));
      copy->Initialize(column->Name());
      read->Add(copy);
    }
    // Set before the fill to show that an element without text clears the value to Null.
    read->Item(Variant("Nothing"))->SetValue(Variant(int32_t{5}));
    read->FillColumns(Reparsed(written));

    // The parser made both line breaks LF, and both come back as CR LF.
    EXPECT_EQ(CStr(read->Item(Variant("Note"))->Value()), "a\r\nb\r\nc");
    EXPECT_EQ(CStr(read->Item(Variant("Control"))->Value()), "xy\tz\r\nw");
    auto readNoTime = MomentOf(read->Item(Variant("NoTime")));
    EXPECT_EQ(CDate(readNoTime->DateValue()), DateSerial(2009, 10, 10));
    EXPECT_TRUE(readNoTime->TimeValue().IsNull());
    auto readMidnight = MomentOf(read->Item(Variant("AtMidnight")));
    EXPECT_EQ(CDate(readMidnight->DateValue()), DateSerial(2009, 10, 10));
    // The time is a Date of serial 0, not Null: midnight, kept apart from NoTime's missing time.
    EXPECT_EQ(readMidnight->TimeValue().VarType(), vbDate);
    EXPECT_EQ(CDate(readMidnight->TimeValue()).serial, 0.0);
    EXPECT_EQ(CDate(read->Item(Variant("WithTime"))->Value()), CDate(dateTime->Value()));
    EXPECT_EQ(CDate(read->Item(Variant("StampMidnight"))->Value()), DateSerial(2009, 10, 10));
    EXPECT_EQ(read->Item(Variant("Logo"))->Value().Bytes(), bytes);
    EXPECT_TRUE(read->Item(Variant("Nothing"))->Value().IsNull());
    EXPECT_TRUE(read->Item(Variant("NoLogo"))->Value().IsNull());
    // Every loaded column is clean after the fill.
    EXPECT_FALSE(read->IsDirty());
  }
}

TEST_F(ColumnSetTest, NonPersistentColumnsTravelOnlyInTheDisplayForm) {
  Add<cvNonPersistent>("FirstName")->SetValue(Variant("Ada"));
  const XmlNodePtr display = NewElement();
  columns->FillXMLElement(display, false);
  EXPECT_EQ(display->Xml(), "<Row><FirstName>Ada</FirstName></Row>");
  const XmlNodePtr persist = NewElement();
  columns->FillXMLElement(persist, true);
  // The only column is non-persistent, so the persist form leaves an empty record element.
  EXPECT_EQ(persist->Xml(), "<Row/>");
}

TEST_F(ColumnSetTest, FillColumnsLoadsQuietlyAndLeavesOtherColumnsAlone) {
  auto name = Add<cvString>("AgencyName", false, 0, 10);
  auto kept = Add<cvString>("Kept");
  auto count = Add<cvLong>("Count");
  auto listener = std::make_shared<Listener>();
  name->SetChangeListener(listener);
  name->SetIsRequired(true);
  kept->SetValue(Variant("stays"));
  count->SetDisableValidation(true);

  // Unknown, the comment and the processing instruction find no column and are skipped.
  columns->FillColumns(
      XmlDocument::FromText("<Row><Unknown>1</Unknown><!-- note --><AgencyName>  Sheriff  "
                            "</AgencyName><?pi data?><Count>12</Count></Row>")
          ->DocumentElement());
  // The padded text reads back as "Sheriff".
  EXPECT_EQ(CStr(name->Value()), "Sheriff");
  EXPECT_EQ(CLng(count->Value()), 12);
  // The listener heard nothing during the fill.
  EXPECT_EQ(listener->heard, 0);
  EXPECT_FALSE(name->IsDirty());
  EXPECT_FALSE(count->IsDirty());
  // DisableValidation was true before the fill and ends false: the fill turns it off at the end
  // whatever it was before.
  EXPECT_FALSE(count->DisableValidation());
  EXPECT_FALSE(name->SupressChangeEvents());
  EXPECT_EQ(CStr(kept->Value()), "stays");
  // Kept had no element, so it keeps both its value and its dirty flag.
  EXPECT_TRUE(kept->IsDirty());

  // Afterwards the column validates and notifies again.
  EXPECT_NE(ErrorNumberOf([&] { name->SetValue(Variant::Null()); }), 0);
  // Name is required again (Null was refused above), and this assignment reaches the listener.
  name->SetValue(Variant("Police"));
  EXPECT_GT(listener->heard, 0);

  // Nothing happens for a missing element or one without children.
  columns->FillColumns(nullptr);
  columns->FillColumns(NewElement());
  // Neither empty call touched the value set before.
  EXPECT_EQ(CStr(name->Value()), "Police");
}

TEST_F(ColumnSetTest, RefusedDatesAndRuleFailuresDoNotStopTheFill) {
  auto arrest = Add<cvDate>("ArrestDate");
  auto born = Add<cvDateDOB>("BirthDOB");
  auto name = Add<cvString>("Name");
  columns->FillColumns(XmlDocument::FromText("<Row><ArrestDate>not a date</ArrestDate>"
                                             "<BirthDOB>1855-03-04T00:00:00.000</BirthDOB>"
                                             "<Name>after</Name></Row>")
                           ->DocumentElement());
  // "not a date" is refused as cvInvalidDateValue, which is swallowed: ArrestDate stays Null, and
  // Name after it is still read.
  EXPECT_TRUE(arrest->Value().IsNull());
  // A date of birth keeps its own lower bound while it is read.
  EXPECT_EQ(CDate(born->Value()), DateSerial(1855, 3, 4));
  EXPECT_EQ(CStr(name->Value()), "after");
  // Swallowed failures write no log entry.
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(ColumnSetTest, AnUnreadableBinaryTextFailsTheWholeFill) {
  auto before = Add<cvString>("Before");
  auto logo = Add<cvBinaryData>("Logo");
  auto after = Add<cvString>("After");
  try {
    columns->FillColumns(
        XmlDocument::FromText("<Row><Before>b</Before><Logo>Zm9v!</Logo><After>a</After></Row>")
            ->DocumentElement());
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), RuntimeErrorNumber(kInvalidProcedureCall));
    EXPECT_EQ(e.Source(), "CVKit");
    // The codec's refusal happens at step 3 and keeps the codec's source "CVKit".
    EXPECT_EQ(e.Description().rfind("cvColumns.FillColumns (line 3): Invalid base64 text: ", 0), 0u)
        << e.Description();
  }
  EXPECT_EQ(CStr(before->Value()), "b");
  // The fill stopped at Logo, so Before was loaded and After never was.
  EXPECT_TRUE(after->Value().IsNull());
  // The failing column is left as the failure found it.
  EXPECT_TRUE(logo->DisableValidation());
  EXPECT_TRUE(logo->SupressChangeEvents());
  // FillColumns logs nothing itself for this failure.
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(ColumnSetTest, AnyOtherAssignmentFailureIsLoggedOnceAndFailsTheFill) {
  columns->SetTableName("Agency");
  Add<cvLong>("Count");
  try {
    columns->FillColumns(
        XmlDocument::FromText("<Row><Count>many</Count></Row>")->DocumentElement());
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), RuntimeErrorNumber(kInvalidProcedureCall));
    // The type mismatch arises inside TrySetColumnValue at its step 1, which logs it. FillColumns
    // then reports it as its own step 4, with the run-time number for error 5.
    EXPECT_EQ(e.Description(),
              "cvColumns.FillColumns (line 4): " + RuntimeErrorText(kTypeMismatch));
  }
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  const auto entry = errorLog->Entries()[0];
  EXPECT_EQ(entry.number, kTypeMismatch);
  EXPECT_EQ(entry.source, "cvKit: cvColumns");
  EXPECT_EQ(entry.procedure, "TrySetColumnValue");
  // The detail holds the step, the description, the column name and the value as read.
  EXPECT_EQ(entry.detail,
            " Line: 1 >> " + RuntimeErrorText(kTypeMismatch) + "; Column=Count; vValue = 'many'");
}

TEST_F(ColumnSetTest, WritingFailuresAreLoggedOnceAndRaisedAsAbort) {
  auto logo = Add<cvBinaryData>("Logo");
  logo->SetDisableValidation(true);
  // With validation off, the base column stores a String in the binary column without error.
  EXPECT_EQ(ErrorNumberOf([&] { logo->BaseColumn()->SetValue(Variant("not bytes")); }), 0);
  try {
    columns->FillXMLElement(NewElement(), true);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvAbort);
    // The abort carries ToByteArray's description, raised at step 2 where ColumnText runs.
    EXPECT_EQ(e.Description(), "ToByteArray: v is not a byte array. It is a String.");
  }
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  // The log entry keeps the original number; only the raised error becomes cvAbort.
  EXPECT_EQ(errorLog->Entries()[0].number, RuntimeErrorNumber(kInvalidProcedureCall));
  EXPECT_EQ(errorLog->Entries()[0].procedure, "FillXMLElement");
  EXPECT_EQ(errorLog->Entries()[0].detail,
            " Line: 2 >> ToByteArray: v is not a byte array. It is a String.");
}

TEST(ColumnSetHelpersTest, RemoveControlCharactersKeepsTabAndLineBreaks) {
  std::string every;
  for (int c = 0; c < 40; ++c) every += static_cast<char>(c);
  // Of the bytes 0..39, only tab, LF and CR survive below 32, followed by the printable 32..39.
  EXPECT_EQ(cvColumns::RemoveControlCharacters(every), std::string("\t\n\r") + " !\"#$%&'");
  // UTF-8 bytes are at or above 0x80, so all of them pass.
  EXPECT_EQ(cvColumns::RemoveControlCharacters("\xc3\xa9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9");
}

}  // namespace
}  // namespace cvkit
