/*
 * Tests DateTimeValue with table-driven cases run under an en-US locale. They check how Init reads
 * each part, what DateValue, TimeValue and Value return, which inputs Init refuses and with what
 * error text, and how Equals treats other values, plain dates and other variants. They also check
 * that WithoutSeconds and DateOnly leave the original untouched. Small helpers build inputs (On,
 * At, Joined) and reduce every result to an optional serial, so Null and Date results can be
 * compared with a single EXPECT_EQ.
 */
#include "cvkit/workstation/date_time_value.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_functions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/locale.h"
#include "cvkit/automation/object.h"
#include "cvkit/workstation/materialized_path.h"

namespace cvkit {
namespace {

// Inits straight away, so a case whose inputs Init refuses throws out of the test rather than
// yielding a half-set value.
std::shared_ptr<DateTimeValue> Make(const Variant& d, const Variant& t) {
  auto value = std::make_shared<DateTimeValue>();
  value->Init(d, t);
  return value;
}

// A day at midnight, the form Init keeps for the date part.
Variant On(int year, int month, int day) { return Variant(DateSerial(year, month, day)); }

// A time of day on the zero date, the form Init keeps for the time part; milliseconds default to
// 0, so At(10, 20, 30) has none.
Variant At(int hour, int minute, int second, int millisecond = 0) {
  return Variant(Date(TimeFraction(hour, minute, second, millisecond)));
}

// Builds the expected combined value from civil parts with the same JoinDate that Value uses,
// which avoids adding serials (see the case before the zero date).
Variant Joined(const DateParts& parts) { return Variant(Date(JoinDate(parts))); }

// Null, or the Date the variant holds (held as a Date, not converted from something else).
std::optional<double> SerialOf(const Variant& value) {
  // Null maps to nullopt. Any other result must be held as a Date: EXPECT_EQ records a failure
  // otherwise, and the nullopt that GetIf's miss then returns also makes the caller's comparison
  // fail.
  if (value.IsNull()) return std::nullopt;
  EXPECT_EQ(value.VarType(), vbDate);
  const Date* date = value.GetIf<Date>();
  return date ? std::optional<double>(date->serial) : std::nullopt;
}

// The locale fixes how date text is read and shown. "3/1/2020" is read month-first as 1 March, and
// refused Dates appear in error descriptions as "3/1/2020 10:20:00 AM".
class DateTimeValueTest : public ::testing::Test {
 protected:
  ScopedLocale locale_{EnUsLocale()};
};

// Each case gives Init's inputs and the serials expected from all three accessors. The "zero date"
// case shows that a time on 30 December 1899 combines to a serial equal to the bare time.
TEST_F(DateTimeValueTest, CombinesWhicheverPartsAreSet) {
  struct Case {
    std::string name;
    Variant d;
    Variant t;
    Variant dateValue;
    Variant timeValue;
    Variant value;
  };
  const Variant null = Variant::Null();
  const std::vector<Case> cases = {
      {"neither", null, null, null, null, null},
      {"date only", On(2020, 3, 1), null, On(2020, 3, 1), null, On(2020, 3, 1)},
      {"time only", null, At(10, 20, 30), null, At(10, 20, 30), At(10, 20, 30)},
      {"both", On(2020, 3, 1), At(10, 20, 30), On(2020, 3, 1), At(10, 20, 30),
       Joined({2020, 3, 1, 10, 20, 30, 0})},
      {"date and time texts", Variant("3/1/2020"), Variant("10:20 PM"), On(2020, 3, 1),
       At(22, 20, 0), Joined({2020, 3, 1, 22, 20, 0, 0})},
      {"milliseconds", On(2020, 3, 1), At(10, 20, 30, 125), On(2020, 3, 1), At(10, 20, 30, 125),
       Joined({2020, 3, 1, 10, 20, 30, 125})},
      {"zero date", On(1899, 12, 30), At(6, 0, 0), On(1899, 12, 30), At(6, 0, 0), At(6, 0, 0)},
      // Before 30 December 1899 a serial counts its time away from zero, so the parts cannot
      // simply be added: -1 + 0.25 would read as 30 December 18:00.
      {"before the zero date", On(1899, 12, 29), At(6, 0, 0), On(1899, 12, 29), At(6, 0, 0),
       Joined({1899, 12, 29, 6, 0, 0, 0})},
      {"earliest date", On(100, 1, 1), At(23, 59, 59), On(100, 1, 1), At(23, 59, 59),
       Joined({100, 1, 1, 23, 59, 59, 0})},
      {"last date", On(9999, 12, 31), At(23, 59, 59, 999), On(9999, 12, 31), At(23, 59, 59, 999),
       Joined({9999, 12, 31, 23, 59, 59, 999})},
      // A time written with a negative serial reads as the same time of day on the zero date.
      {"negative time serial", null, Variant(Date(-0.25)), null, At(6, 0, 0), At(6, 0, 0)},
  };
  // Every accessor is checked for every case, so a part leaking into the wrong accessor is caught
  // even when Value is right.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto value = Make(c.d, c.t);
    EXPECT_EQ(SerialOf(value->DateValue()), SerialOf(c.dateValue));
    EXPECT_EQ(SerialOf(value->TimeValue()), SerialOf(c.timeValue));
    EXPECT_EQ(SerialOf(value->Value()), SerialOf(c.value));
  }
}

// Reads the day and hour back through Day and Hour instead of comparing with Joined. A serial
// check alone would still pass if JoinDate and Value were wrong in the same way.
TEST_F(DateTimeValueTest, AValueBeforeTheZeroDateKeepsItsDayAndTime) {
  const Variant value = Make(On(1899, 12, 29), At(6, 0, 0))->Value();
  EXPECT_EQ(Day(CDate(value)), 29);
  EXPECT_EQ(Hour(CDate(value)), 6);
}

// The descriptions show how each refused value is rendered. A Date with milliseconds prints as its
// bare date. An Empty prints as nothing. An object has no text, so only its type name shows. Of
// two wrong inputs, only d is named, because d is checked first.
TEST_F(DateTimeValueTest, InitRefusesADateWithATimeOrATimeWithADate) {
  struct Case {
    std::string name;
    Variant d;
    Variant t;
    std::string description;
  };
  const Variant null = Variant::Null();
  const std::string dRule = "d parameter must be Null or contain a date with no time (got '";
  const std::string tRule = "t parameter must be Null or contain a time with no date (got '";
  const std::vector<Case> cases = {
      {"date with a time", Joined({2020, 3, 1, 10, 20, 0, 0}), null,
       dRule + "3/1/2020 10:20:00 AM' [Date])"},
      {"date text with a time", Variant("3/1/2020 10:20"), null,
       dRule + "3/1/2020 10:20' [String])"},
      {"date with milliseconds", Joined({2020, 3, 1, 0, 0, 0, 400}), null,
       dRule + "3/1/2020' [Date])"},
      {"number", Variant(43891.0), null, dRule + "43891' [Double])"},
      {"empty", Variant(), null, dRule + "' [Empty])"},
      {"text", Variant("soon"), null, dRule + "soon' [String])"},
      {"object", Variant(std::make_shared<MaterializedPath>()), null,
       dRule + "' [MaterializedPath])"},
      {"time with a date", null, On(2020, 3, 1), tRule + "3/1/2020' [Date])"},
      {"time on the next day", null, Variant(Date(1.5)), tRule + "12/31/1899 12:00:00 PM' [Date])"},
      {"time as a number", null, Variant(int16_t{1}), tRule + "1' [Integer])"},
      {"both wrong: the date is named", Variant("x"), Variant("y"), dRule + "x' [String])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fully set value is built before each attempt, so the check after the catch can show that a
    // refused Init changed neither part.
    const auto value = Make(On(2001, 2, 3), At(4, 5, 6));
    try {
      value->Init(c.d, c.t);
      // Reached only if Init returned without throwing.
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), 5);
      EXPECT_EQ(e.Source(), "DateTimeValue.Init");
      EXPECT_EQ(e.Description(), c.description);
    }
    // A refused Init leaves the value as it was.
    EXPECT_EQ(SerialOf(value->Value()), SerialOf(Joined({2001, 2, 3, 4, 5, 6, 0})));
  }
}

