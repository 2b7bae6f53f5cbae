/*
 * Tests the column pipeline through PipelineColumn, a typed column that stores Longs, and
 * Recorder, a listener that logs each ColumnChanging and ColumnChanged call as a string in order.
 * The ColumnTest fixture initializes the column as "OfficerNo" under module and table "Incident"
 * and attaches the recorder before each test. Each test assigns values with SetValue and checks
 * the stored value and type, the dirty flag, the recorded notifications, the thrown Error's
 * number, source and description, and the entries in errorLog. Some tests also change settings
 * through config beforehand. Other tests cover the plain base column, Initialize defaults and the
 * weak listener reference.
 */
#include <gtest/gtest.h>

#include "cvkit/automation/conversions.h"
#include "cvkit/columns/cv_base_column.h"
#include "cvkit/columns/cv_column_change_listener.h"
#include "cvkit/columns/cv_column_ref.h"
#include "cvkit/columns/typed_column.h"
#include "cvkit/columns/weak_reference.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/singletons.h"
#include "cvkit/testing/library_fixture.h"

namespace cvkit {
namespace {

// A typed column for the pipeline's own tests: stores Longs, takes aliases, and treats 99
// as a code missing from its list.
class PipelineColumn : public TypedColumn {
 public:
  // When true, CheckValue rejects 99 with cvTableValueNotFound and IsLookupColumn reports true.
  // LookupMissStoresNullWithoutError shows that the pipeline then stores Null instead of throwing.
  bool lookup = false;

 protected:
  int32_t InvalidValueCode() const override { return cvInvalidLongValue; }
  // CLng throws for text such as "abc" and for 1e12. InvalidValueRaisesCode expects such input to
  // come out as cvInvalidLongValue, the code InvalidValueCode gives.
  bool CheckValue(const Variant& candidate) override {
    int32_t value = CLng(candidate);
    if (lookup && value == 99) {
      SetErrorCode(cvTableValueNotFound);
      return false;
    }
    return true;
  }
  // Converts the candidate to a Long, so "42" is stored as 42 with VarType vbLong (3).
  Variant ToStorage(const Variant& candidate) override { return Variant(CLng(candidate)); }
  bool IsLookupColumn() const override { return lookup; }
  bool AcceptsAlias() const override { return true; }
};

// Null shows as "", so a change from Null to 42 is recorded as "changed ->42".
std::string Show(const Variant& v) { return v.IsNull() ? "" : CStr(v); }

// Records both notifications in order.
class Recorder : public cvColumnChangeListener {
 public:
  std::vector<std::string> calls;
  std::shared_ptr<cvColumn> lastColumn;
  void ColumnChanging(const std::shared_ptr<cvColumn>& col, const Variant& newValue) override {
    lastColumn = col;
    calls.push_back("changing " + Show(newValue));
  }
  void ColumnChanged(const std::shared_ptr<cvColumn>& col, const Variant& oldValue,
                     const Variant& newValue) override {
    lastColumn = col;
    calls.push_back("changed " + Show(oldValue) + "->" + Show(newValue));
  }
};

// Each test gets a fresh column and recorder. The listener is set last, so Initialize and the
// other setup calls record nothing.
class ColumnTest : public LibraryTest {
 protected:
  void SetUp() override {
    column->Initialize("OfficerNo", false, false, 0, 0, "", "", "Officer number");
    column->SetModuleKey("Incident");
    column->SetTableName("Incident");
    column->SetChangeListener(recorder);
  }
  std::shared_ptr<PipelineColumn> column = std::make_shared<PipelineColumn>();
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

// Text "42" passes validation, is stored as Long 42 and marks the column dirty. ColumnChanging
// fires before ColumnChanged, and the old value was Null.
TEST_F(ColumnTest, NewValueIsConvertedStoredAndNotified) {
  column->SetValue(Variant("42"));
  EXPECT_EQ(column->Value().VarType(), vbLong);
  EXPECT_EQ(CLng(column->Value()), 42);
  EXPECT_TRUE(column->IsDirty());
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"changing 42", "changed ->42"}));
  // The listener sees the base column, which reports the typed column's state.
  EXPECT_EQ(recorder->lastColumn, column->BaseColumn());
  EXPECT_EQ(recorder->lastColumn->Name(), "OfficerNo");
}

