/*
 * Table-driven checks of the automation conversions, the type tests, the text readers and writers,
 * and variant equality. Each case captures the error number of a call with ErrorNumberOf, where 0
 * means the call returned, so a failing conversion and a wrong value are told apart. The
 * ConversionsTest fixture pins en-US through a ScopedLocale member. The DateTextRules and
 * ConversionRules tests use no fixture and install a ScopedLocale themselves, usually running each
 * input once in en-US and once in the German-style locale. CheckIntegers and CheckDateTexts hold
 * the shared loop bodies for the integer and date tables.
 */
#include "cvkit/automation/conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "cvkit/automation/error.h"
#include "cvkit/testing/test_helpers.h"

namespace cvkit {
namespace {

// Copies en-US and overrides only what the German-style cases need. Only January's full name and
// March's abbreviation change; every other month name stays English, so "Jan" and "May" still read
// in this locale. Making "." the date separator turns "3.7" from a time into two date numbers.
// Making it the thousands separator makes "1.5" read as 15.
LocaleSettings GermanStyleLocale() {
  LocaleSettings de = EnUsLocale();
  de.decimalSeparator = ",";
  de.thousandsSeparator = ".";
  de.dateSeparator = ".";
  de.dateOrder = DateOrder::kDayMonthYear;
  de.shortDatePattern = "dd.MM.yyyy";
  de.longTimePattern = "HH:mm:ss";
  // With both designators empty, "a" and "p" still read in this locale, because the English
  // designators are accepted as well.
  de.amDesignator = "";
  de.pmDesignator = "";
  de.use24HourClock = true;
  de.currencySymbol = "€";
  de.currencyPlacement = 3;
  de.monthNames[0] = "Januar";
  // Index 2 of the zero-based array is March, which "5. Mär 2024" relies on.
  de.abbreviatedMonthNames[2] = "Mär";
  return de;
}

// Every test runs in en-US unless it says otherwise, whatever the machine's locale.
class ConversionsTest : public ::testing::Test {
 protected:
  // Built before every TEST_F body runs, so results do not depend on the machine's locale.
  ScopedLocale locale_{EnUsLocale()};
};

// An empty Object subclass that serves as an object reference. TypeName reports it as "Widget",
// and every conversion refuses it with a type mismatch.
class Widget : public virtual Object {};

// An integer result or the error number expected instead.
struct IntegerCase {
  Variant input;
  // Ignored when `error` is set, so failing cases write 0 there.
  int64_t expected;
  // 0 means the conversion must return; any other number must be the error thrown.
  int32_t error = 0;
};

// Taking the converter as a function returning int64_t lets CInt, CLng, CByte and CCur's scaled
// value share one table type, since each result widens to 64 bits without loss.
void CheckIntegers(const char* name, const std::function<int64_t(const Variant&)>& convert,
                   const std::vector<IntegerCase>& cases) {
  for (const auto& c : cases) {
    // Labels a failure such as "CInt(String 2.5)"; a value that is not text leaves the part after
    // the type name empty.
    SCOPED_TRACE(std::string(name) + "(" + TypeName(c.input) + " " +
                 (c.input.IsString() ? c.input.StringRef() : "") + ")");
    int64_t result = 0;
    // The lambda writes `result` only when the conversion returns, so `result` keeps 0 after an
    // error.
    const int32_t error = ErrorNumberOf([&] { result = convert(c.input); });
    EXPECT_EQ(error, c.error);
    // The value is only meaningful when no error was thrown.
    if (c.error == 0) {
      EXPECT_EQ(result, c.expected);
    }
  }
}

TEST_F(ConversionsTest, IntegersRoundHalvesToEven) {
  // Every value rounds into the Integer range, so the same table serves CInt and CLng.
  // Currency(25000) is 2.5 in ten-thousandths and rounds to 2, while Currency(25001) is 2.5001 and
  // rounds to 3. Date(1.5) rounds its serial like any number.
  const std::vector<IntegerCase> common = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-3.5, -4},
      {0.5, 0},
      {1.5, 2},
      {-0.5, 0},
      {2.4999, 2},
      {2.5001, 3},
      {float{6.5f}, 6},
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      // Text rounds the digits written, not their nearest double.
      {"2.5000000000000001", 3},
      {Currency(25000), 2},
      {Currency(35000), 4},
      {Currency(-25000), -2},
      {Currency(25001), 3},
      {Date(1.5), 2},
  };
  CheckIntegers(
      "CInt", [](const Variant& v) { return CInt(v); }, common);
  CheckIntegers(
      "CLng", [](const Variant& v) { return CLng(v); }, common);
}

TEST_F(ConversionsTest, IntegerRangesOverflow) {
  // NaN has no integer value and counts as overflow. -32768.5 survives because half-even rounding
  // lands on -32768, which is even, not on -32769. Currency(327675000) is 32767.5, which rounds to
  // 32768 and overflows like the double does.
  CheckIntegers("CInt", [](const Variant& v) { return CInt(v); },
                {
                    {32767.4, 32767},
                    {32767.5, 0, kOverflow},  // rounds to 32768
                    {-32768.5, -32768},       // rounds to the even -32768
                    {-32769, 0, kOverflow},
                    {int32_t{40000}, 0, kOverflow},
                    {"32768", 0, kOverflow},
                    {"-32768", -32768},
                    {Currency(327675000), 0, kOverflow},
                    {1e300, 0, kOverflow},
                    {std::numeric_limits<double>::quiet_NaN(), 0, kOverflow},
                });
  // Currency's largest value, about 9.2E14, is far past the Long range. -2147483648.5 rounds to
  // the even -2147483648, which is the Long minimum.
  CheckIntegers("CLng", [](const Variant& v) { return CLng(v); },
                {
                    {2147483647.4, 2147483647},
                    {2147483647.5, 0, kOverflow},
                    {-2147483648.5, -2147483648LL},
                    {"2147483648", 0, kOverflow},
                    {"99999999999999999999999", 0, kOverflow},
                    {Currency(std::numeric_limits<int64_t>::max()), 0, kOverflow},
                });
  // -0.5 rounds to the even 0 and is kept, while -0.6 rounds to -1 and overflows. The number -1
  // overflows, but True (and the text "True") give 255.
  CheckIntegers("CByte", [](const Variant& v) { return CByte(v); },
                {
                    {255.4, 255},
                    {255.5, 0, kOverflow},
                    {-0.5, 0},
                    {-0.6, 0, kOverflow},
                    {int16_t{-1}, 0, kOverflow},
                    {"256", 0, kOverflow},
                    {int32_t{-1}, 0, kOverflow},
                    {true, 255},  // the byte of True's -1
                    {"True", 255},
                    {false, 0},
                });
}

