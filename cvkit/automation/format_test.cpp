/*
 * Runs Format over tables of value, pattern and expected text, under a fixed en-US locale so that
 * separators, names and AM/PM designators are predictable. Each test builds a vector of FormatCase
 * rows and passes it to ExpectFormats, which checks every row. Date rows get their serials from
 * At, which goes through JoinDate. One test swaps in a changed locale for its own scope, and the
 * last test checks the error numbers thrown for values Format rejects.
 */
#include "cvkit/automation/format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/locale.h"

namespace cvkit {
namespace {

// One table row. Rows are written as braced lists, so value is built from string literals and
// doubles as well as from explicit Variant(...) calls.
struct FormatCase {
  Variant value;
  std::string pattern;
  std::string expected;
};

// EXPECT_EQ is non-fatal, so every row still runs after one fails. Rows have no names, so the
// message names the pattern and the VarType to tell failures apart.
void ExpectFormats(const std::vector<FormatCase>& cases) {
  for (const FormatCase& c : cases) {
    EXPECT_EQ(Format(c.value, c.pattern), c.expected)
        << "pattern '" << c.pattern << "', VarType " << c.value.VarType();
  }
}

// Builds a Date variant from calendar parts through JoinDate. The time parts default to zero, so
// At(2024, 1, 2) is midnight of that day.
Variant At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           int millisecond = 0) {
  return Variant(Date(JoinDate({year, month, day, hour, minute, second, millisecond})));
}

class FormatTest : public ::testing::Test {
 protected:
  // A fixture member, created before each test body, so every case runs with EnUsLocale settings
  // unless a test installs its own.
  ScopedLocale enUs_{EnUsLocale()};
};

// Trace of the fill order: "1234567" under "(&&&) &&&-&&&&" fills the seven rightmost & from the
// right, so the first group stays empty and gives "() 123-4567". With "!" the same characters fill
// from the left, which leaves the last three & empty and gives "(123) 456-7".
TEST_F(FormatTest, TextMasksFillRightToLeftUnlessBanged) {
  ExpectFormats({
      {"627011234", "&&&&&-&&&&!", "62701-1234"},
      {"62701", "&&&&&-&&&&!", "62701-"},
      {"6270112345", "&&&&&-&&&&!", "62701-12345"},
      {"K1A0B1", "&&& &&&", "K1A 0B1"},
      {"K1A0B1", "&&& &&&!", "K1A 0B1"},
      {"5551234567", "(@@@) @@@-@@@@", "(555) 123-4567"},
      {"5551234567", "(&&&) &&&-&&&&!", "(555) 123-4567"},
      {"1234567", "(&&&) &&&-&&&&!", "(123) 456-7"},
      {"1234567", "(&&&) &&&-&&&&", "() 123-4567"},
      {"1234567", "(@@@) @@@-@@@@", "(   ) 123-4567"},
      {"1234", "@@@@@@!", "1234  "},
      {"1234", "!@@@@@@", "1234  "},
      // Characters beyond the mask follow it, also when it fills right to left.
      {"123456789", "&&&-&&&&", "123-456789"},
      {"example", "[@]", "[e]xample"},
      {"", "@@@", "   "},
      {"", "&&&", ""},
      {"abc", ">@@@", "ABC"},
      {"ABC", "<&&&", "abc"},
      {"Zürich", "@@@-@@@", "Zür-ich"},
      {"ab", "\"[\"&&\"]\"", "[ab]"},
      {"ab", "&\\&&", "a&b"},
      {Variant(12345), "@@@-@@", "123-45"},
      {Variant(true), "&&&&&&", "True"},
      {"", "@;\"(none)\"", "(none)"},
      {Variant::Null(), "@;\"(none)\"", "(none)"},
      {Variant::Null(), "@@@", ""},
  });
}

// Worked example: for 123456789 under "#,##0,,.0", the two commas right after the last
// whole-number placeholder divide by 1000 twice, giving 123.456789, which rounds to one decimal as
// 123.5. The rows 1.005 and 2.675 expect the written half to round up even though those doubles
// are not exact.
TEST_F(FormatTest, NumberPatternsPlaceDigitsAndRoundHalfAwayFromZero) {
  ExpectFormats({
      {1234.5, "#,##0.00", "1,234.50"},
      {Variant(-5), "#,##0.00;(#,##0.00)", "(5.00)"},
      {Variant(5), "#,##0.00;(#,##0.00)", "5.00"},
      {Variant(0), "#,##0.00;(#,##0.00);\"zero\"", "zero"},
      {Variant(0), "#,##0.00;(#,##0.00)", "0.00"},
      {Variant(5), "00", "05"},
      {Variant(125), "00", "125"},
      {Variant(-5), "00", "-05"},
      {Variant(-5), "$0.00", "-$5.00"},
      {Variant(-5), "0.00;", "-5.00"},
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {3.5, "0", "4"},
      {0.125, "0.00", "0.13"},
      {1.005, "0.00", "1.01"},
      {2.675, "0.00", "2.68"},
      {0.0005, "0.000", "0.001"},
      {999.996, "#,##0.00", "1,000.00"},
      {0.1 + 0.2, "0.0000000000", "0.3000000000"},
      // The section is chosen by the value before rounding.
      {-0.001, "0.00", "-0.00"},
      {-0.001, "0.00;(0.00)", "(0.00)"},
      {0.5, "#.##", ".5"},
      {5.0, "#.##", "5."},
      {Variant(0), "#", ""},
      {Variant(0), "0.0#", "0.0"},
      {1.25, "0.0#", "1.25"},
      {1.2, "0.0#", "1.2"},
      {Variant(1234567), "#,##0", "1,234,567"},
      {Variant(123), "#,##0", "123"},
      {Variant(1234), "#,#", "1,234"},
      {Variant(2147483647), "#,##0", "2,147,483,647"},
      {1e20, "#,##0", "100,000,000,000,000,000,000"},
      {100000000.0, "##0,,", "100"},
      {123456789.0, "#,##0,,.0", "123.5"},
      {1234567890.0, "#,##0,,", "1,235"},
      {0.256, "0.0%", "25.6%"},
      {Variant(5), "0\\%", "5%"},
      {5551234567.0, "(###) ###-####", "(555) 123-4567"},
      {Variant(1234567), "(###) ###-####", "() 123-4567"},
      {Variant(5), "\"Total: \"0", "Total: 5"},
      {-1234.5, "$#,##0.00;($#,##0.00)", "($1,234.50)"},
      {1234.5, "#,##0.00 kr;(#,##0.00 kr)", "1,234.50 kr"},
      {Variant(7), "\\A0", "A7"},
      {Variant(19), "\\####\\#", "#19#"},
      {Variant(19), "\"##\"###\"##\"", "##19##"},
      {Variant(1900000), "0,,", "2"},
      {2.145, "#.00", "2.15"},
      {0.001, "0.00E+00", "1.00E-03"},
      {Variant(5), "\"high\";\"low\"", "high"},
      {Variant(-5), "\"high\";\"low\"", "low"},
      {5.25, ".00", "5.25"},
      {1234.5, "0.00E+00", "1.23E+03"},
      {0.00012345, "0.00E+00", "1.23E-04"},
      {9.999, "0.00E+00", "1.00E+01"},
      {1234.5, "0.0e-0", "1.2e3"},
      {Variant(0), "0.00E+00", "0.00E+00"},
      {Variant(Currency(12345678)), "#,##0.000", "1,234.568"},
      {Variant(Currency(-5000)), "0.00", "-0.50"},
      {Variant(1.1f), "0.000000", "1.100000"},
      {Variant(uint8_t{200}), "0000", "0200"},
      {Variant(int16_t{-300}), "#,##0", "-300"},
      {Variant(true), "0", "-1"},
      {Variant(Date(45293.5)), "0.00", "45293.50"},
      // Text is read as a number when it is one, and kept as it is when not.
      {"1234.5", "#,##0.00", "1,234.50"},
      {" -7 ", "0.0", "-7.0"},
      {"abc", "0.00", "abc"},
      {Variant::Null(), "0.00", ""},
      {Variant::Null(), "0;0;0;\"n/a\"", "n/a"},
      {Variant::Empty(), "0.00", ""},
  });
}

// d is Tuesday 2024-01-02 13:05:09. The rows show "mm" reading minutes after "hh" and months
// elsewhere, "w" as 3 with Sunday as 1, and "y" as day 2 of the year. 10:20:30.600 shows as :31,
// so seconds are rounded, not cut off. The serial -1.25 takes day -1 (1899-12-29) and adds .25 as
// a time, giving 06:00.
TEST_F(FormatTest, DatePatternsRenderParts) {
  const Variant d = At(2024, 1, 2, 13, 5, 9);  // a Tuesday
  ExpectFormats({
      {d, "yyyy-mm-dd hh:nn:ss", "2024-01-02 13:05:09"},
      {d, "YYYY-MM-DD HH:NN:SS", "2024-01-02 13:05:09"},
      {d, "mm/dd/yyyy", "01/02/2024"},
      {d, "mm/dd/yyyy hh:nn AMPM", "01/02/2024 01:05 PM"},
      {d, "m/d/yy", "1/2/24"},
      {d, "hh:nn AMPM", "01:05 PM"},
      {d, "h:mm AM/PM", "1:05 PM"},
      {d, "h:mm am/pm", "1:05 pm"},
      {d, "h A/P", "1 P"},
      {d, "h a/p", "1 p"},
      {d, "hh:mm", "13:05"},
      {d, "d-mmm-yy", "2-Jan-24"},
      {d, "dddd, mmmm d", "Tuesday, January 2"},
      {d, "ddd", "Tue"},
      {d, "aaaa", "Tuesday"},
      {d, "q", "1"},
      {d, "y", "2"},
      {d, "w", "3"},
      {d, "ww", "1"},
      {d, "yyyy-mm-dd\"T\"hh:nn:ss", "2024-01-02T13:05:09"},
      {d, "yyyy\\mmm", "2024m01"},
      {d, "c", "1/2/2024 1:05:09 PM"},
      {d, "ddddd", "1/2/2024"},
      {d, "dddddd", "Tuesday, January 2, 2024"},
      {d, "ttttt", "1:05:09 PM"},
      {At(2024, 1, 2, 0, 30), "hh:nn AMPM", "12:30 AM"},
      {At(2024, 1, 2, 12, 0), "h AMPM", "12 PM"},
      {At(2024, 1, 2, 10, 20, 30, 600), "hh:nn:ss", "10:20:31"},
      {Variant(Date(-1.25)), "yyyy-mm-dd hh:nn", "1899-12-29 06:00"},
      // Numbers are serials and date text is read as a date; other text is kept.
      {Variant(45293), "yyyy-mm-dd", "2024-01-02"},
      {"2024-01-02 13:05", "yyyy nn", "2024 05"},
      {"abc", "yyyy", "abc"},
      {Variant::Null(), "yyyy", ""},
  });
}

// Names are matched in any case, as "general number" shows. "Medium Date" pads the day
// ("02-Jan-24"), negative "Currency" uses parentheses, and text that is no number under "Yes/No"
// comes back as it is.
TEST_F(FormatTest, NamedFormats) {
  const Variant d = At(2024, 1, 2, 13, 5, 9);
  ExpectFormats({
      {1234.5, "General Number", "1234.5"},
      {"1234.50", "general number", "1234.5"},
      {1234.567, "Fixed", "1234.57"},
      {1234.567, "Standard", "1,234.57"},
      {0.5, "Percent", "50.00%"},
      {1234.5, "Scientific", "1.23E+03"},
      {-1234.5, "Currency", "($1,234.50)"},
      {Variant(0), "Yes/No", "No"},
      {Variant(5), "Yes/No", "Yes"},
      {Variant(true), "True/False", "True"},
      {Variant(0), "On/Off", "Off"},
      {"abc", "Yes/No", "abc"},
      {d, "General Date", "1/2/2024 1:05:09 PM"},
      {d, "Long Date", "Tuesday, January 2, 2024"},
      {d, "Medium Date", "02-Jan-24"},
      {d, "Short Date", "1/2/2024"},
      {d, "Long Time", "1:05:09 PM"},
      {d, "Medium Time", "01:05 PM"},
      {d, "Short Time", "13:05"},
      {Variant::Null(), "Short Date", ""},
      // No pattern: the value's own text.
      {1234.5, "", "1234.5"},
      {Variant(true), "", "True"},
      {Variant::Null(), "", ""},
  });
}

// Copies the en-US settings and changes only separators, date order, designators, the first month
// name and the currency fields. The local ScopedLocale takes over from the fixture's for this
// test. Input text such as "1.234,5" and "02.01.2024" is read with these settings too, and "/" in
// a pattern writes the date separator ".".
TEST_F(FormatTest, FollowsTheThreadLocale) {
  LocaleSettings de = EnUsLocale();
  de.decimalSeparator = ",";
  de.thousandsSeparator = ".";
  de.dateSeparator = ".";
  de.dateOrder = DateOrder::kDayMonthYear;
  de.shortDatePattern = "dd.MM.yyyy";
  de.amDesignator = "vorm.";
  de.pmDesignator = "nachm.";
  de.monthNames[0] = "Januar";
  de.currencySymbol = "€";
  de.currencyPlacement = 3;
  ScopedLocale scoped(de);
  const Variant d = At(2024, 1, 2, 13, 5, 9);
  ExpectFormats({
      {1234.5, "#,##0.00", "1.234,50"},
      {"1.234,5", "#,##0.00", "1.234,50"},
      {-1234.5, "Currency", "(1.234,50 €)"},
      {d, "dd/mm/yyyy", "02.01.2024"},
      {d, "dd.mm.yyyy hh:nn", "02.01.2024 13:05"},
      {d, "d mmmm yyyy", "2 Januar 2024"},
      {d, "hh:nn AMPM", "01:05 nachm."},
      {d, "Short Date", "02.01.2024"},
      {"02.01.2024", "yyyy-mm-dd", "2024-01-02"},
  });
}

// Missing, Nothing and byte arrays have no text and give Type mismatch. The serial 3e6 lies past
// the date range, so under a date pattern it gives Overflow, whether it comes as a Double or as a
// Date.
TEST_F(FormatTest, RejectsValuesWithNoText) {
  struct Case {
    Variant value;
    std::string pattern;
    int32_t error;
  };
  const std::vector<Case> cases = {
      {Variant::Missing(), "0", kTypeMismatch},
      {Variant::Nothing(), "@", kTypeMismatch},
      {Variant(ByteArray{{1, 2}, 0}), "", kTypeMismatch},
      {Variant(3e6), "yyyy", kOverflow},
      {Variant(Date(3e6)), "yyyy", kOverflow},
  };
  for (const Case& c : cases) {
    try {
      Format(c.value, c.pattern);
      // Reached only when Format returns instead of throwing. An exception of another type than
      // Error is not caught here and fails the test.
      ADD_FAILURE() << "no error for VarType " << c.value.VarType();
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), c.error) << "VarType " << c.value.VarType();
    }
  }
}

}  // namespace
}  // namespace cvkit
