/*
 * Tests the scalar and lookup column classes through the listener they notify. A Recorder logs
 * each ColumnChanging and ColumnChanged call as text, so a test can check both the order of
 * notifications and whether an assignment changed anything. Table-driven cases create each class
 * by its registered name, initialise it, assign one input, and compare either the stored value and
 * its type or the thrown error's number, source and description. Binary data tests work in a
 * temporary directory of their own, and lookup tests put fresh caches on the thread state before
 * any column reads a list.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/columns/cv_binary_data.h"
#include "cvkit/columns/cv_boolean.h"
#include "cvkit/columns/cv_byte.h"
#include "cvkit/columns/cv_column_change_listener.h"
#include "cvkit/columns/cv_column_ref.h"
#include "cvkit/columns/cv_integer.h"
#include "cvkit/columns/cv_list_number_columns.h"
#include "cvkit/columns/cv_non_persistent.h"
#include "cvkit/columns/cv_number_columns.h"
#include "cvkit/columns/cv_string.h"
#include "cvkit/columns/cv_table_value.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/core/singletons.h"
#include "cvkit/reference/cv_agencies_cache.h"
#include "cvkit/reference/cv_employees_cache.h"
#include "cvkit/reference/cv_k9s_cache.h"
#include "cvkit/reference/cv_offenses_cache.h"
#include "cvkit/reference/cv_table_numbers.h"
#include "cvkit/reference/cv_tables_cache.h"
#include "cvkit/reference/cv_user_groups_cache.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/testing/reference_fixture.h"

namespace cvkit {
namespace {

// Renders a value for the call log and failure messages. A byte array shows only its length, so
// two arrays of equal size but different bytes log the same text, such as "3 bytes".
std::string Show(const Variant& v) {
  if (v.IsNull()) return "Null";
  if (v.VarType() == (vbArray | vbByte)) return std::to_string(v.Bytes().bytes.size()) + " bytes";
  return CStr(v);
}

// Records both notifications in order.
class Recorder : public cvColumnChangeListener {
 public:
  // Grows by one entry per notification; tests clear it after setup so only the assignment under
  // test is compared.
  std::vector<std::string> calls;
  void ColumnChanging(const std::shared_ptr<cvColumn>&, const Variant& newValue) override {
    calls.push_back("changing " + Show(newValue));
  }
  void ColumnChanged(const std::shared_ptr<cvColumn>&, const Variant& oldValue,
                     const Variant& newValue) override {
    calls.push_back("changed " + Show(oldValue) + "->" + Show(newValue));
  }
};

// Goes through the library's class factory with the "CVKit." prefix; the cast yields null when the
// object is no column, which callers assert against.
std::shared_ptr<cvColumn> Create(const std::string& className) {
  return std::dynamic_pointer_cast<cvColumn>(CreateObject("CVKit." + className));
}

// lowerBound lets a test build arrays with the same bytes but a different starting index.
Variant Bytes(std::vector<uint8_t> bytes, int32_t lowerBound = 0) {
  return Variant(ByteArray{std::move(bytes), lowerBound});
}

using Strings = std::vector<std::string>;

// Adds a fresh recorder to the library fixture, whose config and errorLog the tests also use.
class ScalarColumnTest : public LibraryTest {
 protected:
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

// One assignment to a freshly initialised column (maximum length 5): either the stored
// value with its type, or the error code it raises.
struct Conversion {
  std::string className;
  Variant input;
  // When this is Null only the type is compared, so a success case may expect Null without a value
  // check.
  Variant stored;
  // Zero means the assignment must succeed; any other value is the message code it must throw.
  int32_t error = 0;
};

TEST_F(ScalarColumnTest, ConversionsAndTheirErrors) {
  const Variant nothing = Variant::Null();
  // Cases show the rules each class keeps: cvByte and cvInteger round halves to even (2.5 to 2,
  // 3.5 to 4), True becomes -1 as a long, currency keeps four decimals (1.23456 to 12346
  // ten-thousandths), strings are cut to five characters before trimming ("  abcdefg" to "  abc"
  // to "abc"), cvNonPersistent keeps text untrimmed but turns blank text into Null, and cvDouble
  // reports bad text with cvInvalidSingleValue.
  const std::vector<Conversion> cases = {
      {"cvByte", Variant("12"), Variant(uint8_t{12})},
      {"cvByte", Variant(2.5), Variant(uint8_t{2})},
      {"cvByte", Variant(255), Variant(uint8_t{255})},
      {"cvByte", Variant("300"), nothing, cvInvalidByteValue},
      {"cvByte", Variant(-1), nothing, cvInvalidByteValue},
      {"cvByte", Variant("twelve"), nothing, cvInvalidByteValue},
      {"cvNonNullByte", Variant::Null(), Variant(uint8_t{0})},
      {"cvNonNullByte", Variant("   "), Variant(uint8_t{0})},
      {"cvNonNullByte", Variant(7), Variant(uint8_t{7})},
      {"cvNonNullByte", Variant(256), nothing, cvInvalidByteValue},
      {"cvInteger", Variant(2.5), Variant(int16_t{2})},
      {"cvInteger", Variant(3.5), Variant(int16_t{4})},
      {"cvInteger", Variant("-32768"), Variant(int16_t{-32768})},
      {"cvInteger", Variant(32768), nothing, cvInvalidIntegerValue},
      {"cvInteger", Variant("x"), nothing, cvInvalidIntegerValue},
      {"cvLong", Variant("42"), Variant(int32_t{42})},
      {"cvLong", Variant(true), Variant(int32_t{-1})},
      {"cvLong", Variant(2147483648.0), nothing, cvInvalidLongValue},
      {"cvLong", Variant("x2"), nothing, cvInvalidLongValue},
      {"cvSingle", Variant("1.5"), Variant(1.5f)},
      {"cvSingle", Variant(1e39), nothing, cvInvalidSingleValue},
      {"cvDouble", Variant("12.5"), Variant(12.5)},
      {"cvDouble", Variant("far"), nothing, cvInvalidSingleValue},
      {"cvCurrency", Variant("1.23456"), Variant(Currency{12346})},
      {"cvCurrency", Variant(1e16), nothing, cvInvalidCurrencyValue},
      {"cvCurrency", Variant("$x"), nothing, cvInvalidCurrencyValue},
      {"cvBoolean", Variant("True"), Variant(true)},
      {"cvBoolean", Variant("0"), Variant(false)},
      {"cvBoolean", Variant(int16_t{5}), Variant(true)},
      {"cvBoolean", Variant("yes"), nothing, cvInvalidBooleanValue},
      {"cvString", Variant("  abcdefg"), Variant("abc")},
      {"cvString", Variant(int32_t{12}), Variant("12")},
      {"cvString", Variant(" a b "), Variant("a b")},
      {"cvString", Variant("Zürich"), Variant("Züric")},  // characters, not bytes
      {"cvString", Variant(std::make_shared<cvColumnRef>()), nothing, cvInvalidStringValue},
      {"cvString", Bytes({1}), nothing, cvInvalidStringValue},
      {"cvNonPersistent", Variant("  x "), Variant("  x ")},
      {"cvNonPersistent", Variant(int16_t{3}), Variant(int16_t{3})},
      {"cvNonPersistent", Variant("   "), nothing},
      {"cvBinaryData", Bytes({0, 255, 13, 10}), Bytes({0, 255, 13, 10})},
      {"cvBinaryData", Variant(int32_t{7}), nothing, cvInvalidByteValue},
      {"cvBinaryData", Variant::Empty(), nothing},
  };
  for (const Conversion& c : cases) {
    // Labels each failure with class and input, since all cases share one loop body.
    SCOPED_TRACE(c.className + " given " + TypeName(c.input) + " " +
                 (c.input.IsString() ? c.input.StringRef() : ""));
    auto column = Create(c.className);
    ASSERT_NE(column, nullptr);
    // The fifth argument sets the maximum length 5 that cuts strings; the last one is the
    // description that error messages end with.
    column->Initialize("UnitNo", false, false, 0, 5, "", "", "Unit number");
    column->SetChangeListener(recorder);
    // Captured after Initialize so a rejected assignment can be shown to leave the type Initialize
    // set.
    const Variant before = column->Value();
    recorder->calls.clear();
    if (c.error == 0) {
      ASSERT_NO_THROW(column->SetValue(c.input));
      EXPECT_EQ(column->Value().VarType(), c.stored.VarType());
      if (!c.stored.IsNull()) {
        EXPECT_TRUE(VariantEquals(column->Value(), c.stored)) << Show(column->Value());
      }
      continue;
    }
    try {
      column->SetValue(c.input);
      ADD_FAILURE() << "accepted, stored " << Show(column->Value());
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), c.error);
      EXPECT_EQ(e.Source(), c.className);
      // The description is the catalogue text of the code followed directly by the column
      // description, with nothing in between.
      EXPECT_EQ(e.Description(), MessageText(c.error) + "Unit number");
    }
    // A refused value leaves the column as it was, not dirty and unannounced, so validation runs
    // before ColumnChanging is raised.
    EXPECT_EQ(column->Value().VarType(), before.VarType());
    EXPECT_FALSE(column->IsDirty());
    EXPECT_TRUE(recorder->calls.empty());
  }
  EXPECT_TRUE(errorLog->Entries().empty());  // validation errors are never logged
}

TEST_F(ScalarColumnTest, EveryClassIsCreatedByItsRegisteredName) {
  for (const char* name :
       {"cvByte", "cvNonNullByte", "cvInteger", "cvLong", "cvSingle", "cvDouble", "cvCurrency",
        "cvBoolean", "cvString", "cvNonPersistent", "cvBinaryData"}) {
    auto column = Create(name);
    ASSERT_NE(column, nullptr) << name;
    EXPECT_EQ(column->TypeName(), name);
  }
  int columns = 0;
  // Counts registered classes whose only contract is cvColumn; the check is a lower bound, so
  // further column classes do not break it.
  for (const ClassInfo& info : ClassesOfLibrary("CVKit"))
    if (info.contracts == Strings{"cvColumn"}) ++columns;
  EXPECT_GE(columns, 12);  // the base column and the eleven above
}

TEST_F(ScalarColumnTest, AnEqualValueAfterConversionOnlyAsks) {
  auto number = std::make_shared<cvLong>();
  number->Initialize("UnitNo");
  number->SetValue(Variant(int32_t{42}));
  number->SetIsDirty(false);
  number->SetChangeListener(recorder);
  // "42" converts to the stored 42, so equality is judged after conversion: only ColumnChanging
  // fires and the column stays clean.
  number->SetValue(Variant("42"));
  EXPECT_EQ(recorder->calls, Strings{"changing 42"});
  EXPECT_FALSE(number->IsDirty());

  // Text compares with regard to case, so this is a change.
  auto name = std::make_shared<cvString>();
  name->Initialize("Name");
  name->SetValue(Variant("abc"));
  name->SetChangeListener(recorder);
  recorder->calls.clear();
  // The leading space is trimmed away, leaving "Abc", which differs from "abc" only by case.
  name->SetValue(Variant(" Abc"));
  EXPECT_EQ(recorder->calls, (Strings{"changing Abc", "changed abc->Abc"}));
  recorder->calls.clear();
  // Trailing spaces trim to the stored "Abc", so the listener is only asked.
  name->SetValue(Variant("Abc  "));
  EXPECT_EQ(recorder->calls, Strings{"changing Abc"});
}

TEST_F(ScalarColumnTest, ByteAndBooleanHoldAValueBeforeInitialize) {
  auto byte = std::make_shared<cvByte>();
  // Before Initialize a cvByte holds integer 0 and is not dirty; Initialize replaces that with
  // Null.
  EXPECT_EQ(byte->Value().VarType(), vbInteger);
  EXPECT_EQ(CInt(byte->Value()), 0);
  EXPECT_FALSE(byte->IsDirty());
  byte->Initialize("Copies");
  EXPECT_TRUE(byte->Value().IsNull());

  auto nonNull = std::make_shared<cvNonNullByte>();
  nonNull->Initialize("Flags");
  // Initialize leaves Null in the base column; only the reading side substitutes 0.
  EXPECT_TRUE(nonNull->BaseColumn()->Value().IsNull());
  EXPECT_EQ(nonNull->Value().VarType(), vbInteger);  // the getter never gives Null
  EXPECT_EQ(CInt(nonNull->Value()), 0);

  auto flag = std::make_shared<cvBoolean>();
  EXPECT_EQ(flag->Value().VarType(), vbBoolean);
  EXPECT_FALSE(flag->IsDirty());
  // A listener set before Initialize hears the Null default become false.
  flag->SetChangeListener(recorder);
  flag->Initialize("Active");
  EXPECT_EQ(flag->Value().VarType(), vbBoolean);
  EXPECT_FALSE(CBool(flag->Value()));
  // The move to false during Initialize leaves the column clean and is reported as ColumnChanged
  // alone, with no ColumnChanging.
  EXPECT_FALSE(flag->IsDirty());
  EXPECT_EQ(recorder->calls, Strings{"changed Null->False"});

  // A configured default stays.
  config->SetDefaultValue("_Global", "Default Active", "True");
  // The sixth argument names a default configured under "_Global", so this Initialize yields
  // "True" instead of false.
  flag->Initialize("Active", false, false, 0, 0, "Default Active");
  EXPECT_EQ(CStr(flag->Value()), "True");
}

TEST_F(ScalarColumnTest, IntegerFollowsAnAliasUntilAValueIsAssigned) {
  auto other = std::make_shared<cvInteger>();
  other->SetValue(Variant(int16_t{11}));
  auto unit = std::make_shared<cvInteger>();
  unit->Initialize("UnitNo");
  unit->SetChangeListener(recorder);
  // A reference to another cvInteger makes this column read through to it, while its base column
  // stays Null, it stays clean and no listener is told.
  unit->SetValue(Variant(Singletons::Ref(other)));
  EXPECT_EQ(CInt(unit->Value()), 11);
  other->SetValue(Variant(int16_t{12}));
  EXPECT_EQ(CInt(unit->Value()), 12);
  EXPECT_FALSE(unit->IsDirty());
  EXPECT_TRUE(unit->BaseColumn()->Value().IsNull());
  EXPECT_TRUE(recorder->calls.empty());

  // Assigning a real value ends the alias: later changes to other no longer show, and the column
  // becomes dirty.
  unit->SetValue(Variant(int16_t{5}));
  other->SetValue(Variant(int16_t{13}));
  EXPECT_EQ(CInt(unit->Value()), 5);
  EXPECT_TRUE(unit->IsDirty());

  // Only the integer column takes aliases; to the others a reference is just a bad value.
  auto number = std::make_shared<cvLong>();
  EXPECT_THROW(number->SetValue(Variant(Singletons::Ref(other))), Error);
}

TEST_F(ScalarColumnTest, NonPersistentColumnNeverValidatesAndIsNeverDirty) {
  auto shown = std::make_shared<cvNonPersistent>();
  shown->Initialize("FullName", true, true);
  shown->SetModuleKey("Incident");
  shown->SetTableName("Incident");
  // Neither the configuration nor the setters take effect here: the column stays activated, never
  // required, never a primary key and without a module key, whatever Initialize was given.
  shown->SetIsRequired(true);
  config->SetFieldActivated("", "", "FullName", false);
  config->SetFieldRequired("", "", "FullName", true);
  EXPECT_TRUE(shown->IsActivated());
  EXPECT_FALSE(shown->IsRequired());
  EXPECT_FALSE(shown->IsPrimaryKey());
  EXPECT_EQ(shown->ModuleKey(), "");

  shown->SetChangeListener(recorder);
  shown->SetValue(Variant::Null());  // not rejected although marked required
  shown->SetValue(Variant("Ada"));
  // The column itself reports clean while the base column underneath records the change.
  EXPECT_FALSE(shown->IsDirty());
  EXPECT_TRUE(shown->BaseColumn()->IsDirty());
  shown->SetValue(Variant("Ada"));
  // Every assignment asks, even the Null one and the repeat of "Ada"; only the move from Null to
  // Ada is reported as changed.
  EXPECT_EQ(recorder->calls,
            (Strings{"changing Null", "changing Ada", "changed Null->Ada", "changing Ada"}));

  struct Veto : cvColumnChangeListener {
    void ColumnChanging(const std::shared_ptr<cvColumn>&, const Variant&) override {
      throw Error(1234, "host", "no");
    }
  };
  auto veto = std::make_shared<Veto>();
  shown->SetChangeListener(veto);
  try {
    shown->SetValue(Variant("Byron"));
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 1234);
    // The listener's error number comes through, but its source is replaced by the column's class
    // name.
    EXPECT_EQ(e.Source(), "cvNonPersistent");
  }
}

class BinaryDataTest : public ScalarColumnTest {
 protected:
  void SetUp() override {
    // Seed and test name together give each test its own directory; TearDown removes it with
    // everything written there.
    dir = std::filesystem::temp_directory_path() /
          ("cvkit_binary_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    column->Initialize("Photo", false, false, 0, 0, "", "", "Photo");
    column->SetChangeListener(recorder);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string Write(const std::string& name, const std::string& content) {
    const auto path = dir / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  std::filesystem::path dir;
  std::shared_ptr<cvBinaryData> column = std::make_shared<cvBinaryData>();
};

TEST_F(BinaryDataTest, TextNamesAFileWhoseBytesAreStored) {
  // The explicit length 8 keeps the embedded zero byte, which would otherwise end the literal; CR
  // LF and 0x1A show the file is read byte for byte.
  const std::string content(
      "\x00\xff\r\n\x1a"
      "end",
      8);
  // Text is taken as a file path, and the column stores the file's bytes, not the text.
  column->SetValue(Variant(Write("photo.bin", content)));
  ASSERT_EQ(column->Value().VarType(), vbArray | vbByte);
  const ByteArray& stored = column->Value().Bytes();
  EXPECT_EQ(stored.lowerBound, 0);
  EXPECT_EQ(std::string(stored.bytes.begin(), stored.bytes.end()), content);
  EXPECT_TRUE(column->IsDirty());

  // An empty file is an empty array: lower bound 0, upper bound -1.
  column->SetValue(Variant(Write("empty.bin", "")));
  ASSERT_EQ(column->Value().VarType(), vbArray | vbByte);
  EXPECT_TRUE(column->Value().Bytes().bytes.empty());
  EXPECT_EQ(column->Value().Bytes().lowerBound, 0);
  EXPECT_EQ(column->Value().Bytes().UpperBound(), -1);
}

TEST_F(BinaryDataTest, BlankTextChangesNothingAndEqualBytesOnlyAsk) {
  column->SetValue(Bytes({1, 2, 3}));
  column->SetIsDirty(false);
  recorder->calls.clear();
  // Empty and all-blank text name no file and are ignored outright, without even ColumnChanging.
  for (const char* blank : {"", "   "}) column->SetValue(Variant(blank));
  EXPECT_TRUE(recorder->calls.empty());
  EXPECT_EQ(column->Value().Bytes().bytes.size(), 3u);

  // Equal means the same bytes, wherever the arrays start.
  column->SetValue(Bytes({1, 2, 3}, 1));
  // The file holds the same three bytes as the stored array, so this assignment also only asks.
  column->SetValue(Variant(Write("same.bin", std::string("\x01\x02\x03"))));
  EXPECT_EQ(recorder->calls, (Strings{"changing 3 bytes", "changing 3 bytes"}));
  // Neither equal assignment undid the earlier SetIsDirty(false).
  EXPECT_FALSE(column->IsDirty());

  column->SetValue(Bytes({1, 2}));
  // Null is accepted and reported as a change away from the two-byte array.
  column->SetValue(Variant::Null());
  EXPECT_TRUE(column->Value().IsNull());
  EXPECT_EQ(recorder->calls.back(), "changed 2 bytes->Null");
}

TEST_F(BinaryDataTest, FileErrorsNameThePath) {
  const std::string missing = (dir / "missing.jpg").string();
  const std::string directory = dir.string();
  struct Case {
    std::string path;
    std::string description;
  };
  // A missing path and a directory both raise error 5 from "CVKit", with the path in the
  // description.
  for (const Case& c :
       {Case{missing, "File '" + missing + "' not found."},
        Case{directory, "Error reading file '" + directory + "': Is a directory"}}) {
    try {
      column->SetValue(Variant(c.path));
      ADD_FAILURE() << c.path;
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), 5);
      EXPECT_EQ(e.Source(), "CVKit");
      EXPECT_EQ(e.Description(), c.description);
    }
  }
  EXPECT_TRUE(column->Value().IsNull());
  EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(BinaryDataTest, RequiredAndUncheckedValues) {
  column->SetIsRequired(true);
  try {
    // Empty counts as no value, so a required column refuses it with cvValueRequired and the
    // column description.
    column->SetValue(Variant::Empty());
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvValueRequired);
    EXPECT_EQ(e.Source(), "cvBinaryData");
    EXPECT_EQ(e.Description(), MessageText(cvValueRequired) + "Photo");
  }

  // Without validation a value that is no byte array still cannot be stored.
  column->SetDisableValidation(true);
  try {
    column->SetValue(Variant(int32_t{7}));
    ADD_FAILURE();
  } catch (const Error& e) {
    // The failure now comes from the byte-array conversion itself rather than from validation,
    // hence number 5 and source CVKit.
    EXPECT_EQ(e.Number(), 5);
    EXPECT_EQ(e.Source(), "CVKit");
    EXPECT_EQ(e.Description(), "arr is not an array.");
  }
  EXPECT_TRUE(column->Value().IsNull());
}

// The lookup columns check numbers against the thread's caches, which read the fixture
// lists through the in-memory master-list service.
class LookupColumnTest : public ReferenceDataTest {
 protected:
  // New caches on the thread state keep lists fetched in one test out of the next.
  LookupColumnTest() {
    LibraryState& state = ThreadState();
    state.tablesCache = std::make_shared<cvTablesCache>();
    state.employeesCache = std::make_shared<cvEmployeesCache>();
    state.offensesCache = std::make_shared<cvOffensesCache>();
    state.agenciesCache = std::make_shared<cvAgenciesCache>();
    state.k9sCache = std::make_shared<cvK9sCache>();
    state.userGroupsCache = std::make_shared<cvUserGroupsCache>();
  }

  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(LookupColumnTest, ConversionsAndTheirErrors) {
  const Variant nothing = Variant::Null();
  // cvOffenseNo, cvAgencyNo and cvUserGroupNo store 16-bit integers and so reject 40000 and 32768
  // with the integer code; the other classes store 32-bit values and use the long code.
  const std::vector<Conversion> cases = {
      {"cvTableValue", Variant("12"), Variant(int32_t{12})},
      {"cvTableValue", Variant(int16_t{99}), Variant(int32_t{99})},  // inactive, still a code
      {"cvTableValue", Variant("PA"), nothing, cvInvalidLongValue},
      {"cvTableValue", Variant(3e9), nothing, cvInvalidLongValue},
      {"cvEmployeeNo", Variant("7"), Variant(int32_t{7})},
      {"cvEmployeeNo", Variant(int32_t{555}), Variant(int32_t{555})},  // the answer is not read
      {"cvEmployeeNo", Variant("Smith"), nothing, cvInvalidLongValue},
      {"cvOffenseNo", Variant("101"), Variant(int16_t{101})},
      {"cvOffenseNo", Variant(int32_t{40000}), nothing, cvInvalidIntegerValue},
      {"cvAgencyNo", Variant(int32_t{1}), Variant(int16_t{1})},
      {"cvAgencyNo", Variant("one"), nothing, cvInvalidIntegerValue},
      {"cvK9No", Variant(1.0), Variant(int32_t{1})},
      {"cvK9No", Variant("Rex"), nothing, cvInvalidLongValue},
      {"cvK9HandlerNo", Variant("12"), Variant(int32_t{12})},
      {"cvK9HandlerNo", Variant(1e10), nothing, cvInvalidLongValue},
      {"cvUserGroupNo", Variant("2"), Variant(int16_t{2})},
      {"cvUserGroupNo", Variant(int32_t{32768}), nothing, cvInvalidIntegerValue},
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.className + " given " + TypeName(c.input) + " " +
                 (c.input.IsString() ? c.input.StringRef() : ""));
    auto column = Create(c.className);
    ASSERT_NE(column, nullptr);
    // cvTblState is passed to every class, but only cvTableValue keeps the table it is given; the
    // others report a fixed list.
    column->Initialize("UnitNo", false, false, cvTblState, 0, "", "", "Unit number");
    column->SetChangeListener(recorder);
    recorder->calls.clear();
    if (c.error == 0) {
      ASSERT_NO_THROW(column->SetValue(c.input));
      EXPECT_EQ(column->Value().VarType(), c.stored.VarType());
      // Every expected value here is non-null, so values are always compared.
      EXPECT_TRUE(VariantEquals(column->Value(), c.stored)) << Show(column->Value());
      continue;
    }
    try {
      column->SetValue(c.input);
      ADD_FAILURE() << "accepted, stored " << Show(column->Value());
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), c.error);
      EXPECT_EQ(e.Source(), c.className);
      EXPECT_EQ(e.Description(), MessageText(c.error) + "Unit number");
    }
    EXPECT_TRUE(column->Value().IsNull());
    EXPECT_TRUE(recorder->calls.empty());
  }
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(LookupColumnTest, TableValueMissingFromItsTableBecomesNullWithoutError) {
  auto state = std::make_shared<cvTableValue>();
  state->Initialize("StateNo", false, false, cvTblState, 0, "", "", "State");
  state->SetValue(Variant(int32_t{12}));
  state->SetIsDirty(false);
  state->SetChangeListener(recorder);
  // 77 is a valid number but no code of the state table, so the value silently becomes Null and
  // the column dirty.
  EXPECT_NO_THROW(state->SetValue(Variant("77")));
  EXPECT_TRUE(state->Value().IsNull());
  EXPECT_TRUE(state->IsDirty());
  EXPECT_EQ(recorder->calls, Strings{"changed 12->Null"});  // no ColumnChanging
  EXPECT_TRUE(errorLog->Entries().empty());

  // The same number is a code of another table.
  auto county = std::make_shared<cvTableValue>();
  county->Initialize("CountyNo", false, false, cvTblCountyCode);
  county->SetValue(Variant(int32_t{7}));
  EXPECT_EQ(CLng(county->Value()), 7);
  // 7 is a county code but no state code, so the state column again drops to Null.
  state->SetValue(Variant(int32_t{7}));
  EXPECT_TRUE(state->Value().IsNull());
}

// A code the server cannot confirm is an error, never a missing code: storing Null there
// would overwrite good data on the next save.
TEST_F(LookupColumnTest, TableValueKeepsItsCodeWhenTheServerFails) {
  auto state = std::make_shared<cvTableValue>();
  state->Initialize("StateNo", false, false, cvTblState, 0, "", "", "State");
  state->SetValue(Variant(int32_t{12}));
  state->SetIsDirty(false);
  // Only GetTable, the operation cvTableValue asks, is made to fail.
  masterList->FailWith(Error(3265, "ZEDezuri", "Connection lost"), "GetTable");
  try {
    state->SetValue(Variant(int32_t{14}));
    ADD_FAILURE() << "accepted while the server failed";
  } catch (const Error& e) {
    // The server's error is rethrown as cvAbort under the column's class name, keeping only the
    // server's description.
    EXPECT_EQ(e.Number(), cvAbort);
    EXPECT_EQ(e.Source(), "cvTableValue");
    EXPECT_EQ(e.Description(), "Connection lost");
  }
  EXPECT_EQ(CLng(state->Value()), 12);
  EXPECT_FALSE(state->IsDirty());
  EXPECT_FALSE(errorLog->Entries().empty());  // each failed fetch of the table is logged
}

TEST_F(LookupColumnTest, EachColumnAsksItsOwnList) {
  struct Case {
    std::string className;
    std::string operation;
  };
  for (const Case& c : {Case{"cvTableValue", "GetTable"}, Case{"cvEmployeeNo", "GetPersonnel"},
                        Case{"cvOffenseNo", "GetOffenses"}, Case{"cvAgencyNo", "GetAgencies"},
                        Case{"cvK9No", "GetK9s"}, Case{"cvK9HandlerNo", "GetPersonnel"},
                        Case{"cvUserGroupNo", "GetUserGroups"}}) {
    auto column = Create(c.className);
    column->Initialize("No", false, false, cvTblCountyCode);
    // Counts are reset after Initialize, so only the lookup made by SetValue is counted.
    masterList->ResetCounts();
    column->SetValue(Variant(int16_t{3}));
    EXPECT_GE(masterList->CallCount(c.operation), 1) << c.className;
    // A total equal to this operation's count proves no other list was asked; employee and handler
    // columns both use GetPersonnel.
    EXPECT_EQ(masterList->TotalCalls(), masterList->CallCount(c.operation)) << c.className;
  }
}

TEST_F(LookupColumnTest, ListColumnsReportTheirListAndNoFormat) {
  // Deactivates field "No" in the configuration; of the cases below, only cvAgencyNo still reports
  // itself activated.
  config->SetFieldActivated("", "", "No", false);
  struct Case {
    std::string className;
    int16_t tableNumber;
    bool activated;
  };
  for (const Case& c :
       {Case{"cvTableValue", 5, false}, Case{"cvEmployeeNo", cvTblEmployeesList, false},
        Case{"cvOffenseNo", cvTblOffensesList, false}, Case{"cvAgencyNo", cvTblAgenciesList, true},
        Case{"cvK9No", cvTblK9sList, false}, Case{"cvK9HandlerNo", cvTblK9HandlersList, false},
        Case{"cvUserGroupNo", cvTblUserGroupList, false}}) {
    auto column = Create(c.className);
    ASSERT_NE(column, nullptr) << c.className;
    EXPECT_EQ(column->TypeName(), c.className);
    // Initialize gets table 5, maximum length 20 and a number format; cvTableValue keeps table 5,
    // the others report their fixed list, and all of them drop the format and the length.
    column->Initialize("No", false, false, 5, 20, "", "#,##0");
    EXPECT_EQ(column->TableNumber(), c.tableNumber) << c.className;
    EXPECT_EQ(column->DisplayFormat(), "") << c.className;
    EXPECT_EQ(column->MaxLength(), 0) << c.className;
    EXPECT_EQ(column->IsActivated(), c.activated) << c.className;
  }
}

TEST_F(LookupColumnTest, UnexpectedCacheFailureIsLoggedUnderTheColumnsOwnName) {
  // Without the employees cache, both personnel-based columns fail unexpectedly inside validation.
  ThreadState().employeesCache.reset();
  for (const char* name : {"cvEmployeeNo", "cvK9HandlerNo"}) {
    errorLog->Clear();
    auto column = Create(name);
    column->Initialize("OfficerNo");
    try {
      column->SetValue(Variant(int32_t{7}));
      ADD_FAILURE() << name;
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), cvAbort);
      EXPECT_EQ(e.Source(), name);
    }
    auto entries = errorLog->Entries();
    ASSERT_EQ(entries.size(), 1u) << name;
    // The log entry's source prefixes "cvKit: " to the class name and names IsValid as the
    // procedure, while the thrown error carries the bare class name.
    EXPECT_EQ(entries[0].source, std::string("cvKit: ") + name);
    EXPECT_EQ(entries[0].procedure, "IsValid");
    EXPECT_TRUE(column->Value().IsNull());
  }
}

}  // namespace
}  // namespace cvkit
