/*
 * Tests the four date column layers, each built by its registered name, against a fixed "today".
 * The cases cover what each layer reads back, the range and future-date refusals, required and
 * unvalidated columns, failures while checking, the order in which text is read, listener
 * notifications, millisecond round trips, the separate date and time parts, display formats and
 * the date-of-birth rule. Every test gets a fresh fixture, so the clock and recorder below start
 * over each time. Refused values are checked to leave the column Null, clean and unannounced.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/columns/cv_column_change_listener.h"
#include "cvkit/columns/cv_date.h"
#include "cvkit/columns/cv_timestamp.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/external/text_formatter.h"
#include "cvkit/testing/fixed_clock.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/testing/stub_text_formatter.h"
#include "cvkit/workstation/date_time_value.h"

namespace cvkit {
namespace {

using Strings = std::vector<std::string>;

// Parts left out of the brace list are zero, so At({2024, 5, 2}) is midnight on 2 May 2024.
Variant At(const DateParts& parts) { return Variant(Date(JoinDate(parts))); }

// A value as the tests compare it: Null, or the civil parts to the millisecond.
std::string Show(const Variant& v) {
  if (v.IsNull()) return "Null";
  // Objects show only their type name, and non-dates show type and text. A String input therefore
  // reads "String 2024-03-05 10:20:00", unlike a Date with the same moment.
  if (v.IsObject()) return TypeName(v);
  if (v.VarType() != vbDate) return TypeName(v) + " " + CStr(v);
  const DateParts p = SplitDate(CDate(v).serial);
  // "yyyy-mm-dd hh:mm:ss.mmm" takes 23 characters plus the terminator, well inside 40.
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.year, p.month, p.day,
                p.hour, p.minute, p.second, p.millisecond);
  return text;
}

// Records each notification as text, in order, so tests can compare both which calls came and what
// values they carried.
class Recorder : public cvColumnChangeListener {
 public:
  std::vector<std::string> calls;
  void ColumnChanging(const std::shared_ptr<cvColumn>&, const Variant& newValue) override {
    calls.push_back("changing " + Show(newValue));
  }
  void ColumnChanged(const std::shared_ptr<cvColumn>&, const Variant& oldValue,
                     const Variant& newValue) override {
    calls.push_back("changed " + Show(oldValue) + "->" + Show(newValue));
  }
};

std::shared_ptr<cvColumn> Create(const std::string& className) {
  // Gives null when the name is not registered or the object is no cvColumn, which the registry
  // test asserts against.
  return std::dynamic_pointer_cast<cvColumn>(CreateObject("CVKit." + className));
}

std::shared_ptr<cvMoment> MomentOf(const std::shared_ptr<cvColumn>& column) {
  // Null for a column that does not implement the date and time part interface.
  return std::dynamic_pointer_cast<cvMoment>(column);
}

// Listed from the innermost layer outward; tests loop over all four.
const Strings kDateClasses = {"cvTimestamp", "cvDate", "cvDateOnly", "cvDateDOB"};

// "Today" is 1 May 2024, 10:20:30.125.
class DateColumnTest : public LibraryTest {
 protected:
  // Every future-date check in these tests compares against this moment; the range test moves it
  // later with Set.
  std::shared_ptr<FixedClock> clock =
      std::make_shared<FixedClock>(DateParts{2024, 5, 1, 10, 20, 30, 125});
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

 private:
  // Kept private so the clock stays installed for exactly the fixture's lifetime.
  ScopedComponent<Clock> clockScope_{clock};
};

// What a column reads back after one assignment.
struct Reading {
  std::string className;
  Variant input;
  std::string value;
  std::string dateValue;
  std::string timeValue;
};

// Each case makes a fresh column, makes one assignment and reads Value, DateValue and TimeValue.
// The serial 45356.5 is 5 March 2024 at noon. cvDate drops seconds (10:20:30 reads 10:20:00),
// cvDateOnly drops the time part altogether, and a time alone given to cvDateOnly leaves nothing.
TEST_F(DateColumnTest, EachLayerReadsBackWhatItKeeps) {
  const Variant stamp = At({2024, 3, 5, 10, 20, 30, 125});
  const Variant time = At({1899, 12, 30, 10, 20, 30, 0});
  const std::vector<Reading> cases = {
      {"cvTimestamp", Variant("2024-03-05T10:20:30"), "2024-03-05 10:20:30.000",
       "2024-03-05 00:00:00.000", "1899-12-30 10:20:30.000"},
      {"cvTimestamp", Variant("2024-03-05T10:20:30.125"), "2024-03-05 10:20:30.125",
       "2024-03-05 00:00:00.000", "1899-12-30 10:20:30.125"},
      {"cvTimestamp", stamp, "2024-03-05 10:20:30.125", "2024-03-05 00:00:00.000",
       "1899-12-30 10:20:30.125"},
      {"cvTimestamp", Variant("3/5/2024 10:20:30 PM"), "2024-03-05 22:20:30.000",
       "2024-03-05 00:00:00.000", "1899-12-30 22:20:30.000"},
      {"cvTimestamp", Variant("2024-03-05 10:20:30.250"), "2024-03-05 10:20:30.250",
       "2024-03-05 00:00:00.000", "1899-12-30 10:20:30.250"},
      {"cvTimestamp", Variant(45356.5), "2024-03-05 12:00:00.000", "2024-03-05 00:00:00.000",
       "1899-12-30 12:00:00.000"},
      // A whole value fills both parts: midnight is a time, the zero date a date.
      {"cvTimestamp", Variant("March 5, 2024"), "2024-03-05 00:00:00.000",
       "2024-03-05 00:00:00.000", "1899-12-30 00:00:00.000"},
      {"cvTimestamp", time, "1899-12-30 10:20:30.000", "1899-12-30 00:00:00.000",
       "1899-12-30 10:20:30.000"},
      {"cvTimestamp", Variant("   "), "Null", "Null", "Null"},
      {"cvTimestamp", Variant(), "Null", "Null", "Null"},
      {"cvDate", stamp, "2024-03-05 10:20:00.000", "2024-03-05 00:00:00.000",
       "1899-12-30 10:20:00.000"},
      {"cvDate", Variant("2024-03-05T10:20:30"), "2024-03-05 10:20:00.000",
       "2024-03-05 00:00:00.000", "1899-12-30 10:20:00.000"},
      {"cvDateOnly", At({2024, 3, 5, 10, 20}), "2024-03-05 00:00:00.000", "2024-03-05 00:00:00.000",
       "Null"},
      {"cvDateOnly", Variant("2024-03-05T10:20:30"), "2024-03-05 00:00:00.000",
       "2024-03-05 00:00:00.000", "Null"},
      {"cvDateOnly", time, "Null", "Null", "Null"},
      {"cvDateDOB", At({1980, 7, 4, 23, 59}), "1980-07-04 00:00:00.000", "1980-07-04 00:00:00.000",
       "Null"},
  };
  // ASSERT_NO_THROW returns from the whole test body, so one throwing case stops all later cases.
  for (const Reading& c : cases) {
    SCOPED_TRACE(c.className + " given " + Show(c.input));
    auto column = Create(c.className);
    column->Initialize("ArrestDate");
    ASSERT_NO_THROW(column->SetValue(c.input));
    EXPECT_EQ(Show(column->Value()), c.value);
    EXPECT_EQ(Show(MomentOf(column)->DateValue()), c.dateValue);
    EXPECT_EQ(Show(MomentOf(column)->TimeValue()), c.timeValue);
  }
}

// One assignment to a column with the fixed clock: accepted, or refused with
// cvInvalidDateValue.
struct RangeCase {
  std::string className;
  std::string name;
  Variant input;
  bool accepted;
  bool allowFuture = true;  // set on all but cvDateDOB
};

// lateToday (1 May 23:59:59.999) is accepted where tomorrow's midnight is refused, so "future" is
// judged by calendar day. Likewise 1 January 2100 at 23:59 passes and 2 January fails. The lower
// bound is 31 December 1899, so 29 December at noon fails. It moves to 1 January 1850 only when
// the name contains "DOB" in that exact case. Impossible dates such as 30 February and non-date
// objects are refused as well.
TEST_F(DateColumnTest, RangeAndFutureByCalendarDay) {
  const Variant tomorrow = At({2024, 5, 2});
  const Variant lateToday = At({2024, 5, 1, 23, 59, 59, 999});
  const Variant lastDay = At({2100, 1, 1, 23, 59});
  const Variant pastLastDay = At({2100, 1, 2});
  std::vector<RangeCase> cases = {
      {"cvDateDOB", "BirthDOB", tomorrow, false},
      {"cvDateDOB", "BirthDOB", lateToday, true},
      {"cvDateDOB", "BirthDOB", Variant("5/2/2024"), false},
      {"cvDate", "ArrestDate", tomorrow, false, false},
      {"cvDate", "ArrestDate", lateToday, true, false},
      {"cvTimestamp", "ArrestDate", tomorrow, false, false},
      {"cvTimestamp", "ArrestDate", tomorrow, true},
      {"cvDateOnly", "ArrestDate", tomorrow, true},
      // The earliest day depends on the name alone, and "DOB" must be written so.
      {"cvDateDOB", "BirthDOB", At({1850, 1, 1}), true},
      {"cvDateDOB", "BirthDOB", At({1849, 12, 31, 23, 59}), false},
      {"cvTimestamp", "DOB", At({1850, 1, 1}), true},
      {"cvDateDOB", "BirthDate", At({1850, 1, 1}), false},
      {"cvDateDOB", "BirthDob", At({1850, 1, 1}), false},
      {"cvTimestamp", "ArrestDate", At({1899, 12, 29, 12}), false},
      {"cvTimestamp", "ArrestDate", At({1899, 12, 31}), true},
      {"cvTimestamp", "ArrestDate", At({1899, 12, 30, 8, 15}), true},  // a time alone
      {"cvTimestamp", "ArrestDate", Variant("8:15 PM"), true},
      {"cvTimestamp", "ArrestDate", Variant("not a date"), false},
      {"cvTimestamp", "ArrestDate", Variant("2024-02-30T10:00:00"), false},
      {"cvTimestamp", "ArrestDate", Variant(std::make_shared<cvColumnChangeListener>()), false},
  };
  // lastDay lies in the future relative to 1 May 2024, and a date of birth never allows the
  // future, so cvDateDOB alone refuses it here.
  for (const std::string& className : kDateClasses) {
    // A date of birth reaches the last day only on that day (below).
    cases.push_back({className, "ArrestDate", lastDay, className != "cvDateDOB"});
    cases.push_back({className, "ArrestDate", pastLastDay, false});
  }
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.className + " " + c.name + " given " + Show(c.input));
    auto column = Create(c.className);
    column->Initialize(c.name, false, false, 0, 0, "", "", "Event date");
    // cvDateDOB is skipped because setting the flag throws there; its future check is always on.
    if (c.className != "cvDateDOB") MomentOf(column)->SetAllowFutureDate(c.allowFuture);
    column->SetChangeListener(recorder);
    // Cleared after attaching, so a refused case can assert that no notification at all was sent.
    recorder->calls.clear();
    if (c.accepted) {
      EXPECT_NO_THROW(column->SetValue(c.input));
      // An accepted value marks the column dirty even when it is the first one stored.
      EXPECT_TRUE(column->IsDirty());
      continue;
    }
    try {
      column->SetValue(c.input);
      ADD_FAILURE() << "accepted, reads " << Show(column->Value());
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), cvInvalidDateValue);
      EXPECT_EQ(e.Source(), "cvTimestamp");
      EXPECT_EQ(e.Description(), MessageText(cvInvalidDateValue) + "Event date");
    }
    // A refusal happens before ColumnChanging, leaving the old Null, a clean column and no
    // recorded calls.
    EXPECT_TRUE(column->Value().IsNull());
    EXPECT_FALSE(column->IsDirty());
    EXPECT_TRUE(recorder->calls.empty());
  }
  EXPECT_TRUE(errorLog->Entries().empty());  // refusals are not logged

  // With today at 1 January 2100 08:00, the last allowed day is also today, so the date of birth
  // takes 23:59 that day and still refuses 2 January.
  clock->Set(Date(JoinDate({2100, 1, 1, 8})));
  auto born = std::make_shared<cvDateDOB>();
  born->Initialize("BirthDOB");
  EXPECT_NO_THROW(born->SetValue(lastDay));
  EXPECT_THROW(born->SetValue(pastLastDay), Error);
}

// Blank text counts as no value, so a required column throws cvValueRequired, with the catalogue
// text followed by the column description. Every layer reports the source "cvTimestamp".
TEST_F(DateColumnTest, RequiredColumnRefusesNoValueAndDisabledValidationAcceptsAnyDate) {
  for (const std::string& className : kDateClasses) {
    SCOPED_TRACE(className);
    auto column = Create(className);
    column->Initialize("ArrestDate", false, true, 0, 0, "", "", "Arrest date");
    try {
      column->SetValue(Variant("  "));
      ADD_FAILURE();
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), cvValueRequired);
      EXPECT_EQ(e.Source(), "cvTimestamp");
      EXPECT_EQ(e.Description(), MessageText(cvValueRequired) + "Arrest date");
    }
    // Disabling validation lets 2200 through the range check, but text that cannot become a date
    // still throws kTypeMismatch.
    column->SetDisableValidation(true);
    column->SetValue(At({2200, 1, 1}));
    EXPECT_EQ(Show(column->Value()), "2200-01-01 00:00:00.000");
    // A text that is no date still cannot be stored.
    try {
      column->SetValue(Variant("not a date"));
      ADD_FAILURE();
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), kTypeMismatch);
      EXPECT_EQ(e.Source(), "cvTimestamp");
    }
  }
}

// A failure other than a value that is no date is logged once and refuses the value.
TEST_F(DateColumnTest, UnexpectedFailureWhileCheckingIsLoggedAndRefused) {
  auto formatter = std::make_shared<StubTextFormatter>();
  // The stub replaces the TextFormatter component for this test, so the column's first text lookup
  // reaches it.
  ScopedComponent<TextFormatter> useFormatter(formatter);
  auto column = std::make_shared<cvTimestamp>();
  column->Initialize("ArrestDate", false, false, 0, 0, "", "", "Arrest date");
  // The formatter's own error is not passed on: the value is refused as cvInvalidDateValue and one
  // log entry records the formatter's message.
  formatter->FailWith(Error(3, "TextFormatter", "Component gone"));
  try {
    column->SetValue(Variant("2024-03-05T10:20:30"));
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvInvalidDateValue);
    EXPECT_EQ(e.Source(), "cvTimestamp");
  }
  const auto entries = errorLog->Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].source, "cvKit: cvTimestamp");
  EXPECT_EQ(entries[0].procedure, "IsValid Date Validation Line = 4 >> Component gone");
  EXPECT_TRUE(column->Value().IsNull());
}

TEST_F(DateColumnTest, DatesAreReadThroughTheTextFormatterFirst) {
  auto formatter = std::make_shared<StubTextFormatter>();
  // Text the stub knows, "next payday", is answered before any standard conversion and keeps its
  // 17:00 time.
  formatter->AddDate("next payday", Date(JoinDate({2024, 5, 15, 17, 0, 0, 0})));
  ScopedComponent<TextFormatter> useFormatter(formatter);
  auto column = std::make_shared<cvTimestamp>();
  column->Initialize("PayDate");
  column->SetValue(Variant("next payday"));
  EXPECT_EQ(Show(column->Value()), "2024-05-15 17:00:00.000");
  // Checks that the last request to the formatter did not ask for a date alone.
  EXPECT_FALSE(formatter->LastDateOnly());
  // What the formatter does not know goes through the standard conversion.
  column->SetValue(Variant("5/16/2024"));
  EXPECT_EQ(Show(column->Value()), "2024-05-16 00:00:00.000");
  // ISO text keeps its milliseconds though its "T" becomes a blank on the way.
  column->SetValue(Variant("2024-05-17T10:20:30.125"));
  EXPECT_EQ(Show(column->Value()), "2024-05-17 10:20:30.125");
}

// cvDate keeps minutes only, so 10:20:45 equals the held 10:20. Assigning it again fires
// ColumnChanging alone and leaves the column clean. ColumnChanging receives the raw input, which
// is why the text assignment records "String ...".
TEST_F(DateColumnTest, TheSameMomentAgainOnlyAsks) {
  auto column = std::make_shared<cvDate>();
  column->Initialize("ArrestDate");
  column->SetValue(At({2024, 3, 5, 10, 20}));
  column->SetIsDirty(false);
  column->SetChangeListener(recorder);
  column->SetValue(At({2024, 3, 5, 10, 20, 45}));  // the same minute
  column->SetValue(Variant("2024-03-05T10:20:00"));
  EXPECT_EQ(recorder->calls,
            (Strings{"changing 2024-03-05 10:20:00.000", "changing String 2024-03-05 10:20:00"}));
  EXPECT_FALSE(column->IsDirty());

  // The first Null fires changing and changed (calls 2 and 3). The second equals the held Null and
  // adds only changing, for 5 calls in all.
  column->SetValue(Variant::Null());
  column->SetValue(Variant::Null());
  EXPECT_EQ(recorder->calls.size(), 5u);
  EXPECT_EQ(recorder->calls[3], "changed 2024-03-05 10:20:00.000->Null");
  EXPECT_EQ(recorder->calls[4], "changing Null");
}

// Stamps carry milliseconds from the clock through their text and back, so a stamp read
// from a row compares equal with the one written.
TEST_F(DateColumnTest, MillisecondsSurviveTheRoundTrip) {
  auto written = std::make_shared<cvTimestamp>();
  written->Initialize("LastUpdated");
  // The clock's .125 seconds must survive both the configuration service's date text and ISO text.
  written->SetValue(Variant(clock->Now()));
  EXPECT_EQ(Show(written->Value()), "2024-05-01 10:20:30.125");

  const Date stamp = CDate(written->Value());
  for (const std::string& text :
       {InMemoryConfigurationService::DateText(stamp), std::string("2024-05-01T10:20:30.125")}) {
    SCOPED_TRACE(text);
    auto read = std::make_shared<cvTimestamp>();
    read->Initialize("LastUpdated");
    read->SetValue(Variant(text));
    EXPECT_EQ(CDate(read->Value()), stamp);
    // Moment()->Equals compares the held parts with the plain Date, beyond the Value comparison.
    EXPECT_TRUE(read->Moment()->Equals(Variant(stamp)));
  }

  // Another date column hands over its parts as they are.
  auto copy = std::make_shared<cvTimestamp>();
  // The source here is a column, not a Date. The copy is never initialised and still takes the
  // parts.
  copy->SetValue(Variant(written));
  EXPECT_EQ(CDate(copy->Value()), stamp);
}

// An uninitialised cvDateOnly holds nothing, so handing it over clears an optional column without
// logging. Once the column is required, the same hand-over throws cvValueRequired and the earlier
// date stays.
TEST_F(DateColumnTest, AnotherColumnsEmptyMomentClearsTheValue) {
  auto empty = std::make_shared<cvDateOnly>();
  auto column = std::make_shared<cvTimestamp>();
  column->Initialize("ArrestDate", false, false, 0, 0, "", "", "Arrest date");
  column->SetValue(At({2024, 3, 5}));
  column->SetValue(Variant(empty));
  EXPECT_TRUE(column->Value().IsNull());
  EXPECT_TRUE(errorLog->Entries().empty());

  column->SetValue(At({2024, 3, 5}));
  column->SetIsRequired(true);
  try {
    column->SetValue(Variant(empty));
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvValueRequired);
  }
  EXPECT_EQ(Show(column->Value()), "2024-03-05 00:00:00.000");
}

TEST_F(DateColumnTest, DatePartAndTimePartAreSetApart) {
  auto column = std::make_shared<cvTimestamp>();
  column->Initialize("ArrestDate");
  column->SetValue(At({2024, 3, 5, 10, 20, 30}));
  // Setting the date part keeps the time part, giving 1 April at 10:20:30. Clearing the time part
  // then leaves midnight.
  column->SetDateValue(At({2024, 4, 1}));
  EXPECT_EQ(Show(column->Value()), "2024-04-01 10:20:30.000");
  column->SetTimeValue(Variant::Null());
  EXPECT_EQ(Show(column->Value()), "2024-04-01 00:00:00.000");

  struct Case {
    bool datePart;
    Variant value;
  };
  // 8:00 on 1 April has both a date and a time of day, so neither part setter accepts it. Both
  // throw kInvalidProcedureCall from DateTimeValue.Init and leave the value unchanged.
  for (const Case& c : {Case{true, At({2024, 4, 1, 8})}, Case{false, At({2024, 4, 1, 8})}}) {
    try {
      if (c.datePart)
        column->SetDateValue(c.value);
      else
        column->SetTimeValue(c.value);
      ADD_FAILURE();
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), kInvalidProcedureCall);
      EXPECT_EQ(e.Source(), "DateTimeValue.Init");
    }
  }
  EXPECT_EQ(Show(column->Value()), "2024-04-01 00:00:00.000");

  // The layers drop what they do not keep from the parts too.
  auto minute = std::make_shared<cvDate>();
  // The layers apply their own rules to the parts too: cvDate cuts the time part to the minute,
  // and cvDateOnly ignores a time part.
  minute->SetTimeValue(At({1899, 12, 30, 10, 20, 30}));
  EXPECT_EQ(Show(minute->TimeValue()), "1899-12-30 10:20:00.000");
  auto day = std::make_shared<cvDateOnly>();
  day->SetValue(At({2024, 3, 5}));
  day->SetTimeValue(At({1899, 12, 30, 10, 20}));
  EXPECT_TRUE(day->TimeValue().IsNull());
  EXPECT_EQ(Show(day->Value()), "2024-03-05 00:00:00.000");
}

// While the given format is the common date-time format, the result follows the parts held. Any
// other format, "" included, comes back as given once a value is held, and an empty column shows "
// ". A whole value at midnight counts as both parts, so it gets the date-time format.
TEST_F(DateColumnTest, DisplayFormatFollowsWhatIsHeld) {
  auto common = cvCommon::Global();
  const std::string dateTime = common->CommonDateTimeFormat();
  enum Part { kWhole, kDatePart, kTimePart };
  struct Case {
    std::string className;
    std::string given;
    Part part;
    Variant value;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"cvTimestamp", dateTime, kWhole, Variant::Null(), " "},
      {"cvTimestamp", dateTime, kDatePart, At({2024, 3, 5}), common->CommonDateFormat()},
      {"cvTimestamp", dateTime, kTimePart, At({1899, 12, 30, 10, 20}), common->CommonTimeFormat()},
      {"cvTimestamp", dateTime, kWhole, At({2024, 3, 5, 10, 20}), dateTime},
      {"cvTimestamp", dateTime, kWhole, At({2024, 3, 5}), dateTime},  // midnight is a time
      {"cvTimestamp", "yyyy", kDatePart, At({2024, 3, 5}), "yyyy"},
      {"cvTimestamp", "yyyy", kWhole, Variant::Null(), " "},
      {"cvDate", dateTime, kTimePart, At({1899, 12, 30, 10, 20}), common->CommonTimeFormat()},
      {"cvDateOnly", dateTime, kDatePart, At({2024, 3, 5}), common->CommonDateFormat()},
      {"cvDateDOB", "", kWhole, Variant::Null(), " "},
      {"cvDateDOB", "", kWhole, At({2024, 3, 5}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className + " " + c.given + " " + Show(c.value));
    auto column = Create(c.className);
    column->Initialize("ArrestDate", false, false, 0, 20, "", c.given);
    if (c.part == kWhole) column->SetValue(c.value);
    if (c.part == kDatePart) MomentOf(column)->SetDateValue(c.value);
    if (c.part == kTimePart) MomentOf(column)->SetTimeValue(c.value);
    EXPECT_EQ(column->DisplayFormat(), c.shown);
    // MaxLength is 0 even though Initialize was given 20.
    EXPECT_EQ(column->MaxLength(), 0);
  }
}

// Only cvDateDOB starts with future dates refused. Trying to allow them throws
// kInvalidProcedureCall with source "CVKit", and the inner column it wraps refuses them as well.
TEST_F(DateColumnTest, FutureDatesOfBirthCannotBeAllowed) {
  auto born = std::make_shared<cvDateDOB>();
  EXPECT_FALSE(born->AllowFutureDate());
  try {
    born->SetAllowFutureDate(true);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), kInvalidProcedureCall);
    EXPECT_EQ(e.Source(), "CVKit");
    EXPECT_EQ(e.Description(), "AllowFutureDate property cannot be set on instances of cvDateDOB");
  }
  EXPECT_FALSE(MomentOf(std::dynamic_pointer_cast<cvColumn>(born->Inner()))->AllowFutureDate());
  EXPECT_TRUE(std::make_shared<cvDateOnly>()->AllowFutureDate());
  EXPECT_TRUE(std::make_shared<cvDate>()->AllowFutureDate());
  EXPECT_TRUE(std::make_shared<cvTimestamp>()->AllowFutureDate());
}

// Each layer passes name, key, table number, module key and freezing through to the column it
// wraps. Exactly four registered classes declare both the cvColumn and cvMoment contracts.
TEST_F(DateColumnTest, EveryLayerIsCreatedByNameAndForwardsItsState) {
  for (const std::string& className : kDateClasses) {
    SCOPED_TRACE(className);
    auto column = Create(className);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->TypeName(), className);
    ASSERT_NE(MomentOf(column), nullptr);
    column->Initialize("ArrestDate", true, false, 5, 8, "", "", "Arrest date");
    column->SetModuleKey("Incident");
    EXPECT_EQ(column->Name(), "ArrestDate");
    EXPECT_TRUE(column->IsPrimaryKey());
    EXPECT_EQ(column->TableNumber(), 5);
    EXPECT_EQ(column->ModuleKey(), "Incident");
    column->SetValue(At({2024, 3, 5}));
    column->Freeze();
    EXPECT_TRUE(column->IsFrozen());
    EXPECT_TRUE(column->IsDirty());
  }
  EXPECT_FALSE(IsClassRegistered("CVKit.cvMoment"));
  int dateColumns = 0;
  for (const ClassInfo& info : ClassesOfLibrary("CVKit"))
    if (info.contracts == Strings{"cvColumn", "cvMoment"}) ++dateColumns;
  EXPECT_EQ(dateColumns, 4);

  // The do-nothing moment answers nothing.
  cvMoment nothing;
  nothing.SetAllowFutureDate(true);
  nothing.SetDateValue(At({2024, 3, 5}));
  EXPECT_FALSE(nothing.AllowFutureDate());
  EXPECT_TRUE(nothing.DateValue().IsEmpty());
  EXPECT_TRUE(nothing.TimeValue().IsEmpty());
}

}  // namespace
}  // namespace cvkit