// DateTimeValue arguments compare part by part, so a date-only value differs from one that also
// has a time on that day. Plain dates and date text compare against Value. Empty, a number,
// another object and Nothing are never equal; only Null matches a value with neither part.
TEST_F(DateTimeValueTest, EqualsComparesPartsOrTheCombinedValue) {
  struct Case {
    std::string name;
    std::shared_ptr<DateTimeValue> value;
    Variant other;
    bool equal;
  };
  const Variant null = Variant::Null();
  const auto dateOnly = Make(On(2020, 3, 1), null);
  const auto both = Make(On(2020, 3, 1), At(10, 20, 0));
  const auto neither = Make(null, null);
  const auto timeOnly = Make(null, At(10, 20, 0));
  const std::vector<Case> cases = {
      {"same date part", dateOnly, Variant(Make(On(2020, 3, 1), null)), true},
      {"same parts", both, Variant(Make(On(2020, 3, 1), At(10, 20, 0))), true},
      {"both empty", neither, Variant(Make(null, null)), true},
      {"itself", both, Variant(both), true},
      {"time part missing", dateOnly, Variant(both), false},
      {"other time", both, Variant(Make(On(2020, 3, 1), At(10, 21, 0))), false},
      {"other date", both, Variant(Make(On(2020, 3, 2), At(10, 20, 0))), false},
      {"time only against date only", timeOnly, Variant(dateOnly), false},
      {"plain date", dateOnly, On(2020, 3, 1), true},
      {"date text", dateOnly, Variant("3/1/2020"), true},
      {"other plain date", dateOnly, On(2020, 3, 2), false},
      {"plain date and time", both, Joined({2020, 3, 1, 10, 20, 0, 0}), true},
      {"plain time", timeOnly, At(10, 20, 0), true},
      {"date against null", dateOnly, null, false},
      {"empty against null", neither, null, true},
      {"empty against a date", neither, On(2020, 3, 1), false},
      {"empty against empty", neither, Variant(), false},
      {"number", dateOnly, Variant(43891.0), false},
      {"other object", dateOnly, Variant(std::make_shared<MaterializedPath>()), false},
      {"nothing", neither, Variant::Nothing(), false},
  };
  // The same shared values are reused across cases, so Equals must not change them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value->Equals(c.other), c.equal);
  }
}

