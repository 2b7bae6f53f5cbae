/*
 * Tests the thread-local locale settings: LocaleInfo answers by platform number, ScopedLocale
 * restoring nested settings, each thread keeping its own copy, and FromPosixLocale reading the
 * environment. The fixture saves and clears the locale variables before each test and restores
 * them after. The German test compiles de_DE and en_US with localedef into a temporary directory,
 * points LOCPATH at it, and skips when that cannot be done.
 */
#include "cvkit/automation/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace cvkit {
namespace {

TEST(LocaleTest, AnswersTheLocaleInformationTypes) {
  // Pinning en-US first keeps the expectations independent of the machine's environment.
  ScopedLocale enUs(EnUsLocale());
  // 4099 is 0x1003, the long time pattern.
  const std::map<int32_t, std::string> expected = {
      {14, "."},        {15, ","}, {20, "$"}, {27, "0"},  {29, "/"},  {30, ":"},
      {31, "M/d/yyyy"}, {33, "0"}, {35, "0"}, {40, "AM"}, {41, "PM"}, {4099, "h:mm:ss tt"},
  };
  for (const auto& [type, text] : expected) EXPECT_EQ(LocaleInfo(type), text) << type;
  // 32 falls in the gap between the short date pattern (31) and the date order (33), so it must be
  // unknown as well.
  for (int32_t unknown : {0, 1, 32, 4100, -1})
    EXPECT_EQ(LocaleInfo(unknown), std::nullopt) << unknown;

  LocaleSettings other = EnUsLocale();
  other.dateOrder = DateOrder::kYearMonthDay;
  other.use24HourClock = true;
  other.currencyPlacement = 3;
  other.currencySymbol = "kr";
  other.dateSeparator = "-";
  // The scoped locales are destroyed in reverse order at the end of the test, putting back the
  // settings from before.
  ScopedLocale scoped(other);
  EXPECT_EQ(LocaleInfo(kLocaleIDate), "2");
  EXPECT_EQ(LocaleInfo(kLocaleITime), "1");
  EXPECT_EQ(LocaleInfo(kLocaleICurrency), "3");
  EXPECT_EQ(LocaleInfo(kLocaleSCurrency), "kr");
  EXPECT_EQ(LocaleInfo(kLocaleSDate), "-");
}

TEST(LocaleTest, ScopedLocaleRestoresWhatWasThere) {
  ScopedLocale base(EnUsLocale());
  LocaleSettings comma = EnUsLocale();
  comma.decimalSeparator = ",";
  {
    ScopedLocale outer(comma);
    EXPECT_EQ(CurrentLocale().decimalSeparator, ",");
    {
      LocaleSettings dash = comma;
      dash.dateSeparator = "-";
      ScopedLocale inner(dash);
      EXPECT_EQ(CurrentLocale().dateSeparator, "-");
    }
    // The defaulted operator== compares every field, so this checks that the inner scope's
    // destructor restored all of them.
    EXPECT_EQ(CurrentLocale(), comma);
  }
  EXPECT_EQ(CurrentLocale(), EnUsLocale());
}

TEST(LocaleTest, EachThreadHasItsOwnSettings) {
  // A fresh thread's first CurrentLocale copies the process default, which is computed once. It is
  // captured here before this thread changes its own settings.
  const LocaleSettings processDefault = [] {
    LocaleSettings seen;
    std::thread([&] { seen = CurrentLocale(); }).join();
    return seen;
  }();

  LocaleSettings comma = EnUsLocale();
  comma.decimalSeparator = ",";
  ScopedLocale scoped(comma);

  LocaleSettings seenByOther;
  // The new thread starts from the process default, not this thread's comma settings. Its
  // SetCurrentLocale writes only its own thread_local copy.
  std::thread([&] {
    seenByOther = CurrentLocale();
    LocaleSettings dash = EnUsLocale();
    dash.dateSeparator = "-";
    SetCurrentLocale(dash);
  }).join();
  EXPECT_EQ(seenByOther, processDefault);  // not this thread's comma
  EXPECT_EQ(CurrentLocale(), comma);       // untouched by the other thread
}

// glibc's newlocale leaks its search path on every call while LOCPATH is set. Only these tests
// set LOCPATH, so the leak is kept out of the leak report here rather than worked around in
// the library.
LocaleSettings FromCompiledLocales() {
#if defined(__SANITIZE_ADDRESS__)
  // Allocations made while this object lives are left out of the leak report.
  __lsan::ScopedDisabler leaksInsideGlibc;
#endif
  return FromPosixLocale();
}

// Runs FromPosixLocale under chosen environment variables and puts the old ones back.
class PosixLocaleTest : public ::testing::Test {
 protected:
  // The variables FromPosixLocale consults, plus LOCPATH, which changes where locales are found.
  static constexpr const char* kVariables[] = {"LC_ALL",      "LC_NUMERIC", "LC_TIME",
                                               "LC_MONETARY", "LANG",       "LOCPATH"};