TEST_F(ConversionsTest, IntegersReadHexOctalAndBooleanText) {
  // CInt reads hexadecimal as a 16-bit pattern: "&HFFFF" sets all 16 bits and gives -1, "&H8000"
  // sets the sign bit and gives -32768, and "&H10000" needs a 17th bit and overflows. A sign
  // before "&H" negates the value read. "8" is no octal digit, and "&H" without digits is no
  // number.
  CheckIntegers("CInt", [](const Variant& v) { return CInt(v); },
                {
                    {"True", -1},
                    {"false", 0},
                    {" TRUE ", -1},
                    {true, -1},
                    {"&HFF", 255},
                    {"&hff", 255},
                    {"&HFFFF", -1},
                    {"&H8000", -32768},
                    {"&H10000", 0, kOverflow},
                    {"&O17", 15},
                    {"-&H10", -16},
                    {"&O8", 0, kTypeMismatch},
                    {"&H", 0, kTypeMismatch},
                    {"&X1", 0, kTypeMismatch},
                });
  // CLng reads 32 bits, so "&HFFFF" stays positive at 65535. "&O37777777777" is 32 one-bits and
  // gives -1.
  CheckIntegers("CLng", [](const Variant& v) { return CLng(v); },
                {
                    {"&HFFFF", 65535},
                    {"&HFFFFFFFF", -1},
                    {"&H7FFFFFFF", 2147483647},
                    {"&H100000000", 0, kOverflow},
                    {"&O37777777777", -1},
                });
  // CByte reads 8 unsigned bits, so "&HFF" is 255 and not -1.
  CheckIntegers("CByte", [](const Variant& v) { return CByte(v); },
                {{"&HFF", 255}, {"&H100", 0, kOverflow}});
}

struct DoubleCase {
  const char* text;
  double expected;
  int32_t error = 0;
};

TEST_F(ConversionsTest, ParsesNumericText) {
  // Exact equality holds because each text reads to the same nearest double as the literal beside
  // it. "1,,5" and ",5" fail because a thousands separator needs digits on both sides. "(-5)" and
  // "-5-" fail because only one form of negation may appear. "True" reads as -1 in CDbl even
  // though ParseNumberText refuses it.
  const DoubleCase cases[] = {
      {" 12 ", 12},
      {"\t-7\t", -7},
      {"1,234.5", 1234.5},
      {"1,234,567", 1234567},
      {"-1.5", -1.5},
      {"+2", 2},
      {".5", 0.5},
      {"1.", 1},
      {"1E3", 1000},
      {"2.5e-3", 0.0025},
      {"1.5E+2", 150},
      {"$1,234.50", 1234.5},
      {"-$5", -5},
      {"5$", 5},
      {"(5)", -5},
      {"($5.25)", -5.25},
      {"5-", -5},
      {"&HFF", 255},
      {"&HFFFFFFFF", -1},
      {"True", -1},
      {"FALSE", 0},
      {"0.1", 0.1},
      {"", 0, kTypeMismatch},
      {"   ", 0, kTypeMismatch},
      {"abc", 0, kTypeMismatch},
      {"12abc", 0, kTypeMismatch},
      {"1.2.3", 0, kTypeMismatch},
      {"1 2", 0, kTypeMismatch},
      {"--1", 0, kTypeMismatch},
      {"-", 0, kTypeMismatch},
      {"1e", 0, kTypeMismatch},
      {"e5", 0, kTypeMismatch},
      {",5", 0, kTypeMismatch},
      {"1,,5", 0, kTypeMismatch},
      {"(5", 0, kTypeMismatch},
      {"(-5)", 0, kTypeMismatch},
      {"-5-", 0, kTypeMismatch},
      {"Yes", 0, kTypeMismatch},
      {"1E400", 0, kOverflow},
      {"&H100000000", 0, kOverflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double result = 0;
    EXPECT_EQ(ErrorNumberOf([&] { result = CDbl(Variant(c.text)); }), c.error);
    if (c.error == 0) {
      EXPECT_EQ(result, c.expected);
    }
  }
  // Only growth past the Double range overflows; a magnitude too small to hold reads as 0.
  EXPECT_EQ(CDbl(Variant("1E-400")), 0.0);
}

TEST_F(ConversionsTest, DoubleAndSingleFromOtherTypes) {
  // Empty gives 0, True gives -1, a Date gives its serial, and Currency(12345) is 1.2345.
  EXPECT_EQ(CDbl(Variant()), 0.0);
  EXPECT_EQ(CDbl(Variant(true)), -1.0);
  EXPECT_EQ(CDbl(Variant(Date(45293.5))), 45293.5);
  EXPECT_EQ(CDbl(Variant(Currency(12345))), 1.2345);
  EXPECT_EQ(CDbl(Variant(uint8_t{200})), 200.0);

  EXPECT_EQ(CSng(Variant(0.1)), 0.1f);
  // 3.4E38 lies just under the largest Single, while 3.5e38 and -1E39 lie past it, and so does
  // infinity.
  EXPECT_EQ(CSng(Variant("3.4E38")), 3.4e38f);
  EXPECT_EQ(ErrorNumberOf([] { CSng(Variant(3.5e38)); }), kOverflow);
  EXPECT_EQ(ErrorNumberOf([] { CSng(Variant("-1E39")); }), kOverflow);
  EXPECT_EQ(ErrorNumberOf([] { CSng(Variant(std::numeric_limits<double>::infinity())); }),
            kOverflow);
}

TEST_F(ConversionsTest, CurrencyRoundsToFourDecimalsHalfToEven) {
  const int64_t max = std::numeric_limits<int64_t>::max();
  const int64_t min = std::numeric_limits<int64_t>::min();
  // The table compares the scaled int64 count of ten-thousandths. For example "0.00005" is 0.5
  // units and rounds to the even 0, "0.00015" is 1.5 and rounds to 2, and "0.00025" is 2.5 and
  // also rounds to 2. "1E15" would need 1E19 units, above the int64 maximum of about 9.22E18,
  // while -9.2e14 needs -9.2E18 and fits.
  CheckIntegers("CCur", [](const Variant& v) { return CCur(v).scaled; },
                {
                    {"0.00005", 0},
                    {"0.00015", 2},
                    {"0.00025", 2},
                    {"0.000250001", 3},
                    {"-0.00015", -2},
                    {"1,234.5678", 12345678},
                    {"922337203685477.5807", max},
                    {"922337203685477.5808", 0, kOverflow},
                    {"-922337203685477.5808", min},
                    {"-922337203685477.58085", min},  // the dropped half goes to the even 5808
                    {"1E15", 0, kOverflow},
                    {"True", -10000},
                    {"&HFF", 2550000},
                    {0.5, 5000},
                    {1.23456, 12346},
                    {"-1.23455", -12346},
                    {1e15, 0, kOverflow},
                    {-9.2e14, -9200000000000000000LL},
                    {int32_t{5}, 50000},
                    {true, -10000},
                    {Date(1.25), 12500},
                    {Variant(), 0},
                    {"x", 0, kTypeMismatch},
                });
}

TEST_F(ConversionsTest, BooleanFromNumbersAndText) {
  struct Case {
    Variant input;
    bool expected;
    int32_t error = 0;
  };
  // Text that reads as a number is true unless it is zero ("0.0", "&H0"). A date text such as
  // "1/2/2024" is refused rather than read as a date serial.
  const Case cases[] = {
      {Variant(), false},
      {int16_t{0}, false},
      {int32_t{2}, true},
      {-0.0, false},
      {0.0001, true},
      {Currency(0), false},
      {Currency(1), true},
      {Date(0), false},
      {"0", false},
      {"2", true},
      {"-1.5", true},
      {"0.0", false},
      {"true", true},
      {"FALSE", false},
      {" True ", true},
      {"&H0", false},
      {"&H10", true},
      {"yes", false, kTypeMismatch},
      {"", false, kTypeMismatch},
      {"1/2/2024", false, kTypeMismatch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CStr(c.input));
    bool result = false;
    EXPECT_EQ(ErrorNumberOf([&] { result = CBool(c.input); }), c.error);
    if (c.error == 0) {
      EXPECT_EQ(result, c.expected);
    }
  }
}

TEST_F(ConversionsTest, NullEmptyAndUnconvertibleValues) {
  // Every conversion must follow the shared rules: Null throws 94, Empty converts without error,
  // and each value in `mismatches` throws 13.
  const std::vector<std::pair<const char*, std::function<void(const Variant&)>>> conversions = {
      {"CInt", [](const Variant& v) { CInt(v); }},   {"CLng", [](const Variant& v) { CLng(v); }},
      {"CByte", [](const Variant& v) { CByte(v); }}, {"CSng", [](const Variant& v) { CSng(v); }},
      {"CDbl", [](const Variant& v) { CDbl(v); }},   {"CCur", [](const Variant& v) { CCur(v); }},
      {"CBool", [](const Variant& v) { CBool(v); }}, {"CDate", [](const Variant& v) { CDate(v); }},
      {"CStr", [](const Variant& v) { CStr(v); }},
  };
  // Missing is an error value and so a mismatch, as are Nothing and both array kinds.
  const Variant mismatches[] = {
      Variant::Missing(),
      Variant::Error(5),
      Variant(std::make_shared<Widget>()),
      Variant::Nothing(),
      Variant(ByteArray{{1, 2}, 0}),
      Variant(VariantArray{{Variant(1)}, 0}),
  };
  for (const auto& [name, convert] : conversions) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ErrorNumberOf([&] { convert(Variant::Null()); }), kInvalidUseOfNull);
    EXPECT_EQ(ErrorNumberOf([&] { convert(Variant()); }), 0);
    for (const auto& v : mismatches)
      EXPECT_EQ(ErrorNumberOf([&] { convert(v); }), kTypeMismatch) << TypeName(v);
  }
  EXPECT_EQ(CInt(Variant()), 0);
  EXPECT_EQ(CCur(Variant()), Currency(0));
  EXPECT_FALSE(CBool(Variant()));
  EXPECT_EQ(CDate(Variant()), Date(0));
  EXPECT_EQ(CStr(Variant()), "");
}