// The last case holds no time, so the date part must still carry over and the time part must stay
// Null.
TEST_F(DateTimeValueTest, WithoutSecondsCutsTheTimeToTheMinute) {
  struct Case {
    std::string name;
    Variant t;
    Variant expected;
  };
  const std::vector<Case> cases = {
      {"seconds and milliseconds", At(10, 20, 30, 125), At(10, 20, 0)},
      {"already whole minutes", At(10, 20, 0), At(10, 20, 0)},
      // Cut, not rounded: the last second of the day must not become midnight.
      {"last moment of the day", At(23, 59, 59, 700), At(23, 59, 0)},
      {"no time", Variant::Null(), Variant::Null()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto original = Make(On(2020, 3, 1), c.t);
    // EXPECT_NE compares the pointers, so it proves that WithoutSeconds returns a new object. The
    // last check proves that the original kept its seconds.
    const auto cut = original->WithoutSeconds();
    EXPECT_NE(cut, original);
    EXPECT_EQ(SerialOf(cut->DateValue()), SerialOf(On(2020, 3, 1)));
    EXPECT_EQ(SerialOf(cut->TimeValue()), SerialOf(c.expected));
    EXPECT_EQ(SerialOf(original->TimeValue()), SerialOf(c.t));
  }
  // With neither part set, the cut value is still Null.
  EXPECT_TRUE(Make(Variant::Null(), Variant::Null())->WithoutSeconds()->Value().IsNull());
}

TEST_F(DateTimeValueTest, DateOnlyDropsTheTimePart) {
  const auto original = Make(On(2020, 3, 1), At(10, 20, 30));
  const auto dateOnly = original->DateOnly();
  EXPECT_EQ(SerialOf(dateOnly->Value()), SerialOf(On(2020, 3, 1)));
  EXPECT_TRUE(dateOnly->TimeValue().IsNull());
  EXPECT_EQ(SerialOf(original->TimeValue()), SerialOf(At(10, 20, 30)));
  // A time-only value has no date part to keep, so DateOnly leaves neither part and Value is Null.
  EXPECT_TRUE(Make(Variant::Null(), At(1, 2, 3))->DateOnly()->Value().IsNull());
}

// Unlike MaterializedPath, the class is not registered under a name, so it is obtained only
// through construction in code; a default-built one has neither part.
TEST_F(DateTimeValueTest, OnlyLibraryCodeCreatesIt) {
  EXPECT_FALSE(IsClassRegistered("CVKit.DateTimeValue"));
  EXPECT_TRUE(std::make_shared<DateTimeValue>()->Value().IsNull());
}

}  // namespace
}  // namespace cvkit
