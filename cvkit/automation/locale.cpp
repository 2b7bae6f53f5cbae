#include "cvkit/automation/locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string_view>

namespace cvkit {
namespace {

// The locale name POSIX resolves for a category: LC_ALL wins, then the category's own
// variable, then LANG.
std::string EnvironmentLocaleName(const char* categoryVariable) {
  for (const char* name : {"LC_ALL", categoryVariable, "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "";
}

bool IsPlainCLocale(const std::string& name) {
  return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// One category of the environment's locale, opened on its own so the process's global
// locale (which the host owns) is left alone. Empty when the category is plain C or the
// named locale is not installed.
class CategoryLocale {
 public:
  CategoryLocale(int categoryMask, const char* categoryVariable) {
    const std::string name = EnvironmentLocaleName(categoryVariable);
    if (IsPlainCLocale(name)) return;
    handle_ = newlocale(categoryMask | LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(0));
    if (handle_) utf8_ = std::string_view(nl_langinfo_l(CODESET, handle_)) == "UTF-8";
  }
  ~CategoryLocale() {
    if (handle_) freelocale(handle_);
  }
  CategoryLocale(const CategoryLocale&) = delete;
  CategoryLocale& operator=(const CategoryLocale&) = delete;

  explicit operator bool() const { return handle_ != static_cast<locale_t>(0); }

  // The item's text; `fallback` when it is empty or, outside UTF-8 locales, not plain ASCII
  // (the library's texts are UTF-8).
  std::string Text(nl_item item, const std::string& fallback) const {
    const char* value = nl_langinfo_l(item, handle_);
    if (!value || !*value) return fallback;
    if (!utf8_)
      for (const char* p = value; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80) return fallback;
    return value;
  }

  // A one-byte numeric item (as LC_MONETARY's precedes/space flags are stored).
  int Flag(nl_item item) const { return static_cast<unsigned char>(*nl_langinfo_l(item, handle_)); }

 private:
  locale_t handle_ = static_cast<locale_t>(0);
  bool utf8_ = false;
};

// Turns a strftime date or time format into the platform picture, learning the date order,
// the separators and the clock from it on the way.
struct PictureFromStrftime {
  std::string picture;
  std::string firstSeparator;  // the text between the first two fields
  std::string fieldOrder;      // 'd', 'm', 'y' in order of appearance
  bool twentyFourHour = false;
  int fields = 0;

  void Field(char kind, const char* text) {
    ++fields;
    fieldOrder += kind;
    picture += text;
  }
  void Literal(char c) {
    if (c == '\'') {
      picture += "''";
    } else {
      picture += c;
    }
    if (fields == 1) firstSeparator += c;
  }
  void Convert(std::string_view format, const CategoryLocale& time) {
    for (size_t i = 0; i < format.size(); ++i) {
      if (format[i] != '%' || i + 1 == format.size()) {
        Literal(format[i]);
        continue;
      }
      char conversion = format[++i];
      while ((conversion == 'E' || conversion == 'O' || conversion == '-' || conversion == '_' ||
              conversion == '0') &&
             i + 1 < format.size())
        conversion = format[++i];
      switch (conversion) {
        case 'd':
          Field('d', "dd");
          break;
        case 'e':
          Field('d', "d");
          break;
        case 'm':
          Field('m', "MM");
          break;
        case 'b':
        case 'h':
          Field('m', "MMM");
          break;
        case 'B':
          Field('m', "MMMM");
          break;
        case 'y':
          Field('y', "yy");
          break;
        case 'Y':
          Field('y', "yyyy");
          break;
        case 'H':
          Field('H', "HH");
          twentyFourHour = true;
          break;
        case 'k':
          Field('H', "H");
          twentyFourHour = true;
          break;
        case 'I':
          Field('h', "hh");
          break;
        case 'l':
          Field('h', "h");
          break;
        case 'M':
          Field('n', "mm");
          break;
        case 'S':
          Field('s', "ss");
          break;
        case 'p':
        case 'P':
          Field('t', "tt");
          break;
        case 'T':
          Convert("%H:%M:%S", time);
          break;
        case 'R':
          Convert("%H:%M", time);
          break;
        case 'D':
          Convert("%m/%d/%y", time);
          break;
        case 'F':
          Convert("%Y-%m-%d", time);
          break;
        case 'r':
          Convert(time ? time.Text(T_FMT_AMPM, "%I:%M:%S %p") : "%I:%M:%S %p", time);
          break;
        case 'n':
        case 't':
          Literal(' ');
          break;
        case '%':
          Literal('%');
          break;
        default:
          break;  // weekday names, eras and the like have no place in a short date
      }
    }
  }
};

void ApplyNumeric(LocaleSettings& s) {
  CategoryLocale numeric(LC_NUMERIC_MASK, "LC_NUMERIC");
  if (!numeric) return;
  s.decimalSeparator = numeric.Text(RADIXCHAR, s.decimalSeparator);
  // A locale without grouping has an empty separator; keep it so, as the platform does.
  s.thousandsSeparator = numeric.Text(THOUSEP, "");
}

void ApplyTime(LocaleSettings& s) {
  CategoryLocale time(LC_TIME_MASK, "LC_TIME");
  if (!time) return;

  PictureFromStrftime date;
  date.Convert(time.Text(D_FMT, "%m/%d/%Y"), time);
  if (date.fieldOrder.size() == 3) {
    if (date.fieldOrder == "dmy")
      s.dateOrder = DateOrder::kDayMonthYear;
    else if (date.fieldOrder == "ymd")
      s.dateOrder = DateOrder::kYearMonthDay;
    else
      s.dateOrder = DateOrder::kMonthDayYear;
    s.shortDatePattern = date.picture;
    if (!date.firstSeparator.empty()) s.dateSeparator = date.firstSeparator;
  }

  PictureFromStrftime clock;
  clock.Convert(time.Text(T_FMT, "%I:%M:%S %p"), time);
  if (clock.fields >= 2) {
    s.longTimePattern = clock.picture;
    s.use24HourClock = clock.twentyFourHour;
    if (!clock.firstSeparator.empty()) s.timeSeparator = clock.firstSeparator;
  }
  // Locales with a 24-hour clock often have no designators; the platform leaves them empty too.
  s.amDesignator = time.Text(AM_STR, clock.twentyFourHour ? "" : s.amDesignator);
  s.pmDesignator = time.Text(PM_STR, clock.twentyFourHour ? "" : s.pmDesignator);

  for (int i = 0; i < 12; ++i) {
    s.monthNames[i] = time.Text(MON_1 + i, s.monthNames[i]);
    s.abbreviatedMonthNames[i] = time.Text(ABMON_1 + i, s.abbreviatedMonthNames[i]);
  }
  for (int i = 0; i < 7; ++i) {
    s.dayNames[i] = time.Text(DAY_1 + i, s.dayNames[i]);
    s.abbreviatedDayNames[i] = time.Text(ABDAY_1 + i, s.abbreviatedDayNames[i]);
  }
}

void ApplyMonetary(LocaleSettings& s) {
  CategoryLocale monetary(LC_MONETARY_MASK, "LC_MONETARY");
  if (!monetary) return;
  s.currencySymbol = monetary.Text(CURRENCY_SYMBOL, s.currencySymbol);
  const bool before = monetary.Flag(P_CS_PRECEDES) == 1;
  const bool spaced = monetary.Flag(P_SEP_BY_SPACE) == 1;
  s.currencyPlacement = (before ? 0 : 1) + (spaced ? 2 : 0);
}

LocaleSettings ProcessDefaultLocale() {
  static const LocaleSettings settings = FromPosixLocale();
  return settings;
}

LocaleSettings& ThreadLocale() {
  thread_local LocaleSettings settings = ProcessDefaultLocale();
  return settings;
}

}  // namespace

const LocaleSettings& CurrentLocale() { return ThreadLocale(); }

void SetCurrentLocale(LocaleSettings settings) { ThreadLocale() = std::move(settings); }

LocaleSettings EnUsLocale() { return LocaleSettings{}; }

LocaleSettings FromPosixLocale() {
  LocaleSettings settings = EnUsLocale();
  ApplyNumeric(settings);
  ApplyTime(settings);
  ApplyMonetary(settings);
  return settings;
}

std::optional<std::string> LocaleInfo(int32_t infoType) {
  const LocaleSettings& s = CurrentLocale();
  switch (infoType) {
    case kLocaleSDecimal:
      return s.decimalSeparator;
    case kLocaleSThousand:
      return s.thousandsSeparator;
    case kLocaleSCurrency:
      return s.currencySymbol;
    case kLocaleICurrency:
      return std::to_string(s.currencyPlacement);
    case kLocaleSDate:
      return s.dateSeparator;
    case kLocaleSTime:
      return s.timeSeparator;
    case kLocaleSShortDate:
      return s.shortDatePattern;
    case kLocaleIDate:
      return std::to_string(static_cast<int32_t>(s.dateOrder));
    case kLocaleITime:
      return std::string(s.use24HourClock ? "1" : "0");
    case kLocaleS1159:
      return s.amDesignator;
    case kLocaleS2359:
      return s.pmDesignator;
    case kLocaleSTimeFormat:
      return s.longTimePattern;
    default:
      return std::nullopt;
  }
}

ScopedLocale::ScopedLocale(LocaleSettings settings) : previous_(CurrentLocale()) {
  SetCurrentLocale(std::move(settings));
}

ScopedLocale::~ScopedLocale() { SetCurrentLocale(std::move(previous_)); }

}  // namespace cvkit
