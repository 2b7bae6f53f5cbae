/*
 * Tests the cvCommon facade's record helpers: filling a record from a dictionary row, passing
 * records through ToTableObject, and enumerating record classes by library, across all libraries,
 * and by the code-table list a column uses. Helper records add a column that refuses every value,
 * so the tests can see where a fill stops and what it logs. A registration helper adds three
 * classes under the CVEvent library name for as long as it lives. Fixtures built on
 * WithEventLibraryTest have it for the whole test, while one test shows that enumeration fails
 * until it exists. Logged failures are read from errorLog, which the LibraryTest fixture provides.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/conversions.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/columns/cv_base_column.h"
#include "cvkit/columns/cv_non_persistent.h"
#include "cvkit/columns/cv_number_columns.h"
#include "cvkit/columns/cv_string.h"
#include "cvkit/columns/cv_table_value.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/records/cv_agency_records.h"
#include "cvkit/records/table_record.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/testing/test_helpers.h"

namespace cvkit {
namespace {

using Strings = std::vector<std::string>;

// A column whose every assignment fails with `failure`.
class RefusingColumn : public cvBaseColumn {
 public:
  // Throws on every call, so any fill that reaches this column fails with the number held in
  // failure.
  void SetValue(const Variant&) override { throw Error(failure, "RefusingColumn", "Refused"); }
  // Error number raised by SetValue; each case sets it before filling.
  int32_t failure = kTypeMismatch;
};

// A record of three columns, the middle one refusing every value.
class RefusingRecord : public TableRecord {
 public:
  // The assertions on After rely on this order: Before comes first, then the refusing column, then
  // After, so After's value shows whether the fill went on past the failure.
  RefusingRecord() : TableRecord({.className = "RefusingRecord", .sqlTableName = "Refusing"}) {
    Declare<cvString>("Before");
    // Keeps a typed handle so tests can set failure and read the column's validation and event
    // flags directly.
    refusing = DeclareColumn(std::make_shared<RefusingColumn>(), "Refusing");
    Declare<cvString>("After");
  }
  std::shared_ptr<RefusingColumn> refusing;
};

// A stand-in for the product's event library, registered by the tests that need it: the
// anchor record, a class that is no record, and a juvenile record whose suffix and state
// are code-table columns (and whose shown name, not stored, refers to the suffix list too).
class cvIncident : public TableRecord {
 public:
  cvIncident() : TableRecord({.className = "cvIncident", .sqlTableName = "Incident"}) {
    Declare<cvLong>("IncdNo", true);
  }
};

// Registered with an empty list where the two records give cvTableObject, and the enumeration
// tests expect it to be left out.
class cvIncidentPrinter : public virtual Object {};

class cvPersJuvenile : public TableRecord {
 public:
  cvPersJuvenile() : TableRecord({.className = "cvPersJuvenile", .sqlTableName = "PersJuvenile"}) {
    Declare<cvLong>("PersNo", true);
    // Suffix and State name the code tables cvTblNameSfx and cvTblState, which is why
    // ColumnsUsingAList expects PersJuvenile.Suffix and PersJuvenile.State.
    Declare<cvTableValue>("Suffix", false, false, cvTblNameSfx);
    // Also refers to cvTblNameSfx but is non-persistent; ColumnsUsingAList expects no
    // PersJuvenile.ShownSuffix pair for it.
    Declare<cvNonPersistent>("ShownSuffix", false, false, cvTblNameSfx);
    Declare<cvTableValue>("State", false, false, cvTblState);
  }
};

// Registers the stand-in event library for its lifetime.
class StandInEventLibrary {
 public:
  // Each registration gives a name from kClasses, a factory, and a list that is cvTableObject for
  // the two records and empty for the printer.
  StandInEventLibrary() {
    RegisterClass(
        {kClasses[0], "", "", {"cvTableObject"}, [] { return std::make_shared<cvIncident>(); }});
    RegisterClass({kClasses[1], "", "", {}, [] { return std::make_shared<cvIncidentPrinter>(); }});
    RegisterClass({kClasses[2], "", "", {"cvTableObject"}, [] {
                     return std::make_shared<cvPersJuvenile>();
                   }});
  }
  // Unregisters all three names, so code running after this object is gone sees no event library.
  ~StandInEventLibrary() {
    for (const char* name : kClasses) UnregisterClass(name);
  }
  // Copies are deleted because two copies would unregister the same names twice.
  StandInEventLibrary(const StandInEventLibrary&) = delete;
  StandInEventLibrary& operator=(const StandInEventLibrary&) = delete;

 private:
  // The CVEvent prefix is the library part of each name: LibraryOfClass on any of them yields the
  // event library.
  static constexpr const char* kClasses[] = {"CVEvent.cvIncident", "CVEvent.cvIncidentPrinter",
                                             "CVEvent.cvPersJuvenile"};
};

class CommonRecordsTest : public LibraryTest {
 protected:
  // Global returns one instance per thread state, so tests on a thread share the same facade and
  // anything it keeps.
  std::shared_ptr<cvCommon> common = cvCommon::Global();
};

class WithEventLibraryTest : public CommonRecordsTest {
 protected:
  // A member, so registration happens after the base fixture is built and is undone when the test
  // ends.
  StandInEventLibrary eventLibrary;
};

// Collects each object's TypeName in collection order, so comparisons also check the order.
Strings ClassNames(const std::shared_ptr<Collection>& objects) {
  Strings names;
  for (const Variant& object : *objects) names.push_back(object.ObjectRef()->TypeName());
  return names;
}

// Each item is a zero-based two-element array; for example the texts PersJuvenile and Suffix give
// PersJuvenile.Suffix.
Strings Pairs(const std::shared_ptr<Collection>& pairs) {
  Strings shown;
  for (const Variant& pair : *pairs) {
    const VariantArray& texts = pair.Array();
    EXPECT_EQ(texts.lowerBound, 0);
    shown.push_back(CStr(texts.items.at(0)) + "." + CStr(texts.items.at(1)));
  }
  return shown;
}

// The ten records CVKit enumerates itself, in the expected order; in GetAllTableObjects the event
// library's records come before them.
const Strings kOwnRecords = {"cvUserGroup",      "cvDefaultValues",     "cvAgency",
                             "cvAgencyContact",  "cvCustomValue",       "cvCustomField",
                             "cvModuleReqField", "cvModuleActiveField", "cvUserDefaults",
                             "cvUserTask"};

TEST_F(CommonRecordsTest, FillTableObjectAddsMissingNamesAndLeavesColumnsClean) {
  auto contact = std::make_shared<cvAgencyContact>();
  auto row = std::make_shared<Dictionary>();
  row->Add(Variant("AgencyNo"), Variant(int16_t{4}));
  row->Add(Variant("LastName"), Variant("Ames"));
  // A code the code table lacks: validation is off while filling.
  row->Add(Variant("RelationNo"), Variant(999));
  // A key that matches no column stays in the row, which is why the row ends up one entry larger
  // than the column count.
  row->Add(Variant("Unrelated"), Variant(1));
  // Set before filling; City is not in the row, and the assertions below expect the fill to
  // replace this value.
  contact->Column(Variant("City"))->SetValue(Variant("Springfield"));

  common->FillTableObject(contact, row);

  // Each column name is added to the row if it is missing, and Unrelated stays, so N columns give
  // N + 1 keys.
  EXPECT_EQ(row->Count(), contact->ColumnCount() + 1);
  for (int32_t position = 1; position <= contact->ColumnCount(); ++position) {
    const auto column = contact->Column(Variant(position));
    SCOPED_TRACE(column->Name());
    EXPECT_TRUE(row->Exists(Variant(column->Name())));
    // After filling, no column is dirty and validation and change events are back on, even though
    // values were assigned.
    EXPECT_FALSE(column->IsDirty());
    EXPECT_FALSE(column->DisableValidation());
    EXPECT_FALSE(column->SupressChangeEvents());
  }
  EXPECT_TRUE(row->Item(Variant("City")).IsEmpty());
  EXPECT_NE(contact->Column(Variant("City"))->Value(), Variant("Springfield"));
  EXPECT_EQ(CStr(contact->Column(Variant("LastName"))->Value()), "Ames");
  EXPECT_EQ(CLng(contact->Column(Variant("RelationNo"))->Value()), 999);
  EXPECT_EQ(CLng(contact->Column(Variant("AgencyNo"))->Value()), 4);
  EXPECT_FALSE(contact->IsDirty());
  // RelationNo 999 is stored without any logged error.
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(CommonRecordsTest, FillTableObjectLogsAFailureTwiceAndRaisesNothing) {
  struct Case {
    int32_t failure;
    bool logged;
  };
  // Two of the failures are logged and stop the fill. The other three are neither logged nor stop
  // it, and After then takes the row's value.
  for (const Case& c : {Case{kTypeMismatch, true}, Case{cvInvalidDateValue, false},
                        Case{cvWorkflowViolation, false}, Case{cvValueRequired, false},
                        Case{cvInvalidStringValue, true}}) {
    SCOPED_TRACE(c.failure);
    errorLog->Clear();
    auto record = std::make_shared<RefusingRecord>();
    record->refusing->failure = c.failure;
    // Marks After so the test can tell whether the fill reached it.
    record->Column(Variant("After"))->SetValue(Variant("kept"));
    auto row = std::make_shared<Dictionary>();
    row->Add(Variant("Refusing"), Variant("x"));
    row->Add(Variant("After"), Variant("read"));

    common->FillTableObject(record, row);

    const auto after = record->Column(Variant("After"));
    if (!c.logged) {
      EXPECT_TRUE(errorLog->Entries().empty());
      EXPECT_EQ(CStr(after->Value()), "read");
      EXPECT_FALSE(record->refusing->DisableValidation());
      continue;
    }
    // The fill stops at the failing column, which keeps validation and events off.
    EXPECT_EQ(CStr(after->Value()), "kept");
    EXPECT_TRUE(record->refusing->DisableValidation());
    EXPECT_TRUE(record->refusing->SupressChangeEvents());
    const auto entries = errorLog->Entries();
    // First the column-level entry from TrySetColumnValue, then the fill's own entry with cvAbort.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].number, c.failure);
    EXPECT_EQ(entries[0].source, "cvKit: cvColumns");
    EXPECT_EQ(entries[0].procedure, "TrySetColumnValue");
    EXPECT_EQ(entries[0].detail, " Line: 1 >> Refused; Column=Refusing; vValue = 'x'");
    EXPECT_EQ(entries[1].number, cvAbort);
    EXPECT_EQ(entries[1].source, "cvKit: cvCommon");
    EXPECT_EQ(entries[1].procedure, "FillTableObject Line = 3 >> Refused");
    EXPECT_EQ(entries[1].detail, "");
  }

  // Nothing to fill, or nothing to fill from: logged once, still not raised.
  errorLog->Clear();
  // A null record, then a null row: each is logged and neither throws; the second entry carries
  // kObjectVariableNotSet.
  common->FillTableObject(nullptr, std::make_shared<Dictionary>());
  common->FillTableObject(std::make_shared<cvAgency>(), nullptr);
  ASSERT_EQ(errorLog->Entries().size(), 2u);
  EXPECT_EQ(errorLog->Entries()[1].number, kObjectVariableNotSet);
}

TEST_F(CommonRecordsTest, ToTableObjectReturnsItsArgument) {
  auto agency = std::make_shared<cvAgency>();
  // Returns the pointer it is given, null included.
  EXPECT_EQ(common->ToTableObject(agency), agency);
  EXPECT_EQ(common->ToTableObject(nullptr), nullptr);
}

TEST_F(CommonRecordsTest, OwnLibraryGivesItsTenPublicRecords) {
  // The lookup accepts this casing and still yields the library named CVKit.
  const LibraryInfo library = LibraryOfClass("cvkit.CVAGENCY");
  EXPECT_EQ(library.name, "CVKit");
  const auto records = common->GetTableObjects(library);
  EXPECT_EQ(ClassNames(records), kOwnRecords);
  // Each call creates new objects.
  EXPECT_NE(records->Item(Variant(1)).ObjectRef(),
            common->GetTableObjects(library)->Item(Variant(1)).ObjectRef());
  EXPECT_EQ(ErrorNumberOf([] { LibraryOfClass("CVKit.NoSuchClass"); }), kCannotCreateObject);
}

TEST_F(CommonRecordsTest, WithoutTheEventLibraryNothingIsEnumeratedOrKept) {
  // A second attempt fails in the same way, so the first failure was not kept.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      common->GetAllTableObjects();
      ADD_FAILURE() << "enumerated";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), kCannotCreateObject);
      EXPECT_EQ(e.Description(), RuntimeErrorText(kCannotCreateObject));
    }
  }
  EXPECT_EQ(ErrorNumberOf([&] { common->GetColumnsUsingList(cvTblNameSfx); }), kCannotCreateObject);
  // These failures are raised, not logged.
  EXPECT_TRUE(errorLog->Entries().empty());

  // Nothing was kept: once a host registers the library, the same facade enumerates it.
  StandInEventLibrary eventLibrary;
  // 12 is the two event records plus the ten own records; the printer is left out.
  EXPECT_EQ(common->GetAllTableObjects()->Count(), 12);
}

TEST_F(WithEventLibraryTest, EnumeratesTheEventLibraryFirstAndKeepsTheList) {
  const auto all = common->GetAllTableObjects();
  Strings expected = {"cvIncident", "cvPersJuvenile"};
  expected.insert(expected.end(), kOwnRecords.begin(), kOwnRecords.end());
  EXPECT_EQ(ClassNames(all), expected);
  // A second call returns the same collection, so the list is kept once it is built.
  EXPECT_EQ(common->GetAllTableObjects(), all);
  // Asking by an event class name gives only that library's two records.
  EXPECT_EQ(ClassNames(common->GetTableObjects(LibraryOfClass("CVEvent.cvPersJuvenile"))),
            (Strings{"cvIncident", "cvPersJuvenile"}));
}

TEST_F(WithEventLibraryTest, ColumnsUsingAList) {
  struct Case {
    cvTableNumbers list;
    Strings pairs;
  };
  for (const Case& c : {
           // Each case lists every table.column pair using that list, in the order returned;
           // cvTblPropertyCat has none and gives an empty collection.
           Case{cvTblNameSfx, {"PersJuvenile.Suffix", "PersAdult.Suffix", "UserAccount.Suffix"}},
           Case{cvTblState,
                {"PersJuvenile.State", "PersAdult.State", "Agency.State", "AgenContact.State"}},
           Case{cvTblStreetEnding, {"StreetName.StreetTypeNo"}},
           Case{cvTblNCICCode, {"OffenseCode.NCICCodeNo"}},
           Case{cvTblAgencyCntcRel, {"AgenContact.RelationNo"}},
           Case{cvTblPropertyCat, {}},
       }) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(Pairs(common->GetColumnsUsingList(c.list)), c.pairs);
  }
}

}  // namespace
}  // namespace cvkit