// "7" converts to 7, which equals the stored 7. ColumnChanging still fires, but no ColumnChanged
// follows and the dirty flag stays false. On a fresh column, Null over Null behaves the same way.
TEST_F(ColumnTest, EqualOrNullAgainAsksButDoesNotChange) {
  column->SetValue(Variant(int32_t{7}));
  column->SetIsDirty(false);
  recorder->calls.clear();
  column->SetValue(Variant("7"));
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"changing 7"}));
  EXPECT_FALSE(column->IsDirty());

  auto fresh = std::make_shared<PipelineColumn>();
  fresh->SetChangeListener(recorder);
  recorder->calls.clear();
  fresh->SetValue(Variant::Null());
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"changing "}));
  EXPECT_FALSE(fresh->IsDirty());
}

// The value is reset to 3 before each blank, so reading Null proves that the blank text itself was
// turned into Null.
TEST_F(ColumnTest, BlankTextIsNull) {
  column->SetValue(Variant(int32_t{3}));
  for (const char* blank : {"", "   "}) {
    column->SetValue(Variant(int32_t{3}));
    column->SetValue(Variant(blank));
    EXPECT_TRUE(column->Value().IsNull()) << "'" << blank << "'";
  }
}

// Suppression silences only the listener; the value and dirty flag still change.
TEST_F(ColumnTest, SuppressedEventsStillChangeValueAndDirtyFlag) {
  column->SetSupressChangeEvents(true);
  column->SetValue(Variant(int32_t{5}));
  EXPECT_EQ(CLng(column->Value()), 5);
  EXPECT_TRUE(column->IsDirty());
  EXPECT_TRUE(recorder->calls.empty());
}

// A rejected value throws with the column's type name as source and MessageText(code) followed by
// the column description. It leaves the value, the dirty flag and the listener untouched, and it
// writes nothing to the error log.
TEST_F(ColumnTest, InvalidValueRaisesCodeWithClassNameAndLeavesColumnAlone) {
  column->SetValue(Variant(int32_t{5}));
  column->SetIsDirty(false);
  recorder->calls.clear();
  struct Case {
    Variant value;
    int32_t code;
  };
  for (const Case& c : {Case{Variant("abc"), cvInvalidLongValue},
                        Case{Variant(1e12), cvInvalidLongValue}}) {
    try {
      column->SetValue(c.value);
      ADD_FAILURE() << "accepted " << CStr(c.value);
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), c.code);
      EXPECT_EQ(e.Source(), "PipelineColumn");
      EXPECT_EQ(e.Description(), MessageText(c.code) + "Officer number");
    }
  }
  EXPECT_EQ(CLng(column->Value()), 5);
  EXPECT_FALSE(column->IsDirty());
  EXPECT_TRUE(recorder->calls.empty());
  EXPECT_TRUE(errorLog->Entries().empty());  // validation errors are not logged
}

// Null on a required column raises cvValueRequired, which cvCommon counts as a validation error.
TEST_F(ColumnTest, RequiredRules) {
  column->SetIsRequired(true);
  try {
    column->SetValue(Variant::Null());
    ADD_FAILURE() << "required column accepted Null";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvValueRequired);
    EXPECT_TRUE(cvCommon::Global()->IsValidationError(e.Number()));
  }
  // With validation off, blank text is accepted even though the column is required.
  column->SetDisableValidation(true);
  EXPECT_NO_THROW(column->SetValue(Variant("  ")));
  column->SetDisableValidation(false);

  // Disabling makes a column optional; activation does not depend on it.
  config->SetFieldActivated("Incident", "Incident", "OfficerNo", false);
  // Disable turns IsRequired off even when the column is marked required. IsActivated reads only
  // the configuration, which was set to false just above.
  column->Disable();
  EXPECT_FALSE(column->IsRequired());
  EXPECT_FALSE(column->IsActivated());
  column->Enable();
  EXPECT_TRUE(column->IsRequired());

  // Not marked required: the configuration decides.
  column->SetIsRequired(false);
  // Not marked required and not configured as required, so the column reads as optional until
  // config says otherwise.
  EXPECT_FALSE(column->IsRequired());
  config->SetFieldRequired("Incident", "Incident", "OfficerNo", true);
  EXPECT_TRUE(column->IsRequired());
}

