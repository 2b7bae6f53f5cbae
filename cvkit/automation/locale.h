#pragma once
// The locale settings that text parsing and formatting follow on this thread: separators,
// date order and patterns, AM/PM designators, currency. Every thread starts from the process
// default (the POSIX locale of the environment, en-US when none is set); a host or a test
// replaces the thread's settings with SetCurrentLocale or, for a scope, ScopedLocale.
//
//   LocaleSettings de = EnUsLocale();
//   de.decimalSeparator = ",";
//   de.thousandsSeparator = ".";
//   ScopedLocale scoped(de);          // this thread parses "1.234,5" as 1234.5 until scope end
//   LocaleInfo(kLocaleSDecimal);      // ","
//
// The settings are plain data; nothing here locks, since each thread has its own copy.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace cvkit {

// The order of day, month and year in a short date (the LOCALE_IDATE digit).
enum class DateOrder : int32_t { kMonthDayYear = 0, kDayMonthYear = 1, kYearMonthDay = 2 };

struct LocaleSettings {
  std::string decimalSeparator = ".";
  std::string thousandsSeparator = ",";
  std::string dateSeparator = "/";
  std::string timeSeparator = ":";
  DateOrder dateOrder = DateOrder::kMonthDayYear;
  // Day-month-year picture as the platform writes it: d, dd, M, MM, MMM, MMMM, yy, yyyy, and
  // text in single quotes ("M/d/yyyy", "dd.MM.yyyy").
  std::string shortDatePattern = "M/d/yyyy";
  // Time-of-day picture: h, hh (12-hour), H, HH (24-hour), m, mm, s, ss, t, tt (designator).
  std::string longTimePattern = "h:mm:ss tt";
  std::string amDesignator = "AM";
  std::string pmDesignator = "PM";
  bool use24HourClock = false;
  std::string currencySymbol = "$";
  // Where the currency symbol goes (the LOCALE_ICURRENCY digit): 0 before ("$1"), 1 after
  // ("1$"), 2 before with a space ("$ 1"), 3 after with a space ("1 $").
  int32_t currencyPlacement = 0;
  // Month and day names; date text may use them (as well as the English ones).
  std::array<std::string, 12> monthNames = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
  std::array<std::string, 12> abbreviatedMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Sunday first.
  std::array<std::string, 7> dayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
  std::array<std::string, 7> abbreviatedDayNames = {"Sun", "Mon", "Tue", "Wed",
                                                    "Thu", "Fri", "Sat"};

  friend bool operator==(const LocaleSettings&, const LocaleSettings&) = default;
};

// The Windows locale information types LocaleInfo answers, by their platform numbers.
enum LocaleInfoType : int32_t {
  kLocaleSDecimal = 14,         // LOCALE_SDECIMAL: decimal separator
  kLocaleSThousand = 15,        // LOCALE_STHOUSAND: thousands separator
  kLocaleSCurrency = 20,        // LOCALE_SCURRENCY: currency symbol
  kLocaleICurrency = 27,        // LOCALE_ICURRENCY: currency placement digit "0".."3"
  kLocaleSDate = 29,            // LOCALE_SDATE: date separator
  kLocaleSTime = 30,            // LOCALE_STIME: time separator
  kLocaleSShortDate = 31,       // LOCALE_SSHORTDATE: short date pattern
  kLocaleIDate = 33,            // LOCALE_IDATE: short date order digit "0" MDY, "1" DMY, "2" YMD
  kLocaleITime = 35,            // LOCALE_ITIME: "0" 12-hour clock, "1" 24-hour clock
  kLocaleS1159 = 40,            // LOCALE_S1159: AM designator
  kLocaleS2359 = 41,            // LOCALE_S2359: PM designator
  kLocaleSTimeFormat = 0x1003,  // LOCALE_STIMEFORMAT: long time pattern
};

// The calling thread's settings. The reference stays valid for the thread's lifetime, but its
// contents change when the thread's settings are replaced; copy what must outlive that.
const LocaleSettings& CurrentLocale();

// Replaces the calling thread's settings (other threads keep theirs).
void SetCurrentLocale(LocaleSettings settings);

// The settings of English (United States): "." decimal, "," thousands, M/d/yyyy,
// h:mm:ss tt with AM/PM, "$" before the amount.
LocaleSettings EnUsLocale();

// The settings of the process environment's POSIX locale (LC_ALL, then LC_NUMERIC, LC_TIME
// and LC_MONETARY, then LANG): separators, date order and patterns, designators, month and
// day names and currency as that locale defines them. A category that is unset, "C" or
// "POSIX", or whose locale is not installed, takes the en-US values.
LocaleSettings FromPosixLocale();

// The calling thread's answer to the Windows locale information type `infoType` (one of
// LocaleInfoType), as text; nullopt for a type not listed there.
std::optional<std::string> LocaleInfo(int32_t infoType);

// Sets the thread's settings for the life of the object and restores the previous ones when
// it ends. For tests and for hosts that format one piece of output in another locale.
class ScopedLocale {
 public:
  explicit ScopedLocale(LocaleSettings settings);
  ~ScopedLocale();
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  LocaleSettings previous_;
};

}  // namespace cvkit