  // Clearing them keeps the outer environment out of the tests; TearDown restores each saved value
  // or unsets the variable.
  void SetUp() override {
    for (const char* name : kVariables) {
      if (const char* value = std::getenv(name)) saved_[name] = value;
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (const char* name : kVariables) {
      auto it = saved_.find(name);
      if (it == saved_.end())
        unsetenv(name);
      else
        setenv(name, it->second.c_str(), 1);
    }
  }

  // Compiles a locale from the system's locale sources into a private directory; empty when
  // the machine has no sources or no localedef.
  static std::string CompiledLocaleDirectory() {
    // The static lambda runs localedef at most once per process. The two commands are joined with
    // &&, so if either fails the result is an empty string and the dependent tests skip.
    static const std::string directory = [] {
      const auto dir = std::filesystem::path(::testing::TempDir()) / "cvkit_locales";
      std::filesystem::create_directories(dir);
      const std::string command = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() +
                                  "' >/dev/null 2>&1 && localedef -i en_US -f UTF-8 '" +
                                  (dir / "en_US.UTF-8").string() + "' >/dev/null 2>&1";
      return std::system(command.c_str()) == 0 ? dir.string() : std::string();
    }();
    return directory;
  }

  std::map<std::string, std::string> saved_;
};

TEST_F(PosixLocaleTest, PlainOrMissingLocalesGiveEnUs) {
  // With every variable unset, each category is plain C and keeps its en-US value. "C.UTF-8"
  // matches the "C." prefix, and the uninstalled name makes newlocale fail.
  EXPECT_EQ(FromPosixLocale(), EnUsLocale());
  for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
    setenv("LANG", name, 1);
    EXPECT_EQ(FromPosixLocale(), EnUsLocale()) << name;
  }
}

TEST_F(PosixLocaleTest, ReadsAGermanLocale) {
  const std::string dir = CompiledLocaleDirectory();
  if (dir.empty()) GTEST_SKIP() << "no localedef or locale sources on this machine";
  setenv("LOCPATH", dir.c_str(), 1);
  // LANG alone supplies all three categories here, since neither LC_ALL nor the category variables
  // are set.
  setenv("LANG", "de_DE.UTF-8", 1);

  const LocaleSettings de = FromCompiledLocales();
  EXPECT_EQ(de.decimalSeparator, ",");
  EXPECT_EQ(de.thousandsSeparator, ".");
  EXPECT_EQ(de.dateOrder, DateOrder::kDayMonthYear);
  EXPECT_EQ(de.dateSeparator, ".");
  EXPECT_EQ(de.shortDatePattern, "dd.MM.yyyy");
  EXPECT_EQ(de.timeSeparator, ":");
  EXPECT_EQ(de.longTimePattern, "HH:mm:ss");
  EXPECT_TRUE(de.use24HourClock);
  // With a 24-hour clock the en-US "AM" fallback is replaced by an empty one.
  EXPECT_EQ(de.amDesignator, "");
  EXPECT_EQ(de.currencySymbol, "€");
  // 3 comes from the symbol following the amount (1) plus a separating space (2).
  EXPECT_EQ(de.currencyPlacement, 3);
  EXPECT_EQ(de.monthNames[0], "Januar");
  EXPECT_EQ(de.abbreviatedMonthNames[2], "Mär");
  EXPECT_EQ(de.dayNames[0], "Sonntag");

  // One category may differ from the rest.
  setenv("LC_NUMERIC", "C", 1);
  // LC_NUMERIC wins over LANG for numbers only, so the decimal separator reverts while the date
  // order still comes from LANG.
  const LocaleSettings mixed = FromCompiledLocales();
  EXPECT_EQ(mixed.decimalSeparator, ".");
  EXPECT_EQ(mixed.dateOrder, DateOrder::kDayMonthYear);

  // LC_ALL overrides every category.
  setenv("LC_ALL", "en_US.UTF-8", 1);
  const LocaleSettings us = FromCompiledLocales();
  EXPECT_EQ(us.decimalSeparator, ".");
  EXPECT_EQ(us.dateOrder, DateOrder::kMonthDayYear);
  // The pictures come from converting the locale's strftime formats: %m, %d and %Y give
  // "MM/dd/yyyy", and %I, %M, %S and %p give "hh:mm:ss tt".
  EXPECT_EQ(us.shortDatePattern, "MM/dd/yyyy");
  EXPECT_EQ(us.longTimePattern, "hh:mm:ss tt");
  EXPECT_FALSE(us.use24HourClock);
  EXPECT_EQ(us.amDesignator, "AM");
  EXPECT_EQ(us.currencySymbol, "$");
  EXPECT_EQ(us.currencyPlacement, 0);
}

}  // namespace
}  // namespace cvkit