TEST_F(ConversionsTest, NumbersToText) {
  struct Case {
    Variant input;
    const char* expected;
  };
  // 0.1 + 0.2 is 0.30000000000000004, which prints as "0.3" at 15 significant digits. 1e15 reaches
  // 10^15 and switches to the exponent, while 999999999999999 has exactly 15 digits and stays
  // plain. 123456789012345678 is cut to 15 digits as "1.23456789012346E+17". A Single uses 7
  // digits, so 1e7f reaches 10^7 and prints "1E+07", while 1234567 fits. Currency(-5) is -0.0005.
  const Case cases[] = {
      {0.1 + 0.2, "0.3"},
      {1e20, "1E+20"},
      {1.5e-5, "0.000015"},
      {-0.0, "0"},
      {0.0, "0"},
      {100.0, "100"},
      {-2.5, "-2.5"},
      {1e15, "1E+15"},
      {999999999999999.0, "999999999999999"},
      {123456789012345678.0, "1.23456789012346E+17"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {0.00001, "0.00001"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {-1e-300, "-1E-300"},
      {1.7976931348623157e308, "1.79769313486232E+308"},
      {float{0.1f}, "0.1"},
      {float{1e7f}, "1E+07"},
      {float{1234567.0f}, "1234567"},
      {float{3.14159274f}, "3.141593"},
      {float{1.0f / 3}, "0.3333333"},
      {Currency(12345), "1.2345"},
      {Currency(15000), "1.5"},
      {Currency(-5), "-0.0005"},
      {Currency(0), "0"},
      {Currency(std::numeric_limits<int64_t>::min()), "-922337203685477.5808"},
      {int16_t{-32768}, "-32768"},
      {int32_t{2147483647}, "2147483647"},
      {uint8_t{255}, "255"},
      {true, "True"},
      {false, "False"},
      {"text", "text"},
  };
  for (const auto& c : cases) EXPECT_EQ(CStr(c.input), c.expected) << TypeName(c.input);
}

TEST_F(ConversionsTest, DatesToText) {
  struct Case {
    double serial;
    const char* expected;
  };
  // 45293 is 2 January 2024. Seconds are rounded to the nearest second: 30.600 s shows as 31, and
  // 23:59:59.700 rounds up to midnight of the next day, so only "1/3/2024" remains. Serial 0
  // prints its time, "12:00:00 AM", rather than nothing. -1.25 has day part -1 (29 December 1899)
  // and its .25 counts forward from that day's midnight, giving 6:00 AM.
  const Case cases[] = {
      {45293 + TimeFraction(13, 5, 0), "1/2/2024 1:05:00 PM"},
      {45293, "1/2/2024"},
      {TimeFraction(13, 5, 0), "1:05:00 PM"},
      {0, "12:00:00 AM"},
      {45293 + TimeFraction(0, 0, 1), "1/2/2024 12:00:01 AM"},
      {45293 + TimeFraction(10, 20, 30, 125), "1/2/2024 10:20:30 AM"},
      {45293 + TimeFraction(10, 20, 30, 600), "1/2/2024 10:20:31 AM"},
      {45293 + TimeFraction(23, 59, 59, 700), "1/3/2024"},
      {-1.25, "12/29/1899 6:00:00 AM"},
      {kMinDateSerial, "1/1/0100"},
      {kMaxDateSerial, "12/31/9999"},
  };
  for (const auto& c : cases) EXPECT_EQ(CStr(Variant(Date(c.serial))), c.expected) << c.serial;
  // A Date beyond the date range cannot be printed and throws 6 even in CStr.
  EXPECT_EQ(ErrorNumberOf([] { CStr(Variant(Date(1e7))); }), kOverflow);
}

TEST_F(ConversionsTest, DateTextInTheLocaleOrderAndIso) {
  const double jan2 = DaySerial(2024, 1, 2);
  struct Case {
    const char* text;
    double expected;
  };
  // Two-digit years count from 1930 to 2029: 29 gives 2029 and 30 gives 1930. The ISO fraction is
  // rounded to the millisecond: ".12345" keeps 123 ms, while ".9996" rounds up to 1000 ms and
  // carries into the next second.
  const Case cases[] = {
      {"1/2/2024", jan2},
      {"  1/2/2024  ", jan2},
      {"1-2-2024", jan2},
      {"01/02/2024", jan2},
      {"1 / 2 / 2024", jan2},
      {"2024-01-02", jan2},
      {"2024/1/2", jan2},
      {"Jan 2, 2024", jan2},
      {"January 2 2024", jan2},
      {"2 Jan 2024", jan2},
      {"2-JAN-24", jan2},
      {"2024 Jan 2", jan2},
      {"2Jan2024", jan2},
      {"Tuesday, January 2, 2024", jan2},
      {"1/2/24", jan2},
      {"1/2/99", DaySerial(1999, 1, 2)},
      {"1/2/29", DaySerial(2029, 1, 2)},
      {"1/2/30", DaySerial(1930, 1, 2)},
      {"1/1/100", kMinDateSerial},
      {"2/29/2024", DaySerial(2024, 2, 29)},
      {"1/2/2024 1:05 PM", jan2 + TimeFraction(13, 5, 0)},
      {"1/2/2024 1:05:30 pm", jan2 + TimeFraction(13, 5, 30)},
      {"1/2/2024 13:05", jan2 + TimeFraction(13, 5, 0)},
      {"1:05PM 1/2/2024", jan2 + TimeFraction(13, 5, 0)},
      {"2024-01-02T10:20:30", jan2 + TimeFraction(10, 20, 30)},
      {"2024-01-02 10:20:30", jan2 + TimeFraction(10, 20, 30)},
      {"2024-01-02T10:20:30.125", jan2 + TimeFraction(10, 20, 30, 125)},
      {"2024-01-02T10:20:30.1", jan2 + TimeFraction(10, 20, 30, 100)},
      {"2024-01-02T10:20:30.12345", jan2 + TimeFraction(10, 20, 30, 123)},
      {"2024-01-02T10:20:30.9996", jan2 + TimeFraction(10, 20, 31)},
      {"12/29/1899 6:00", -1.25},
      {"13:05", TimeFraction(13, 5, 0)},
      {"1 PM", TimeFraction(13, 0, 0)},
      {"12:00 AM", 0},
      {"12:30 PM", TimeFraction(12, 30, 0)},
      {"23:59:59", TimeFraction(23, 59, 59)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Date result;
    // ASSERT stops this test at the first text that fails, so the serial of a failed read is never
    // compared.
    ASSERT_EQ(ErrorNumberOf([&] { result = CDate(Variant(c.text)); }), 0);
    EXPECT_EQ(result.serial, c.expected);
    EXPECT_TRUE(IsDate(Variant(c.text)));
  }
  // The serial itself must carry the milliseconds, not only compare equal to a nearby value.
  EXPECT_EQ(SplitDate(CDate(Variant("2024-01-02T10:20:30.125")).serial).millisecond, 125);
}

TEST_F(ConversionsTest, TextThatIsNoDate) {
  // A lone number or two numbers make no date, nor do nonexistent days ("2/29/2023"), stray or
  // doubled separators, out-of-range time fields, trailing words, or two dates in one text.
  const char* mismatches[] = {
      "",
      "abc",
      "2024",
      "1/2",
      "2/30/2024",
      "2/29/2023",
      "1/2/2024/5",
      "/1/2/2024",
      "1/2/2024/",
      "1//2/2024",
      "25:00",
      "10:60",
      "10:20:60",
      "1/2/2024 10:20 foo",
      "2024-01-02T",
      "Foo 2, 2024",
      "Jan Feb 2024",
      "2024-02-30T10:20",
      "2024-01-02T24:00",
      "1/2/2024 10:20 1/2/2024",
  };
  for (const char* text : mismatches) {
    EXPECT_EQ(ErrorNumberOf([&] { CDate(Variant(text)); }), kTypeMismatch) << text;
    EXPECT_FALSE(IsDate(Variant(text))) << text;
  }
  // These are well-formed dates whose years fall outside 100..9999. They throw 6 instead of 13,
  // and IsDate still refuses them.
  for (const char* text : {"1/1/10000", "0050-01-01", "12/31/99999"}) {
    EXPECT_EQ(ErrorNumberOf([&] { CDate(Variant(text)); }), kOverflow) << text;
    EXPECT_FALSE(IsDate(Variant(text))) << text;
  }
}

TEST_F(ConversionsTest, DatesFromNumbers) {
  // A number is taken directly as the serial: True gives -1 and Currency(12500) gives 1.25. A
  // fraction after kMaxDateSerial is still inside the range, since it is a time on the last day.
  EXPECT_EQ(CDate(Variant(45293.5)), Date(45293.5));
  EXPECT_EQ(CDate(Variant(int16_t{2})), Date(2));
  EXPECT_EQ(CDate(Variant(true)), Date(-1));
  EXPECT_EQ(CDate(Variant(Currency(12500))), Date(1.25));
  EXPECT_EQ(CDate(Variant(kMaxDateSerial + 0.999)), Date(kMaxDateSerial + 0.999));
  EXPECT_EQ(ErrorNumberOf([] { CDate(Variant(3e6)); }), kOverflow);
  EXPECT_EQ(ErrorNumberOf([] { CDate(Variant(kMinDateSerial - 1)); }), kOverflow);
}

TEST_F(ConversionsTest, DayMonthYearLocaleWithDecimalComma) {
  // "-1.234,56789" is -12345678.9 ten-thousandths and rounds to -12345679. "1,2,3" holds two
  // decimal separators and is no number.
  ScopedLocale de(GermanStyleLocale());
  EXPECT_EQ(CDbl(Variant("1.234,5")), 1234.5);
  EXPECT_EQ(CDbl(Variant("1,5")), 1.5);
  EXPECT_EQ(CDbl(Variant("1.5")), 15);  // "." groups thousands here
  EXPECT_EQ(CDbl(Variant("5 €")), 5);
  EXPECT_EQ(CCur(Variant("-1.234,56789")), Currency(-12345679));
  EXPECT_EQ(CInt(Variant("2,5")), 2);
  EXPECT_TRUE(IsNumeric(Variant("1,5")));
  EXPECT_FALSE(IsNumeric(Variant("1,2,3")));

  EXPECT_EQ(CStr(Variant(1.5)), "1,5");
  EXPECT_EQ(CStr(Variant(1.5e-5)), "0,000015");
  EXPECT_EQ(CStr(Variant(Currency(15000))), "1,5");
  // The exponent form looks the same in every locale because it has no decimal separator.
  EXPECT_EQ(CStr(Variant(1e20)), "1E+20");

  const double jan2 = DaySerial(2024, 1, 2);
  EXPECT_EQ(CDate(Variant("2.1.2024")).serial, jan2);
  // The day comes first in this locale, so "02/01/2024" is 2 January. The ISO fraction accepts the
  // locale's decimal comma. "1.13.2024" fails every order: day-month-year has no month 13, and
  // year-month-day gives year 2001 with no month 13.
  EXPECT_EQ(CDate(Variant("02/01/2024")).serial, jan2);
  EXPECT_EQ(CDate(Variant("2024-01-02")).serial, jan2);
  EXPECT_EQ(CDate(Variant("2. Januar 2024")).serial, jan2);
  EXPECT_EQ(CDate(Variant("5. Mär 2024")).serial, DaySerial(2024, 3, 5));
  EXPECT_EQ(CDate(Variant("2024-01-02T10:20:30,125")).serial, jan2 + TimeFraction(10, 20, 30, 125));
  EXPECT_EQ(ErrorNumberOf([] { CDate(Variant("1.13.2024")); }), kTypeMismatch);

  // The output comes from the locale's "dd.MM.yyyy" and "HH:mm:ss" pictures.
  EXPECT_EQ(CStr(Variant(Date(jan2 + TimeFraction(13, 5, 0)))), "02.01.2024 13:05:00");
  EXPECT_EQ(CStr(Variant(Date(TimeFraction(13, 5, 0)))), "13:05:00");
  EXPECT_EQ(CStr(Variant(Date(jan2))), "02.01.2024");
}

TEST_F(ConversionsTest, YearMonthDayLocale) {
  // "24/1/2" is read in this locale's year-month-day order, and the two-digit year 24 gives 2024.
  LocaleSettings ymd = EnUsLocale();
  ymd.dateOrder = DateOrder::kYearMonthDay;
  ymd.dateSeparator = "-";
  ymd.shortDatePattern = "yyyy-MM-dd";
  ScopedLocale scoped(ymd);
  EXPECT_EQ(CDate(Variant("24/1/2")).serial, DaySerial(2024, 1, 2));
  EXPECT_EQ(CDate(Variant("2024-01-02")).serial, DaySerial(2024, 1, 2));
  EXPECT_EQ(CStr(Variant(Date(DaySerial(2024, 1, 2)))), "2024-01-02");
}

TEST_F(ConversionsTest, TextRoundTripsThroughTheConversions) {
  // Fifteen significant digits are enough to bring each of these doubles back exactly through CStr
  // and CDbl.
  for (double d : {0.1, -2.5, 1234.5678, 1e-10, 6.02214076e23, 45293.75})
    EXPECT_EQ(CDbl(Variant(CStr(Variant(d)))), d) << d;
  // Only whole-second times are used, since FormatDateText rounds seconds and drops milliseconds.
  // -1.25 is checked only in en-US.
  for (double serial : {45293.0, 45293 + TimeFraction(13, 5, 7), TimeFraction(1, 2, 3), -1.25})
    EXPECT_EQ(CDate(Variant(CStr(Variant(Date(serial))))).serial, serial) << serial;
  {
    ScopedLocale de(GermanStyleLocale());
    for (double serial : {45293.0, 45293 + TimeFraction(13, 5, 7), TimeFraction(1, 2, 3)})
      EXPECT_EQ(CDate(Variant(CStr(Variant(Date(serial))))).serial, serial) << serial;
  }
}

TEST_F(ConversionsTest, TypeTests) {
  struct Case {
    Variant input;
    bool numeric;
    bool date;
    const char* typeName;
  };
  auto widget = std::make_shared<Widget>();
  // Empty counts as numeric and a Date does not. A date text is IsDate but not IsNumeric, and
  // "True" is neither. Missing reports the type name "Error".
  const Case cases[] = {
      {Variant(), true, false, "Empty"},
      {Variant::Null(), false, false, "Null"},
      {int16_t{1}, true, false, "Integer"},
      {int32_t{1}, true, false, "Long"},
      {float{1}, true, false, "Single"},
      {1.0, true, false, "Double"},
      {Currency(1), true, false, "Currency"},
      {Date(45293), false, true, "Date"},
      {"12", true, false, "String"},
      {"1,234.5", true, false, "String"},
      {"&HFF", true, false, "String"},
      {"True", false, false, "String"},
      {"", false, false, "String"},
      {"1/2/2024", false, true, "String"},
      {"13:05", false, true, "String"},
      {true, true, false, "Boolean"},
      {uint8_t{1}, true, false, "Byte"},
      {Variant::Error(5), false, false, "Error"},
      {Variant::Missing(), false, false, "Error"},
      {Variant::Nothing(), false, false, "Nothing"},
      {widget, false, false, "Widget"},
      {ByteArray{{1}, 0}, false, false, "Byte()"},
      {VariantArray{{}, 0}, false, false, "Variant()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typeName);
    EXPECT_EQ(IsNumeric(c.input), c.numeric);
    EXPECT_EQ(IsDate(c.input), c.date);
    EXPECT_EQ(TypeName(c.input), c.typeName);
  }
}

TEST_F(ConversionsTest, VariantEquality) {
  auto widget = std::make_shared<Widget>();
  auto other = std::make_shared<Widget>();
  struct Case {
    Variant a, b;
    bool binary;
    bool text;
  };
  // The third argument of VariantEquals selects text comparison, which ignores case ("abc" and
  // "ABC"). 0.1f widens to a double that differs from 0.1, while 0.5f is exact. Currency's maximum
  // and maximum-1 both convert to the same double, so the expected false shows that Currency is
  // compared exactly. Null never equals anything, not even Null. Objects are equal only when they
  // are the same instance. Arrays are compared element by element together with their second
  // field.
  const Case cases[] = {
      {int16_t{1}, 1.0, true, true},
      {int32_t{5}, Currency(50000), true, true},
      {Currency(12345), 1.2345, true, true},
      {true, int16_t{-1}, true, true},
      {false, Variant(), true, true},
      {Variant(), 0.0, true, true},
      {Variant(), "", true, true},
      {Variant(), Variant(), true, true},
      {Variant(), "0", false, false},
      {"1", int32_t{1}, false, false},  // a number never equals a text
      {"abc", "abc", true, true},
      {"abc", "ABC", false, true},
      {"abc", "abd", false, false},
      {Date(1), 1.0, true, true},
      {float{0.1f}, 0.1, false, false},
      {float{0.5f}, 0.5, true, true},
      {Currency(std::numeric_limits<int64_t>::max()),
       Currency(std::numeric_limits<int64_t>::max() - 1), false, false},
      {Variant::Null(), Variant::Null(), false, false},
      {Variant::Null(), 1.0, false, false},
      {Variant::Error(5), Variant::Error(5), true, true},
      {Variant::Missing(), Variant::Error(5), false, false},
      {Variant::Error(5), int32_t{5}, false, false},
      {widget, widget, true, true},
      {widget, other, false, false},
      {Variant::Nothing(), Variant::Nothing(), true, true},
      {widget, Variant::Nothing(), false, false},
      {VariantArray{{Variant(1), Variant("a")}, 0}, VariantArray{{Variant(1.0), Variant("A")}, 0},
       false, true},
      {VariantArray{{Variant(1)}, 0}, VariantArray{{Variant(1)}, 1}, false, false},
      {VariantArray{{Variant(1)}, 0}, VariantArray{{Variant(1), Variant(2)}, 0}, false, false},
      {ByteArray{{1, 2}, 0}, VariantArray{{Variant(uint8_t{1}), Variant(int16_t{2})}, 0}, true,
       true},
      {ByteArray{{1}, 0}, int32_t{1}, false, false},
  };
  // Each pair is checked both ways round, and == must agree with binary comparison.
  for (const auto& c : cases) {
    SCOPED_TRACE(TypeName(c.a) + " vs " + TypeName(c.b));
    EXPECT_EQ(VariantEquals(c.a, c.b), c.binary);
    EXPECT_EQ(VariantEquals(c.b, c.a), c.binary);
    EXPECT_EQ(VariantEquals(c.a, c.b, true), c.text);
    EXPECT_EQ(c.a == c.b, c.binary);
  }
}

TEST_F(ConversionsTest, FormatDoubleGeneralHonoursTheDigitsAsked) {
  // 123456 reaches 10^4, so at 4 digits it takes the exponent form. 9.5 at 1 digit rounds to 10,
  // which reaches 10^1, so the digits are rounded before the form is chosen.
  EXPECT_EQ(FormatDoubleGeneral(123.456, 4, "."), "123.5");
  EXPECT_EQ(FormatDoubleGeneral(123456.0, 4, "."), "1.235E+05");
  EXPECT_EQ(FormatDoubleGeneral(9.5, 1, ","), "1E+01");
  EXPECT_EQ(FormatDoubleGeneral(0.5, 15, ","), "0,5");
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(-3.5), -4);
  // 4503599627370497 is 2^52 + 1, where doubles are spaced 1 apart. Adding 0.5 and taking the
  // floor would round to 4503599627370498, but RoundHalfEven must return a whole number unchanged.
  EXPECT_EQ(RoundHalfEven(4503599627370497.0), 4503599627370497.0);
}

// --- the platform's rules, each in en-US and in the German-style locale -------------------

double On(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
          int millisecond = 0) {
  // Builds a serial from calendar parts through JoinDate; the time parts default to midnight.
  return JoinDate({year, month, day, hour, minute, second, millisecond});
}

// A text and what it reads as in en-US and in the German-style locale; nullopt where it is
// no date there (type mismatch).
struct DateTextCase {
  const char* text;
  // nullopt means the text must throw 13 in that locale.
  std::optional<double> enUs;
  std::optional<double> de;
};

// Each text runs once in each locale. IsDate must agree with whether a value is expected, and
// CDate must either give that serial or throw 13. Out-of-range years that throw 6 do not belong in
// these tables.
void CheckDateTexts(const std::vector<DateTextCase>& cases) {
  for (const auto& c : cases) {
    for (const bool german : {false, true}) {
      // Declared inside the loop, so each pass gets its own ScopedLocale for the locale under
      // check.
      ScopedLocale scoped(german ? GermanStyleLocale() : EnUsLocale());
      const std::optional<double>& expected = german ? c.de : c.enUs;
      SCOPED_TRACE(std::string(german ? "de: " : "en-US: ") + c.text);
      Date result;
      const int32_t error = ErrorNumberOf([&] { result = CDate(Variant(c.text)); });
      EXPECT_EQ(IsDate(Variant(c.text)), expected.has_value());
      if (expected) {
        EXPECT_EQ(error, 0);
        EXPECT_EQ(result.serial, *expected);
      } else {
        EXPECT_EQ(error, kTypeMismatch);
      }
    }
  }
}

// Typed as nullopt_t, so either name converts to an empty optional<double> in any table.
const std::nullopt_t kNoDate = std::nullopt;
const std::nullopt_t kNoNumber = std::nullopt;

TEST(DateTextRules, ThePeriodSeparatesDatePartsOnlyWhereItIsTheDateSeparator) {
  // In en-US the period separates time parts: "4.5.6" is 04:05:06 and "10:20.5" has 5 seconds. In
  // the German-style locale it separates date parts, so "4.5.6" is 4 May 2006, and "2/3/1999 4.05"
  // has no time to read.
  CheckDateTexts({
      {"3.7", TimeFraction(3, 7, 0), kNoDate},
      {"0.25", TimeFraction(0, 25, 0), kNoDate},
      {"4.5.6", TimeFraction(4, 5, 6), On(2006, 5, 4)},
      {"03.02.1999", kNoDate, On(1999, 2, 3)},
      {"1.2.2024", kNoDate, On(2024, 2, 1)},
      {"10:20.5", TimeFraction(10, 20, 5), kNoDate},
      {"4.5 PM", TimeFraction(16, 5, 0), kNoDate},
      {"3.2.1999 4:05", kNoDate, On(1999, 2, 3, 4, 5)},
      {"2/3/1999 4.05", On(1999, 2, 3, 4, 5), kNoDate},
  });
}

TEST(DateTextRules, BlanksSeparateDatePartsAndDateAndTimeComeInEitherOrder) {
  // The parts of a date may be separated by any number of blanks. "2.3" is a time only in en-US,
  // so the German-style locale finds no date in "2.3 5 6 2007". A second date after the time, or
  // only two numbers, is no date in either locale.
  CheckDateTexts({
      {"5 6 2007", On(2007, 5, 6), On(2007, 6, 5)},
      {"5  6   2007", On(2007, 5, 6), On(2007, 6, 5)},
      {"2.3 5 6 2007", On(2007, 5, 6, 2, 3), kNoDate},
      {"5 6 2007 2.3", On(2007, 5, 6, 2, 3), kNoDate},
      {"2:03 5 6 2007", On(2007, 5, 6, 2, 3), On(2007, 6, 5, 2, 3)},
      {"2 PM 5/6/2007", On(2007, 5, 6, 14), On(2007, 6, 5, 14)},
      {"14:00 May 6, 2007", On(2007, 5, 6, 14), On(2007, 5, 6, 14)},
      {"6 May 2007 2:03:04", On(2007, 5, 6, 2, 3, 4), On(2007, 5, 6, 2, 3, 4)},
      {"5 6 2007 2:03 5 6 2007", kNoDate, kNoDate},
      {"5 6", kNoDate, kNoDate},
  });
}

TEST(DateTextRules, NumbersThatTheLocaleOrderCannotReadFallBackToDayMonthYearThenYearMonthDay) {
  // "32/1/5" cannot be read month-first or day-first, so it is year-month-day, and 32 gives 1932
  // by the two-digit rule. "0/5/14" works the same way with year 0 giving 2000.
  CheckDateTexts({
      // The locale's order reads them.
      {"2-3-1985", On(1985, 2, 3), On(1985, 3, 2)},
      {"12/31/99", On(1999, 12, 31), kNoDate},  // de: no month 31; year 2012, month 31: none
      // A first number that cannot be a month but can be a day: day-month-year.
      {"14-2-1985", On(1985, 2, 14), On(1985, 2, 14)},
      {"13/1/2024", On(2024, 1, 13), On(2024, 1, 13)},
      {"31/12/05", On(2005, 12, 31), On(2005, 12, 31)},
      // Anything else: year-month-day.
      {"0/5/14", On(2000, 5, 14), On(2000, 5, 14)},
      {"32/1/5", On(1932, 1, 5), On(1932, 1, 5)},
      {"99-12-31", On(1999, 12, 31), On(1999, 12, 31)},
      {"2-14-1985", On(1985, 2, 14), kNoDate},  // de: no month 14; year 2002, month 14: none
      // No order names a day.
      {"13/13/2000", kNoDate, kNoDate},
      {"2/30/2024", kNoDate, kNoDate},
      {"0/0/0", kNoDate, kNoDate},
  });
}

TEST(DateTextRules, AAndPMarkTheHalfOfTheDayAndHoursPastTwelveKeepTheirValue) {
  // The English "a" and "p" work in the German-style locale as well. "12:15 a" is 00:15 and "12:15
  // p" is 12:15. An hour past 12 ignores AM as well as PM, but hour 24 is no time, and "x" is no
  // designator.
  CheckDateTexts({
      {"11:30 p", TimeFraction(23, 30, 0), TimeFraction(23, 30, 0)},
      {"11:30 P", TimeFraction(23, 30, 0), TimeFraction(23, 30, 0)},
      {"11:30 a", TimeFraction(11, 30, 0), TimeFraction(11, 30, 0)},
      {"12:15 a", TimeFraction(0, 15, 0), TimeFraction(0, 15, 0)},
      {"12:15 p", TimeFraction(12, 15, 0), TimeFraction(12, 15, 0)},
      {"1p", TimeFraction(13, 0, 0), TimeFraction(13, 0, 0)},
      {"15:00 PM", TimeFraction(15, 0, 0), TimeFraction(15, 0, 0)},
      {"15:00 AM", TimeFraction(15, 0, 0), TimeFraction(15, 0, 0)},
      {"13 PM", TimeFraction(13, 0, 0), TimeFraction(13, 0, 0)},
      {"1/2/2024 11:30 p", On(2024, 1, 2, 23, 30), On(2024, 2, 1, 23, 30)},
      {"24:00 PM", kNoDate, kNoDate},
      {"11:30 x", kNoDate, kNoDate},
  });
}

TEST(DateTextRules, EveryUnicodeBlankSeparatesAsABlankDoes) {
  // Various Unicode space characters, including the line separator, separate date parts and
  // surround text as an ASCII blank does. A text that holds only such a blank is no date.
  CheckDateTexts({
      {"5\u00A06\u00A02007", On(2007, 5, 6), On(2007, 6, 5)},
      {"5\u30006\u30002007", On(2007, 5, 6), On(2007, 6, 5)},
      {"1/2/2024\u200310:20", On(2024, 1, 2, 10, 20), On(2024, 2, 1, 10, 20)},
      {"10:20\u202F1/2/2024", On(2024, 1, 2, 10, 20), On(2024, 2, 1, 10, 20)},
      {"1:05\u00A0PM", TimeFraction(13, 5, 0), TimeFraction(13, 5, 0)},
      {"\u3000\u00A01/2/2024\u2028", On(2024, 1, 2), On(2024, 2, 1)},
      {"Jan\u20092,\u00A02024", On(2024, 1, 2), On(2024, 1, 2)},
      {"\u00A0", kNoDate, kNoDate},
  });
}

TEST(DateTextRules, AFractionOfASecondBelongsToTheIsoTForm) {
  // These go through CDate, which uses SecondsFraction::kIsoTOnly. The "T" may be lower case and
  // the ISO date need not be zero-padded. A fraction after a blank-separated time, after a time
  // alone, after minutes without seconds, or a bare "." at the end is refused.
  CheckDateTexts({
      {"2024-01-02T03:04:05.678", On(2024, 1, 2, 3, 4, 5, 678), On(2024, 1, 2, 3, 4, 5, 678)},
      {"2024-01-02t03:04:05.5", On(2024, 1, 2, 3, 4, 5, 500), On(2024, 1, 2, 3, 4, 5, 500)},
      {" 2024-01-02T03:04:05.678 ", On(2024, 1, 2, 3, 4, 5, 678), On(2024, 1, 2, 3, 4, 5, 678)},
      {"2024-1-2T03:04:05.678", On(2024, 1, 2, 3, 4, 5, 678), On(2024, 1, 2, 3, 4, 5, 678)},
      {"2024-01-02T03:04:05", On(2024, 1, 2, 3, 4, 5), On(2024, 1, 2, 3, 4, 5)},
      {"2024-01-02 03:04:05", On(2024, 1, 2, 3, 4, 5), On(2024, 1, 2, 3, 4, 5)},
      {"2024-01-02 03:04:05.678", kNoDate, kNoDate},
      {"1/2/2024 03:04:05.678", kNoDate, kNoDate},
      {"03:04:05.678", kNoDate, kNoDate},
      {"03:04:05.678 2024-01-02", kNoDate, kNoDate},
      {"2024-01-02T03:04.678", kNoDate, kNoDate},
      {"2024-01-02T03:04:05.", kNoDate, kNoDate},
  });
}

TEST(ConversionRules, CBoolReadsTheDataFileForm) {
  for (const bool german : {false, true}) {
    ScopedLocale scoped(german ? GermanStyleLocale() : EnUsLocale());
    SCOPED_TRACE(german ? "de" : "en-US");
    // Surrounding blanks are allowed, but the hashes must enclose the word with nothing between
    // them and it. The form reads the same in both locales.
    for (const char* text : {"#TRUE#", "#true#", " #True# "}) EXPECT_TRUE(CBool(Variant(text)));
    for (const char* text : {"#FALSE#", "#false#", "\t#False#"}) EXPECT_FALSE(CBool(Variant(text)));
    for (const char* text : {"#TRUE", "TRUE#", "# TRUE#", "##TRUE##", "#YES#"})
      EXPECT_EQ(ErrorNumberOf([&] { CBool(Variant(text)); }), kTypeMismatch) << text;
    // The data-file form is a boolean's text, not a number's.
    EXPECT_EQ(ErrorNumberOf([] { CInt(Variant("#TRUE#")); }), kTypeMismatch);
  }
}

TEST(ConversionRules, CStrWritesSmallValuesPlainWhileTheirDigitsFitTheDecimalPlaces) {
  struct Case {
    Variant input;
    const char* enUs;
    const char* de;
  };
  // A double stays plain while its last significant digit lies within 15 places after the point.
  // 1e-15 and 1.5e-14 end at the 15th place and stay plain, but 1e-16 ends at the 16th and
  // 1.2345e-12 at the 16th too, so both take the exponent form. A Single allows 7 places:
  // 0.0000007f fits, while 1.5e-7f ends at the 8th place and 0.000012345f at the 9th.
  const Case cases[] = {
      {0.000007, "0.000007", "0,000007"},
      {0.000012345, "0.000012345", "0,000012345"},
      {-0.000012345, "-0.000012345", "-0,000012345"},
      {1e-15, "0.000000000000001", "0,000000000000001"},
      {1.5e-14, "0.000000000000015", "0,000000000000015"},
      {1e-16, "1E-16", "1E-16"},
      {1.2345e-12, "1.2345E-12", "1,2345E-12"},
      {1.0 / 3 * 1e-5, "3.33333333333333E-06", "3,33333333333333E-06"},
      {0.00012345678901234, "1.2345678901234E-04", "1,2345678901234E-04"},
      {-1e-300, "-1E-300", "-1E-300"},
      {float{0.0000007f}, "0.0000007", "0,0000007"},
      {float{0.00001f}, "0.00001", "0,00001"},
      {float{0.000015f}, "0.000015", "0,000015"},
      {float{1.5e-7f}, "1.5E-07", "1,5E-07"},
      {float{0.000012345f}, "1.2345E-05", "1,2345E-05"},
      // Large values keep their rule.
      {1e15, "1E+15", "1E+15"},
      {float{1e7f}, "1E+07", "1E+07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.enUs);
    {
      // The braces end the en-US ScopedLocale before the German-style one is made, so the two
      // never overlap.
      ScopedLocale scoped(EnUsLocale());
      EXPECT_EQ(CStr(c.input), c.enUs);
    }
    ScopedLocale scoped(GermanStyleLocale());
    EXPECT_EQ(CStr(c.input), c.de);
  }
  // The general number format keeps its exponent below 1E-04.
  EXPECT_EQ(FormatDoubleGeneral(0.000012345, 15, "."), "1.2345E-05");
}

// The number text forms the platform's parser takes (blanks, signs before or after, parentheses,
// currency symbol before or after, thousands separators, the decimal separator, exponents,
// "&H" and "&O"), read alike by every conversion that reads numbers.
TEST(ConversionRules, NumberTextFormsReadAlikeInEveryConversion) {
  struct Case {
    const char* text;
    std::optional<double> value;  // nullopt: type mismatch
  };
  // Thousands separators are not checked for group width: "1,2" reads as 12 and "1,234,5.5" as
  // 12345.5. "€" is not the en-US currency symbol, so "12€" is no number there.
  const std::vector<Case> enUs = {
      {" 12 ", 12},      {"\t12\r\n", 12},    {"+12", 12},          {"12+", 12},
      {"12-", -12},      {"(12)", -12},       {"$12", 12},          {"12$", 12},
      {"$ 12", 12},      {"-$12", -12},       {"($12)", -12},       {"1,234", 1234},
      {"1,2", 12},       {"1,234.5", 1234.5}, {"1.5E2", 150},       {"15e-1", 1.5},
      {"1.5E+2", 150},   {"&H1F", 31},        {"&h1f", 31},         {"&O17", 15},
      {"-&H1F", -31},    {"12 3", kNoNumber}, {"1.2.3", kNoNumber}, {"1,234,5.5", 12345.5},
      {"$", kNoNumber},  {"12-3", kNoNumber}, {"(12", kNoNumber},   {"(-12)", kNoNumber},
      {"1E", kNoNumber}, {"&H", kNoNumber},   {"&O9", kNoNumber},   {"12€", kNoNumber},
  };
  // In this locale "$" is no currency symbol, and "." groups thousands just as "," does in en-US.
  const std::vector<Case> de = {
      {" 12 ", 12},        {"12-", -12},        {"(12)", -12},
      {"12 €", 12},        {"12€", 12},         {"€12", 12},
      {"-12 €", -12},      {"(12 €)", -12},     {"1.234", 1234},
      {"1.234,5", 1234.5}, {"1,5E2", 150},      {"1,5e-1", 0.15},
      {"&H1F", 31},        {"&O17", 15},        {"1,2,3", kNoNumber},
      {"$12", kNoNumber},  {"12 3", kNoNumber}, {"1.234.5,5", 12345.5},
  };
  for (const bool german : {false, true}) {
    ScopedLocale scoped(german ? GermanStyleLocale() : EnUsLocale());
    for (const auto& c : german ? de : enUs) {
      SCOPED_TRACE(std::string(german ? "de: " : "en-US: ") + c.text);
      const Variant text(c.text);
      // IsNumeric must succeed exactly where a value is expected.
      EXPECT_EQ(IsNumeric(text), c.value.has_value());
      if (!c.value) {
        // Every numeric conversion except CByte must throw 13 for text that is no number.
        for (const auto& convert : std::vector<std::function<void()>>{
                 [&] { CInt(text); }, [&] { CLng(text); }, [&] { CSng(text); }, [&] { CDbl(text); },
                 [&] { CCur(text); }})
          EXPECT_EQ(ErrorNumberOf(convert), kTypeMismatch);
        continue;
      }
      EXPECT_EQ(CDbl(text), *c.value);
      EXPECT_EQ(CSng(text), static_cast<float>(*c.value));
      // None of these values has a half at the fifth decimal, so llround's half-away rounding
      // gives the same count as Currency's half-to-even rounding.
      EXPECT_EQ(CCur(text), Currency(std::llround(*c.value * 10000)));
      // RoundHalfEven gives the expected integer: 1234.5 becomes 1234 and 12345.5 becomes 12346.
      // Every result fits in 16 bits.
      EXPECT_EQ(CLng(text), static_cast<int32_t>(RoundHalfEven(*c.value)));
      EXPECT_EQ(CInt(text), static_cast<int16_t>(RoundHalfEven(*c.value)));
    }
  }
}

// Text that reads as a number but lies beyond the double range is no number: IsNumeric keeps
// its promise that CDbl succeeds, in every locale.
TEST(ConversionRules, NumberTextBeyondTheDoubleRangeIsNotNumeric) {
  for (const bool german : {false, true}) {
    ScopedLocale scoped(german ? GermanStyleLocale() : EnUsLocale());
    // The trailing carriage return is a blank, so "60e460\r" fails only on its size. Hexadecimal
    // text wider than the 32-bit pattern is refused the same way, with 6 from CDbl and false from
    // IsNumeric.
    for (const char* text : {"1E400", "-1E400", "60e460\r", "&H1FFFFFFFF", "-&HFFFFFFFFF"}) {
      SCOPED_TRACE(std::string(german ? "de: " : "en-US: ") + text);
      EXPECT_FALSE(IsNumeric(Variant(text)));
      EXPECT_EQ(ErrorNumberOf([&] { CDbl(Variant(text)); }), kOverflow);
    }
    EXPECT_TRUE(IsNumeric(Variant("1E300")));
    EXPECT_TRUE(IsNumeric(Variant("1E-400")));  // underflows to 0, as CDbl reads it
  }
}

}  // namespace
}  // namespace cvkit