// Freeze does not block SetValue. IsFrozen is false while the value is Null or blank text, and it
// turns true once a real value is stored.
TEST_F(ColumnTest, FrozenIsAdvisoryAndBlankIsNeverFrozen) {
  column->Freeze();
  EXPECT_FALSE(column->IsFrozen());  // Null
  column->SetValue(Variant(int32_t{8}));
  EXPECT_TRUE(column->IsFrozen());
  EXPECT_EQ(CLng(column->Value()), 8);

  auto base = std::make_shared<cvBaseColumn>();
  base->Freeze();
  base->SetValue(Variant("   "));
  EXPECT_FALSE(base->IsFrozen());
  base->SetValue(Variant("x"));
  EXPECT_TRUE(base->IsFrozen());
  base->UnFreeze();
  EXPECT_FALSE(base->IsFrozen());
}

// Assigning a reference to another column makes Value follow that column, with no dirty flag and
// no notifications. A later plain assignment ends the link, so other's 13 no longer shows through.
TEST_F(ColumnTest, AliasFollowsAnotherColumnUntilAValueIsAssigned) {
  auto other = std::make_shared<PipelineColumn>();
  other->SetValue(Variant(int32_t{11}));
  recorder->calls.clear();
  column->SetValue(Variant(Singletons::Ref(other)));
  EXPECT_EQ(CLng(column->Value()), 11);
  other->SetValue(Variant(int32_t{12}));
  EXPECT_EQ(CLng(column->Value()), 12);
  EXPECT_FALSE(column->IsDirty());
  EXPECT_TRUE(recorder->calls.empty());

  column->SetValue(Variant(int32_t{5}));
  EXPECT_EQ(CLng(column->Value()), 5);
  other->SetValue(Variant(int32_t{13}));
  EXPECT_EQ(CLng(column->Value()), 5);
}

// A lookup miss on 99 stores Null instead of throwing and marks the column dirty.
TEST_F(ColumnTest, LookupMissStoresNullWithoutError) {
  column->lookup = true;
  column->SetValue(Variant(int32_t{4}));
  column->SetIsDirty(false);
  recorder->calls.clear();
  EXPECT_NO_THROW(column->SetValue(Variant(int32_t{99})));
  EXPECT_TRUE(column->Value().IsNull());
  EXPECT_TRUE(column->IsDirty());
  // Only ColumnChanged is recorded for the miss; no ColumnChanging precedes it.
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"changed 4->"}));
}

// The listener is held weakly, so once the recorder is destroyed the assignment proceeds without
// calling it.
TEST_F(ColumnTest, DestroyedListenerIsNotCalled) {
  recorder.reset();
  EXPECT_NO_THROW(column->SetValue(Variant(int32_t{1})));
  EXPECT_EQ(CLng(column->Value()), 1);
}

// A null listener makes the weak reference throw error 5. This happens before the stored reference
// is replaced, so the recorder still gets both calls afterwards.
TEST_F(ColumnTest, NullListenerFailsAndKeepsThePreviousOne) {
  try {
    column->SetChangeListener(nullptr);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 5);
    EXPECT_EQ(e.Source(), "CVKit");
    EXPECT_EQ(e.Description(), "WeakReference.Initialize: obj cannot be Nothing.");
  }
  column->SetValue(Variant(int32_t{2}));
  EXPECT_EQ(recorder->calls.size(), 2u);

  // A weak reference can be initialized only once.
  auto weak = NewWeakReference(recorder);
  try {
    weak->Initialize(recorder);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Description(), "WeakReference.Initialize: This WeakReference already set.");
  }
  EXPECT_EQ(std::make_shared<WeakReference>()->Target(), nullptr);
}

// An error thrown by the listener reaches the caller with its number and description unchanged but
// with the column's type name as source. The value stays Null because ColumnChanging runs before
// storing.
TEST_F(ColumnTest, ListenerErrorReachesTheCallerWithTheColumnAsSource) {
  struct Veto : cvColumnChangeListener {
    void ColumnChanging(const std::shared_ptr<cvColumn>&, const Variant&) override {
      throw Error(1234, "host", "no");
    }
  };
  auto veto = std::make_shared<Veto>();
  column->SetChangeListener(veto);
  try {
    column->SetValue(Variant(int32_t{6}));
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 1234);
    EXPECT_EQ(e.Source(), "PipelineColumn");
    EXPECT_EQ(e.Description(), "no");
  }
  EXPECT_TRUE(column->Value().IsNull());
}

