/*
 * Tests six formatted columns, each built by its registered name. A table of single assignments
 * checks how input is normalised, which type is stored, and the exact error code and message for
 * each refusal. Further tests cover what Initialize sets up, the display masks, maximum lengths,
 * cutting text before checking it, and repeat assignments that only notify ColumnChanging.
 * Configuration values come from the fixture's config and apply to columns initialised afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/columns/cv_column_change_listener.h"
#include "cvkit/columns/cv_email_address.h"
#include "cvkit/columns/cv_height.h"
#include "cvkit/columns/cv_month_year_string.h"
#include "cvkit/columns/cv_phone_ext.h"
#include "cvkit/columns/cv_phone_no.h"
#include "cvkit/columns/cv_zip_code.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/testing/library_fixture.h"

namespace cvkit {
namespace {

// The option key toggled before each ZIP mask case.
constexpr const char* kCanadianOption = "Use Canadian Format for Postal Codes and SINs";

std::string Show(const Variant& v) {
  if (v.IsNull()) return "Null";
  // The type name is shown so stored types can be told apart, for example "Integer 12" from
  // "String 12".
  return TypeName(v) + " " + CStr(v);
}

std::shared_ptr<cvColumn> Create(const std::string& className) {
  return std::dynamic_pointer_cast<cvColumn>(CreateObject("CVKit." + className));
}

// Counts both kinds of notification. A count of 0 after a refusal shows the value was rejected
// before the listener was asked.
class Recorder : public cvColumnChangeListener {
 public:
  int calls = 0;
  void ColumnChanging(const std::shared_ptr<cvColumn>&, const Variant&) override { ++calls; }
  void ColumnChanged(const std::shared_ptr<cvColumn>&, const Variant&, const Variant&) override {
    ++calls;
  }
};

class FormattedColumnTest : public LibraryTest {};

// One assignment to a freshly initialised column: the value stored (as "Type text"), or
// the error code with its exact description ("" means the catalogue text followed by the
// column description).
struct Case {
  std::string className;
  Variant input;
  std::string stored;
  int32_t error = 0;
  std::string message = {};
  bool required = false;
};

TEST_F(FormattedColumnTest, NormalisationStorageAndRuleTexts) {
  const std::string digitsOnly =
      "Only digits are allowed in phone extensions. Please remove any other characters from "
      "this field.";
  const std::string tooLong = "A phone extension must be between 1 and 4 digits.";
  const std::string tooShort =
      "Invalid height entered. The minimum allowed height is 1'00\" (1 foot).";
  // A Double phone number is stored as the String "2175551234". "555-1234" passes an optional
  // column but a required one treats it as missing, like a 4-character ZIP code. " 1234 " is too
  // long where "1234" is not, so blanks count. Heights read feet and two-digit inches: 510 is
  // 5'10", 513 fails because 13 inches is over 11, and 99 is under 1'00". A zero height or
  // month/year stores Null. Values too large for an integer, such as 40000 or "99999", fail
  // conversion before any rule is applied.
  const std::vector<Case> cases = {
      {"cvPhoneNo", Variant("2175551234"), "String 2175551234"},
      {"cvPhoneNo", Variant(2175551234.0), "String 2175551234"},
      {"cvPhoneNo", Variant("555-1234"), "String 555-1234"},
      {"cvPhoneNo", Variant("555-1234"), "", cvValueRequired, "", true},
      {"cvPhoneNo", Variant("(217) 555-1234"), "String (217) 555-1234", 0, "", true},
      {"cvPhoneNo", Variant("   "), "", cvValueRequired, "", true},
      {"cvPhoneNo", Variant(std::make_shared<Recorder>()), "", cvInvalidStringValue},
      {"cvZipCode", Variant("62701"), "String 62701", 0, "", true},
      {"cvZipCode", Variant(int32_t{62701}), "String 62701", 0, "", true},
      {"cvZipCode", Variant("K1A0B1"), "String K1A0B1", 0, "", true},
      {"cvZipCode", Variant("627011234"), "String 627011234", 0, "", true},
      {"cvZipCode", Variant("6270"), "", cvValueRequired, "", true},
      {"cvZipCode", Variant("6270"), "String 6270"},
      {"cvPhoneExt", Variant("12"), "String 12"},
      {"cvPhoneExt", Variant(int16_t{12}), "Integer 12"},
      {"cvPhoneExt", Variant(" 1234 "), "", cvWorkflowViolation, tooLong},
      {"cvPhoneExt", Variant("1234"), "String 1234"},
      {"cvPhoneExt", Variant(int32_t{0}), "Long 0"},
      {"cvPhoneExt", Variant(int32_t{12345}), "", cvWorkflowViolation, tooLong},
      {"cvPhoneExt", Variant(int32_t{-5}), "", cvWorkflowViolation, digitsOnly},
      {"cvPhoneExt", Variant("1.5"), "", cvWorkflowViolation, digitsOnly},
      {"cvPhoneExt", Variant(true), "", cvWorkflowViolation, digitsOnly},
      {"cvPhoneExt", Variant("abc"), "", cvInvalidIntegerValue},
      {"cvPhoneExt", Variant("99999"), "", cvInvalidIntegerValue},
      {"cvHeight", Variant(int16_t{510}), "Integer 510"},
      {"cvHeight", Variant("510"), "Integer 510"},
      {"cvHeight", Variant(int32_t{1000}), "Integer 1000"},
      {"cvHeight", Variant(int16_t{100}), "Integer 100"},
      {"cvHeight", Variant(int16_t{511}), "Integer 511"},
      {"cvHeight", Variant(int16_t{0}), "Null"},
      {"cvHeight", Variant(" 0 "), "Null"},
      {"cvHeight", Variant(int16_t{99}), "", cvWorkflowViolation, tooShort},
      {"cvHeight", Variant(int16_t{-510}), "", cvWorkflowViolation, tooShort},
      {"cvHeight", Variant(int16_t{513}), "", cvWorkflowViolation,
       "5'13\" is not a valid height measure: the number of inches entered ('13') is too high. "
       "The number of inches cannot be more than 11."},
      {"cvHeight", Variant(" 600"), "Integer 600"},
      {"cvHeight", Variant(" 613"), "", cvWorkflowViolation,
       "6'13\" is not a valid height measure: the number of inches entered ('13') is too high. "
       "The number of inches cannot be more than 11."},
      {"cvHeight", Variant("abc"), "", cvInvalidIntegerValue},
      {"cvHeight", Variant(int32_t{40000}), "", cvInvalidIntegerValue},
      {"cvMonthYearString", Variant("1/24"), "String 1/24"},
      {"cvMonthYearString", Variant("01/24"), "String 01/24"},
      {"cvMonthYearString", Variant("12/99"), "String 12/99"},
      {"cvMonthYearString", Variant(int16_t{0}), "Null"},
      {"cvMonthYearString", Variant("0"), "Null"},
      {"cvMonthYearString", Variant("13/24"), "", cvWorkflowViolation,
       "\"13/24\" is not a valid month/year. 13 is not a valid month number (month must be 1 to "
       "12)."},
      {"cvMonthYearString", Variant("00/24"), "", cvWorkflowViolation,
       "\"00/24\" is not a valid month/year. 0 is not a valid month number (month must be 1 to "
       "12)."},
      {"cvMonthYearString", Variant("2024-01"), "", cvWorkflowViolation,
       "\"2024-01\" is not a valid month/year. This field must be entered in \"M/YY\" or "
       "\"MM/YY\" format."},
      {"cvMonthYearString", Variant("1/2024"), "", cvWorkflowViolation,
       "\"1/2024\" is not a valid month/year. This field must be entered in \"M/YY\" or "
       "\"MM/YY\" format."},
      {"cvEmailAddress", Variant(" jdoe@example.org "), "String jdoe@example.org"},
      {"cvEmailAddress", Variant("jdoe@localhost"), "", cvWorkflowViolation,
       "\"jdoe@localhost\" is not a valid email address."},
      {"cvEmailAddress", Variant("a@b@example.org"), "", cvWorkflowViolation,
       "\"a@b@example.org\" is not a valid email address."},
      {"cvEmailAddress", Variant("  "), "", cvValueRequired, "", true},
      {"cvEmailAddress", Variant(std::make_shared<Recorder>()), "", cvInvalidStringValue},
  };
  // Unlike the date columns, each class reports its own name as the error source.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className + " given " + TypeName(c.input) + " " +
                 (c.input.IsString() ? c.input.StringRef() : "") +
                 (c.required ? " (required)" : ""));
    auto column = Create(c.className);
    ASSERT_NE(column, nullptr);
    column->Initialize("Field", false, c.required, 0, 0, "", "", "Contact field");
    auto recorder = std::make_shared<Recorder>();
    column->SetChangeListener(recorder);
    if (c.error == 0) {
      ASSERT_NO_THROW(column->SetValue(c.input));
      EXPECT_EQ(Show(column->Value()), c.stored);
      continue;
    }
    try {
      column->SetValue(c.input);
      ADD_FAILURE() << "accepted, stored " << Show(column->Value());
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), c.error);
      EXPECT_EQ(e.Source(), c.className);
      EXPECT_EQ(e.Description(),
                c.message.empty() ? MessageText(c.error) + "Contact field" : c.message);
    }
    // A refused value leaves the column Null, clean and without notifications.
    EXPECT_TRUE(column->Value().IsNull());
    EXPECT_FALSE(column->IsDirty());
    EXPECT_EQ(recorder->calls, 0);
  }
  EXPECT_TRUE(errorLog->Entries().empty());  // validation errors are never logged
}

TEST_F(FormattedColumnTest, PhoneNumberStartsWithTheAreaCodeAndItsMask) {
  config->SetDefaultValue("_Global", "Area Code", "217");
  auto phone = std::make_shared<cvPhoneNo>();
  // Initialize replaces the earlier value with the configured area code "217" and the area-code
  // mask, and leaves the column clean.
  phone->SetValue(Variant("2175551234"));
  phone->Initialize("Phone");
  EXPECT_EQ(phone->DisplayFormat(), "(&&&) &&&-&&&&!");
  EXPECT_EQ(Show(phone->Value()), "String 217");
  EXPECT_FALSE(phone->IsDirty());
  phone->Initialize("Phone", false, false, 5);
  // The table number given to Initialize is not kept; it reads 0.
  EXPECT_EQ(phone->TableNumber(), 0);

  // A given format is used as it is, and an unconfigured default attribute leaves the value Null.
  phone->Initialize("Fax", false, false, 0, 0, "Fax Area Code", "&&&-&&&&");
  EXPECT_EQ(phone->DisplayFormat(), "&&&-&&&&");
  EXPECT_TRUE(phone->Value().IsNull());  // no such default configured
}

TEST_F(FormattedColumnTest, PhoneExtensionIsAtMostFourLong) {
  auto ext = std::make_shared<cvPhoneExt>();
  ext->Initialize("PhoneExt", false, false, 0, 20);
  // MaxLength is 4 whatever length Initialize was given.
  EXPECT_EQ(ext->MaxLength(), 4);
}

TEST_F(FormattedColumnTest, ZipCodeMaskFollowsTheValue) {
  struct MaskCase {
    Variant value;
    bool canadian;
    std::string mask;
  };
  for (const MaskCase& c :
       {MaskCase{Variant::Null(), false, " "}, MaskCase{Variant::Null(), true, " "},
        MaskCase{Variant("K1A0B1"), true, "&&& &&&!"}, MaskCase{Variant("12345"), true, "&&& &&&!"},
        MaskCase{Variant("123456789"), false, "&&&&&-&&&&!"},
        MaskCase{Variant("12345"), false, ""}}) {
    SCOPED_TRACE(Show(c.value) + (c.canadian ? " Canadian" : ""));
    config->SetModuleOption("_Global", kCanadianOption, c.canadian);
    auto zip = std::make_shared<cvZipCode>();
    // The table number 7 and the given format "#####" are both ignored; the mask comes from the
    // value and the option.
    zip->Initialize("Zip", false, false, 7, 0, "", "#####");
    zip->SetValue(c.value);
    EXPECT_EQ(zip->DisplayFormat(), c.mask);
    EXPECT_EQ(zip->TableNumber(), 0);
  }

  // Initialize leaves the column clean, also with a configured default.
  config->SetDefaultValue("_Global", "Default Zip", "62701");
  auto zip = std::make_shared<cvZipCode>();
  zip->SetValue(Variant("12345"));
  // The configured default replaces the earlier "12345" and the column stays clean.
  zip->Initialize("Zip", false, false, 0, 0, "Default Zip");
  EXPECT_EQ(Show(zip->Value()), "String 62701");
  EXPECT_FALSE(zip->IsDirty());
}

TEST_F(FormattedColumnTest, EmailAddressIsCutToItsMaximumBeforeTheCheck) {
  auto mail = std::make_shared<cvEmailAddress>();
  mail->Initialize("Email", false, false, 0, 10);
  mail->SetValue(Variant(" ab@cd.org  and more"));
  EXPECT_EQ(Show(mail->Value()), "String ab@cd.org");
  try {
    mail->SetValue(Variant("jdoe@example.org"));
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvWorkflowViolation);
    EXPECT_EQ(e.Description(), "\"jdoe@examp\" is not a valid email address.");
  }
}

TEST_F(FormattedColumnTest, AnEqualValueAfterConversionOnlyAsks) {
  auto phone = std::make_shared<cvPhoneNo>();
  phone->Initialize("Phone");
  phone->SetValue(Variant("2175551234"));
  phone->SetIsDirty(false);
  auto recorder = std::make_shared<Recorder>();
  phone->SetChangeListener(recorder);
  // The Double converts to the same text as the held value, so only ColumnChanging fires and the
  // column stays clean.
  phone->SetValue(Variant(2175551234.0));
  EXPECT_EQ(recorder->calls, 1);  // ColumnChanging only
  EXPECT_FALSE(phone->IsDirty());
}

// Each name must be registered with the "CVKit." prefix and report that same type name.
TEST_F(FormattedColumnTest, EveryClassIsCreatedByItsRegisteredName) {
  for (const char* name : {"cvPhoneNo", "cvPhoneExt", "cvZipCode", "cvEmailAddress", "cvHeight",
                           "cvMonthYearString"}) {
    auto column = Create(name);
    ASSERT_NE(column, nullptr) << name;
    EXPECT_EQ(column->TypeName(), name);
  }
}

}  // namespace
}  // namespace cvkit
