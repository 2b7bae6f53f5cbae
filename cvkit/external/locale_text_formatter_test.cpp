/*
 * Checks that LocaleTextFormatter is the registered default TextFormatter. Under a scoped locale,
 * each case must read locale short dates, ISO 8601 text and database-style timestamps into the
 * expected parts, and bad text must be refused with a specific error number. A second test checks
 * that Format fills, repeats, reorders and skips numbered placeholders.
 */
#include "cvkit/external/locale_text_formatter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/locale.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/text_formatter.h"

namespace cvkit {
namespace {

TEST(LocaleTextFormatterTest, ShipsAsTheDefault) {
  EXPECT_TRUE(HasComponent<TextFormatter>());
  EXPECT_NE(std::dynamic_pointer_cast<LocaleTextFormatter>(CreateComponent<TextFormatter>()),
            nullptr);
}

TEST(LocaleTextFormatterTest, ReadsTheLocalesDatesAndIso8601) {
  // A day-first locale built from en-US, with "." as the separator, so "05.03.2024" means 5 March.
  LocaleSettings dayFirst = EnUsLocale();
  dayFirst.dateOrder = DateOrder::kDayMonthYear;
  dayFirst.dateSeparator = ".";
  dayFirst.shortDatePattern = "dd.MM.yyyy";
  struct Case {
    LocaleSettings locale;
    std::string text;
    bool dateOnly;
    DateParts read;
  };
  // A time with no date, such as "10:20:30.5", falls on 30 December 1899. The "%" fraction after
  // an AM/PM time is kept to the millisecond: ".25" becomes 250.
  const std::vector<Case> cases = {
      {EnUsLocale(), "3/5/2024", false, {2024, 3, 5}},
      {EnUsLocale(), "3/5/2024 10:20 PM", false, {2024, 3, 5, 22, 20}},
      {EnUsLocale(), "3/5/2024 10:20 PM", true, {2024, 3, 5}},
      {EnUsLocale(), "2024-03-05T10:20:30.125", false, {2024, 3, 5, 10, 20, 30, 125}},
      {EnUsLocale(), "2024-03-05 10:20:30.125", true, {2024, 3, 5}},
      {EnUsLocale(), "2024-03-05 10:20:30.125", false, {2024, 3, 5, 10, 20, 30, 125}},
      {EnUsLocale(), "3/5/2024 10:20:30.25 PM", false, {2024, 3, 5, 22, 20, 30, 250}},
      {dayFirst, "05.03.2024 10:20:30.125", false, {2024, 3, 5, 10, 20, 30, 125}},
      {EnUsLocale(), "10:20:30.5", false, {1899, 12, 30, 10, 20, 30, 500}},
      {dayFirst, "05.03.2024", false, {2024, 3, 5}},
      {dayFirst, "2024-03-05T10:20", false, {2024, 3, 5, 10, 20}},
  };
  LocaleTextFormatter formatter;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Sets the thread's locale for this case only, and both IsDate and ToDate read under it.
    ScopedLocale locale(c.locale);
    EXPECT_TRUE(formatter.IsDate(c.text));
    // Compares the split parts, milliseconds included, so a lost fraction would fail here.
    EXPECT_EQ(SplitDate(formatter.ToDate(c.text, c.dateOnly).serial), c.read);
  }

  struct Refused {
    std::string text;
    int32_t error;
  };
  // "2/30/2024" names a day that does not exist and gives Type mismatch, while "1/1/10000" lies
  // past the date range and gives Overflow.
  for (const Refused& c :
       {Refused{"not a date", kTypeMismatch}, Refused{"2/30/2024", kTypeMismatch},
        Refused{"", kTypeMismatch}, Refused{"1/1/10000", kOverflow}}) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(formatter.IsDate(c.text));
    try {
      formatter.ToDate(c.text, false);
      // Reached only when ToDate returned instead of throwing.
      ADD_FAILURE();
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), c.error);
    }
  }
}

TEST(LocaleTextFormatterTest, FillsNumberedPlaceholders) {
  std::vector<Variant> ten;
  for (int32_t i = 1; i <= 10; ++i) ten.push_back(Variant(i));
  struct Case {
    std::string message;
    std::vector<Variant> values;
    std::string filled;
  };
  // The cases cover reordering, a repeated placeholder, a position with no value, literal percent
  // signs, a Null value, and two-digit positions.
  const std::vector<Case> cases = {
      {"Locked until %1.", {Variant("3/5/2024 10:30 AM")}, "Locked until 3/5/2024 10:30 AM."},
      {"%2, %1", {Variant("Ada"), Variant("Lovelace")}, "Lovelace, Ada"},
      {"%1%1", {Variant(int16_t{7})}, "77"},
      {"%1 and %3", {Variant("a")}, "a and %3"},
      {"100% sure, %0 and %", {Variant("x")}, "100% sure, %0 and %"},
      {"[%1]", {Variant::Null()}, "[]"},
      {"%10|%1", ten, "10|1"},
      {"no placeholders", {}, "no placeholders"},
  };
  LocaleTextFormatter formatter;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(formatter.Format(c.message, c.values), c.filled);
  }
  try {
    // An object has no text form, so filling it must throw Type mismatch.
    formatter.Format("%1", {Variant(std::make_shared<LocaleTextFormatter>())});
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), kTypeMismatch);
  }
}

}  // namespace
}  // namespace cvkit