// The configuration is made to fail inside FieldIsRequired, which is consulted while validating
// Null. The caller gets cvAbort with the original description, and errorLog receives exactly one
// entry for procedure IsValid.
TEST_F(ColumnTest, UnexpectedFailureInIsValidIsLoggedOnceAsAbort) {
  config->FailWith(Error(70, "config", "Permission denied"), "FieldIsRequired");
  try {
    column->SetValue(Variant::Null());
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvAbort);
    EXPECT_EQ(e.Source(), "PipelineColumn");
    EXPECT_EQ(e.Description(), "Permission denied");
  }
  auto entries = errorLog->Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].source, "cvKit: PipelineColumn");
  EXPECT_EQ(entries[0].procedure, "IsValid");
}

// The base column skips equality checks: reassigning "a" notifies again and sets the dirty flag
// again, and blank text is stored as it is.
TEST_F(ColumnTest, BaseColumnMarksDirtyAndNotifiesEveryAssignment) {
  auto base = std::dynamic_pointer_cast<cvColumn>(CreateObject("CVKit.cvColumn"));
  ASSERT_NE(base, nullptr);
  auto counter = std::make_shared<TestColumnChangeListener>();
  base->SetChangeListener(counter);
  base->SetValue(Variant("a"));
  base->SetIsDirty(false);
  base->SetValue(Variant("a"));
  EXPECT_TRUE(base->IsDirty());
  EXPECT_EQ(counter->TotalChanges(), 2);
  EXPECT_EQ(CStr(counter->OldValue()), "a");
  EXPECT_EQ(CStr(counter->NewValue()), "a");
  base->SetValue(Variant("   "));  // no normalisation on a base column
  EXPECT_EQ(CStr(base->Value()), "   ");
}

// Each case starts from a column holding "old", and Initialize must replace that value and clear
// the dirty flag.
TEST_F(ColumnTest, InitializeDefaults) {
  config->SetDefaultValue("_Global", "Empty Default", "");
  config->SetDefaultValue("_Global", "Shift", "12");
  struct Case {
    int16_t tableNo;
    std::string attribute;
    Variant expected;
  };
  // No attribute gives Null, and an empty default gives Null. With table number 5, "12" goes
  // through CLng and becomes Long 12. With table number 0, the text "12" is kept as it is.
  for (const Case& c : {Case{0, "", Variant::Null()}, Case{0, "Empty Default", Variant::Null()},
                        Case{5, "Shift", Variant(int32_t{12})}, Case{0, "Shift", Variant("12")}}) {
    auto col = std::make_shared<cvBaseColumn>();
    col->SetValue(Variant("old"));
    col->Initialize("Shift", true, false, c.tableNo, 10, c.attribute, "00");
    EXPECT_EQ(col->Value().VarType(), c.expected.VarType()) << c.attribute << " " << c.tableNo;
    if (!c.expected.IsNull()) {
      EXPECT_TRUE(VariantEquals(col->Value(), c.expected));
    }
    EXPECT_FALSE(col->IsDirty());
    EXPECT_EQ(col->Description(), "Shift");
    EXPECT_EQ(col->TableNumber(), c.tableNo);
    EXPECT_EQ(col->MaxLength(), 10);
    EXPECT_EQ(col->DisplayFormat(), "00");
    EXPECT_TRUE(col->IsPrimaryKey());
  }
}

// CLng fails on "not a number". The failure is logged once as a type mismatch under
// cvColumn_Initialize and reaches the caller as cvAbort.
TEST_F(ColumnTest, TypedInitializeFailureIsLoggedAsAbort) {
  config->SetDefaultValue("_Global", "Unit", "not a number");
  try {
    column->Initialize("Unit", false, false, 5, 0, "Unit");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvAbort);
  }
  auto entries = errorLog->Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].procedure, "cvColumn_Initialize");
  EXPECT_EQ(entries[0].number, kTypeMismatch);
}

}  // namespace
}  // namespace cvkit
