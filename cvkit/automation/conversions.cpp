#include "cvkit/automation/conversions.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "cvkit/automation/error.h"

namespace cvkit {
namespace {

[[noreturn]] void Overflow() { RaiseRuntimeError(kOverflow); }
[[noreturn]] void TypeMismatch() { RaiseRuntimeError(kTypeMismatch); }

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

void SkipBlanks(std::string_view& s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool Consume(std::string_view& s, std::string_view prefix) {
  if (prefix.empty() || s.substr(0, prefix.size()) != prefix) return false;
  s.remove_prefix(prefix.size());
  return true;
}

// "True" / "False" in any case, blanks around allowed.
std::optional<bool> ParseBooleanText(std::string_view text) {
  text = TrimBlanks(text);
  if (EqualsIgnoreCase(text, "true")) return true;
  if (EqualsIgnoreCase(text, "false")) return false;
  return std::nullopt;
}

// "#TRUE#" / "#FALSE#" in any case, blanks around allowed: the form booleans take in data
// files.
std::optional<bool> ParseBooleanLiteral(std::string_view text) {
  text = TrimBlanks(text);
  if (EqualsIgnoreCase(text, "#true#")) return true;
  if (EqualsIgnoreCase(text, "#false#")) return false;
  return std::nullopt;
}

// --- numeric text -----------------------------------------------------------------------

// A number read from text, kept in decimal so that Currency and the integer types round the
// digits that were written, not their nearest binary double.
struct DecimalNumber {
  bool negative = false;
  std::string digits;           // significant digits without leading or trailing zeros; empty for 0
  int64_t exponent = 0;         // the value is digits * 10^exponent
  bool isPattern = false;       // "&H" / "&O" text
  uint64_t pattern = 0;         // its bits
  bool patternTooWide = false;  // more than 32 bits
};

std::optional<DecimalNumber> ParseDecimalNumber(std::string_view text,
                                                const LocaleSettings& locale) {
  std::string_view s = TrimBlanks(text);
  if (s.empty()) return std::nullopt;

  DecimalNumber number;
  bool sign = false, parens = false, currency = false;
  const std::string_view symbol = locale.currencySymbol;

  // Leading sign, opening parenthesis and currency symbol, in any order, blanks between.
  for (bool progressed = true; progressed;) {
    progressed = false;
    if (!sign && (s.front() == '+' || s.front() == '-')) {
      number.negative = s.front() == '-';
      sign = progressed = true;
      s.remove_prefix(1);
    } else if (!parens && s.front() == '(') {
      parens = progressed = true;
      s.remove_prefix(1);
    } else if (!currency && Consume(s, symbol)) {
      currency = progressed = true;
    }
    SkipBlanks(s);
    if (s.empty()) return std::nullopt;
  }

  if (s.front() == '&' && s.size() >= 2) {
    const char kind = LowerAscii(s[1]);
    const int shift = kind == 'h' ? 4 : kind == 'o' ? 3 : 0;
    if (shift == 0) return std::nullopt;
    s.remove_prefix(2);
    size_t count = 0;
    while (!s.empty()) {
      const char c = LowerAscii(s.front());
      int digit;
      if (IsDigit(c))
        digit = c - '0';
      else if (shift == 4 && c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else
        break;
      if (shift == 3 && digit > 7) return std::nullopt;
      number.pattern = (number.pattern << shift) | static_cast<uint64_t>(digit);
      if (number.pattern > 0xFFFFFFFFu) {
        number.patternTooWide = true;
        number.pattern &= 0xFFFFFFFFu;
      }
      ++count;
      s.remove_prefix(1);
    }
    if (count == 0) return std::nullopt;
    number.isPattern = true;
  } else {
    std::string whole, fraction;
    while (!s.empty()) {
      if (IsDigit(s.front())) {
        whole += s.front();
        s.remove_prefix(1);
      } else if (!whole.empty() && !locale.thousandsSeparator.empty() &&
                 s.substr(0, locale.thousandsSeparator.size()) == locale.thousandsSeparator &&
                 s.size() > locale.thousandsSeparator.size() &&
                 IsDigit(s[locale.thousandsSeparator.size()])) {
        s.remove_prefix(locale.thousandsSeparator.size());
      } else {
        break;
      }
    }
    if (Consume(s, locale.decimalSeparator)) {
      while (!s.empty() && IsDigit(s.front())) {
        fraction += s.front();
        s.remove_prefix(1);
      }
    }
    if (whole.empty() && fraction.empty()) return std::nullopt;

    int64_t exponent = 0;
    if (!s.empty() && LowerAscii(s.front()) == 'e') {
      s.remove_prefix(1);
      bool negativeExponent = false;
      if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negativeExponent = s.front() == '-';
        s.remove_prefix(1);
      }
      if (s.empty() || !IsDigit(s.front())) return std::nullopt;
      while (!s.empty() && IsDigit(s.front())) {
        // Saturate: anything this large over- or underflows every type anyway.
        exponent = std::min<int64_t>(exponent * 10 + (s.front() - '0'), 1000000);
        s.remove_prefix(1);
      }
      if (negativeExponent) exponent = -exponent;
    }

    number.digits = whole + fraction;
    number.exponent = exponent - static_cast<int64_t>(fraction.size());
    const size_t firstNonZero = number.digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
      number.digits.clear();
      number.exponent = 0;
    } else {
      number.digits.erase(0, firstNonZero);
      const size_t lastNonZero = number.digits.find_last_not_of('0');
      number.exponent += static_cast<int64_t>(number.digits.size() - lastNonZero - 1);
      number.digits.erase(lastNonZero + 1);
    }
  }

  // Trailing currency symbol, sign and closing parenthesis.
  for (bool progressed = true; progressed;) {
    progressed = false;
    SkipBlanks(s);
    if (s.empty()) break;
    if (!sign && (s.front() == '+' || s.front() == '-')) {
      number.negative = s.front() == '-';
      sign = progressed = true;
      s.remove_prefix(1);
    } else if (parens && s.front() == ')') {
      parens = false;
      progressed = true;
      s.remove_prefix(1);
      if (sign) return std::nullopt;
      number.negative = true;
      sign = true;  // nothing may follow but blanks and the symbol
    } else if (!currency && Consume(s, symbol)) {
      currency = progressed = true;
    }
  }
  if (!s.empty() || parens) return std::nullopt;
  return number;
}

// The pattern of "&H"/"&O" text read as a number of `bits` bits, two's complement unless
// `isUnsigned`; nullopt when it is wider.
std::optional<int64_t> PatternValue(const DecimalNumber& n, int bits, bool isUnsigned = false) {
  const uint64_t limit = (uint64_t{1} << bits) - 1;
  if (n.patternTooWide || n.pattern > limit) return std::nullopt;
  int64_t value = static_cast<int64_t>(n.pattern);
  if (!isUnsigned && value > static_cast<int64_t>(limit >> 1))
    value -= static_cast<int64_t>(limit) + 1;
  return n.negative ? -value : value;
}

double DecimalToDouble(const DecimalNumber& n) {
  if (n.isPattern) {
    auto value = PatternValue(n, 32);
    if (!value) return n.negative ? -HUGE_VAL : HUGE_VAL;
    return static_cast<double>(*value);
  }
  if (n.digits.empty()) return 0.0;
  const std::string text = n.digits + "e" + std::to_string(n.exponent);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    const bool large = n.exponent + static_cast<int64_t>(n.digits.size()) > 0;
    value = large ? HUGE_VAL : 0.0;
  }
  return n.negative ? -value : value;
}

// digits * 10^(exponent + scale) rounded to a whole number, halves to even; nullopt when it
// does not fit in 64 signed bits.
std::optional<int64_t> DecimalToScaledInteger(const DecimalNumber& n, int scale) {
  if (n.isPattern) {
    auto value = PatternValue(n, 32);
    if (!value) return std::nullopt;
    int64_t result = *value;
    for (int i = 0; i < scale; ++i) result *= 10;
    return result;
  }
  if (n.digits.empty()) return 0;
  const int64_t shift = n.exponent + scale;
  const int64_t size = static_cast<int64_t>(n.digits.size());
  const int64_t kept = std::min(size + shift, size);  // digits left of the point
  if (kept > 19) return std::nullopt;

  uint64_t magnitude = 0;
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  for (int64_t i = 0; i < kept; ++i) {
    const uint64_t digit = static_cast<uint64_t>(n.digits[i] - '0');
    if (magnitude > (kMax - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  for (int64_t i = 0; i < shift; ++i) {  // trailing zeros of a positive shift
    if (magnitude > kMax / 10) return std::nullopt;
    magnitude *= 10;
  }
  if (kept >= 0 && kept < size) {
    // Digits hold no trailing zeros, so anything after the first dropped digit is non-zero.
    const int firstDropped = n.digits[kept] - '0';
    const bool more = kept + 1 < size;
    if (firstDropped > 5 || (firstDropped == 5 && (more || magnitude % 2 == 1))) ++magnitude;
  }
  const uint64_t limit = n.negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  if (magnitude > limit) return std::nullopt;
  return n.negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// --- the value a numeric conversion starts from -------------------------------------------

struct NumericSource {
  enum Kind { kInteger, kReal, kCurrency, kText } kind = kInteger;
  int64_t integer = 0;
  double real = 0;
  Currency currency;
  const std::string* text = nullptr;
};

NumericSource SourceOf(const Variant& v) {
  NumericSource s;
  s.kind = NumericSource::kInteger;
  const auto& storage = v.storage();
  if (auto p = std::get_if<int16_t>(&storage)) {
    s.integer = *p;
  } else if (auto p = std::get_if<int32_t>(&storage)) {
    s.integer = *p;
  } else if (auto p = std::get_if<uint8_t>(&storage)) {
    s.integer = *p;
  } else if (auto p = std::get_if<bool>(&storage)) {
    s.integer = *p ? -1 : 0;
  } else if (auto p = std::get_if<float>(&storage)) {
    s.kind = NumericSource::kReal;
    s.real = *p;
  } else if (auto p = std::get_if<double>(&storage)) {
    s.kind = NumericSource::kReal;
    s.real = *p;
  } else if (auto p = std::get_if<Date>(&storage)) {
    s.kind = NumericSource::kReal;
    s.real = p->serial;
  } else if (auto p = std::get_if<Currency>(&storage)) {
    s.kind = NumericSource::kCurrency;
    s.currency = *p;
  } else if (auto p = std::get_if<std::string>(&storage)) {
    s.kind = NumericSource::kText;
    s.text = p;
  } else if (v.IsNull()) {
    RaiseRuntimeError(kInvalidUseOfNull);
  } else if (!v.IsEmpty()) {
    TypeMismatch();  // errors, Missing, objects, arrays
  }
  return s;
}

// Currency to a whole number, halves to even, exactly.
int64_t RoundCurrency(Currency c) {
  int64_t whole = c.scaled / Currency::kScale;
  const int64_t rest = c.scaled % Currency::kScale;  // same sign as scaled
  const int64_t half = Currency::kScale / 2;
  if (rest > half || (rest == half && whole % 2 != 0)) ++whole;
  if (rest < -half || (rest == -half && whole % 2 != 0)) --whole;
  return whole;
}

// The common path of CInt, CLng and CByte.
int64_t ToIntegral(const Variant& v, int64_t min, int64_t max, int patternBits) {
  const NumericSource s = SourceOf(v);
  std::optional<int64_t> result;
  switch (s.kind) {
    case NumericSource::kInteger:
      result = s.integer;
      break;
    case NumericSource::kReal: {
      const double r = RoundHalfEven(s.real);
      if (!(r >= static_cast<double>(min) && r <= static_cast<double>(max))) Overflow();
      result = static_cast<int64_t>(r);
      break;
    }
    case NumericSource::kCurrency:
      result = RoundCurrency(s.currency);
      break;
    case NumericSource::kText: {
      if (auto b = ParseBooleanText(*s.text)) return *b ? -1 : 0;
      auto n = ParseDecimalNumber(*s.text, CurrentLocale());
      if (!n) TypeMismatch();
      result =
          n->isPattern ? PatternValue(*n, patternBits, min == 0) : DecimalToScaledInteger(*n, 0);
      break;
    }
  }
  if (!result || *result < min || *result > max) Overflow();
  return *result;
}

double ToDouble(const Variant& v) {
  const NumericSource s = SourceOf(v);
  switch (s.kind) {
    case NumericSource::kInteger:
      return static_cast<double>(s.integer);
    case NumericSource::kReal:
      return s.real;
    case NumericSource::kCurrency:
      return s.currency.ToDouble();
    case NumericSource::kText:
      break;
  }
  if (auto b = ParseBooleanText(*s.text)) return *b ? -1.0 : 0.0;
  auto n = ParseDecimalNumber(*s.text, CurrentLocale());
  if (!n) TypeMismatch();
  const double value = DecimalToDouble(*n);
  if (std::isinf(value)) Overflow();
  return value;
}

// --- date text ----------------------------------------------------------------------------

// The length in bytes of the Unicode blank (a White_Space character other than the ASCII
// ones) that starts `s` in UTF-8, or 0: U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028,
// U+2029, U+202F, U+205F and U+3000. Date text separates with these as with a blank.
size_t UnicodeBlankLength(std::string_view s) {
  if (s.size() < 2) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  const auto b1 = static_cast<unsigned char>(s[1]);
  if (b0 == 0xC2) return b1 == 0x85 || b1 == 0xA0 ? 2 : 0;
  if (s.size() < 3) return 0;
  const auto b2 = static_cast<unsigned char>(s[2]);
  if (b0 == 0xE1) return b1 == 0x9A && b2 == 0x80 ? 3 : 0;
  if (b0 == 0xE2 && b1 == 0x80)
    return (b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF ? 3 : 0;
  if (b0 == 0xE2 && b1 == 0x81) return b2 == 0x9F ? 3 : 0;
  if (b0 == 0xE3) return b1 == 0x80 && b2 == 0x80 ? 3 : 0;
  return 0;
}

// The number written by the `count` digits at `at`, or -1 when one of them is no digit.
int FixedDigits(std::string_view s, size_t at, size_t count) {
  int value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (!IsDigit(s[i])) return -1;
    value = value * 10 + (s[i] - '0');
  }
  return value;
}

// The milliseconds a run of fraction digits writes, rounded half up on the fourth digit
// (1000 when it rounds up to the next second; the join carries it).
int FractionMilliseconds(std::string_view digits) {
  int ms = 0;
  for (size_t i = 0; i < 3; ++i) ms = ms * 10 + (i < digits.size() ? digits[i] - '0' : 0);
  if (digits.size() > 3 && digits[3] >= '5') ++ms;
  return ms;
}

struct Token {
  enum Kind { kNumber, kWord, kSeparator } kind;
  std::string_view text;
  int64_t value = 0;  // kNumber: the number, saturated
};

bool IsBlankToken(const Token& t) { return t.kind == Token::kSeparator && t.text == " "; }

// Numbers, words and one-character separators; every run of blanks (Unicode ones too) is one
// " " separator, and none is kept at either end.
std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> tokens;
  size_t i = 0;
  const auto blankAt = [&](size_t at) -> size_t {
    return IsBlank(s[at]) ? 1 : UnicodeBlankLength(s.substr(at));
  };
  while (i < s.size()) {
    const size_t start = i;
    const char c = s[i];
    if (IsDigit(c)) {
      int64_t value = 0;
      while (i < s.size() && IsDigit(s[i])) {
        value = std::min<int64_t>(value * 10 + (s[i] - '0'), 100000000);
        ++i;
      }
      tokens.push_back({Token::kNumber, s.substr(start, i - start), value});
    } else if (size_t blank = blankAt(i)) {
      while (blank != 0) {
        i += blank;
        blank = i < s.size() ? blankAt(i) : 0;
      }
      if (!tokens.empty() && i < s.size()) tokens.push_back({Token::kSeparator, " "});
    } else if (IsAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80) {
      while (i < s.size() && (IsAsciiLetter(s[i]) || static_cast<unsigned char>(s[i]) >= 0x80) &&
             blankAt(i) == 0)
        ++i;
      tokens.push_back({Token::kWord, s.substr(start, i - start)});
    } else {
      tokens.push_back({Token::kSeparator, s.substr(i, 1)});
      ++i;
    }
  }
  return tokens;
}

// The English month and day names, which date text may use in any locale.
const LocaleSettings& English() {
  static const LocaleSettings english = EnUsLocale();
  return english;
}

// ISO 8601 text at fixed positions: "yyyy-mm-dd", alone or followed by "T" (or one blank) and
// "hh:mm", "hh:mm:ss" or "hh:mm:ss.f..." (the fraction only after "T", unless
// `fractionAfterBlank`). nullopt for anything else, which the general reader then tries.
std::optional<double> ReadIsoText(std::string_view text, bool fractionAfterBlank) {
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  DateParts parts;
  parts.year = FixedDigits(text, 0, 4);
  parts.month = FixedDigits(text, 5, 2);
  parts.day = FixedDigits(text, 8, 2);
  if (parts.year < 0 || parts.month < 1 || parts.month > 12 || parts.day < 1 ||
      parts.day > DaysInMonth(parts.year, parts.month))
    return std::nullopt;
  if (text.size() == 10) return JoinDate(parts);

  const bool joinedByT = text[10] == 'T' || text[10] == 't';
  if ((!joinedByT && text[10] != ' ') || text.size() < 16 || text[13] != ':') return std::nullopt;
  parts.hour = FixedDigits(text, 11, 2);
  parts.minute = FixedDigits(text, 14, 2);
  size_t i = 16;
  if (i < text.size()) {
    if (text.size() < 19 || text[i] != ':') return std::nullopt;
    parts.second = FixedDigits(text, 17, 2);
    i = 19;
  }
  if (i < text.size()) {
    if (text[i] != '.' || !(joinedByT || fractionAfterBlank) || i + 1 == text.size())
      return std::nullopt;
    const std::string_view digits = text.substr(i + 1);
    for (char c : digits)
      if (!IsDigit(c)) return std::nullopt;
    parts.millisecond = FractionMilliseconds(digits);
  }
  if (parts.hour < 0 || parts.minute < 0 || parts.second < 0 ||
      !IsValidTimeOfDay(parts.hour, parts.minute, parts.second))
    return std::nullopt;
  return JoinDate(parts);
}

// The general reader of date text: a date, a time, or both in either order, as the locale
// writes them or in English.
class DateTextReader {
 public:
  // The locale's separators are looked up here, once for the whole text.
  DateTextReader(const LocaleSettings& locale, bool fractionAfterAnyTime)
      : locale_(locale),
        fractionAfterAnyTime_(fractionAfterAnyTime),
        dateSeparator_(SingleCharacter(locale.dateSeparator)),
        decimalSeparator_(SingleCharacter(locale.decimalSeparator)) {
    // A period that does not separate the parts of a date separates those of a time:
    // "3.7" is 03:07 in en-US, 3 July where the period is the date separator.
    periodSeparatesTime_ = dateSeparator_ != '.';
    const char own = SingleCharacter(locale.timeSeparator);
    ownTimeSeparator_ = own != dateSeparator_ && !IsFixedDateSeparator(own) ? own : ':';
  }

  std::optional<double> Read(std::string_view text) {
    tokens_ = Tokenize(text);
    if (tokens_.empty()) return std::nullopt;

    const std::optional<std::pair<size_t, size_t>> time = FindTime();
    if (time && !ReadTime(time->first, time->second)) return std::nullopt;

    // What is left before or after the time is the date.
    size_t begin = 0, end = tokens_.size();
    bool joinedByT = false;
    if (time) {
      if (time->first == 0) {
        begin = time->second;
      } else if (time->second == tokens_.size()) {
        end = time->first;
      } else {
        return std::nullopt;
      }
      // The blank or "T" between date and time.
      while (begin < end && IsJoiner(tokens_[begin])) ++begin;
      for (; end > begin && IsJoiner(tokens_[end - 1]); --end)
        joinedByT = joinedByT || tokens_[end - 1].kind == Token::kWord;
    }
    // A fraction of a second belongs to the ISO form: a date, "T", then the time.
    if (hasFraction_ && !joinedByT && !fractionAfterAnyTime_) return std::nullopt;
    if (begin == end) {
      if (!time) return std::nullopt;
      return TimeFraction(hour_, minute_, second_, millisecond_);
    }
    auto date = ReadDate(begin, end);
    if (!date) return std::nullopt;
    date->hour = hour_;
    date->minute = minute_;
    date->second = second_;
    date->millisecond = millisecond_;
    return JoinDate(*date);
  }

 private:
  static char SingleCharacter(const std::string& text) { return text.size() == 1 ? text[0] : '\0'; }

  // The separators of date parts in every locale.
  static bool IsFixedDateSeparator(char c) { return c == '/' || c == '-' || c == ','; }

  bool IsTimeSeparator(const Token& t) const {
    if (t.kind != Token::kSeparator || t.text.size() != 1) return false;
    const char c = t.text[0];
    return c == ':' || c == ownTimeSeparator_ || (c == '.' && periodSeparatesTime_);
  }

  bool IsDateSeparator(const Token& t) const {
    if (t.kind != Token::kSeparator || t.text.size() != 1) return false;
    const char c = t.text[0];
    return c == ' ' || IsFixedDateSeparator(c) || (c == dateSeparator_ && c != '\0');
  }

  bool IsJoiner(const Token& t) const {
    return IsBlankToken(t) || (t.kind == Token::kWord && EqualsIgnoreCase(t.text, "t"));
  }

  // 0 for AM, 12 for PM, -1 for neither. "a" and "p" alone count as the English markers.
  int Designator(const Token& t) const {
    if (t.kind != Token::kWord) return -1;
    if (EqualsIgnoreCase(t.text, "am") || EqualsIgnoreCase(t.text, "a") ||
        (!locale_.amDesignator.empty() && EqualsIgnoreCase(t.text, locale_.amDesignator)))
      return 0;
    if (EqualsIgnoreCase(t.text, "pm") || EqualsIgnoreCase(t.text, "p") ||
        (!locale_.pmDesignator.empty() && EqualsIgnoreCase(t.text, locale_.pmDesignator)))
      return 12;
    return -1;
  }

  const Token* At(size_t i) const { return i < tokens_.size() ? &tokens_[i] : nullptr; }

  // The token range [first, last) of the time, if the text has one: a number followed by a time
  // separator, or a number followed by an AM/PM designator.
  std::optional<std::pair<size_t, size_t>> FindTime() {
    for (size_t i = 0; i < tokens_.size(); ++i) {
      if (tokens_[i].kind != Token::kNumber) continue;
      const Token* next = At(i + 1);
      if (!next) break;
      if (IsTimeSeparator(*next)) return std::pair{i, TimeEnd(i)};
      size_t d = i + 1;
      if (IsBlankToken(*next)) ++d;
      if (At(d) && Designator(*At(d)) >= 0) return std::pair{i, d + 1};
    }
    return std::nullopt;
  }

  // The end of the time starting at `first`: h[:m[:s[.fff]]] [designator]. Notes where the
  // fraction of a second is.
  size_t TimeEnd(size_t first) {
    size_t i = first + 1;
    int fields = 1;
    for (; fields < 3; ++fields) {
      if (At(i) && IsTimeSeparator(*At(i)) && At(i + 1) && At(i + 1)->kind == Token::kNumber) {
        i += 2;
      } else {
        break;
      }
    }
    if (fields == 3 && At(i) && At(i + 1) && At(i + 1)->kind == Token::kNumber &&
        At(i)->kind == Token::kSeparator &&
        (At(i)->text == "." || (At(i)->text.size() == 1 && At(i)->text[0] == decimalSeparator_))) {
      fractionAt_ = i + 1;
      i += 2;
    }
    size_t d = i;
    if (At(d) && IsBlankToken(*At(d))) ++d;
    if (At(d) && Designator(*At(d)) >= 0) i = d + 1;
    return i;
  }

  bool ReadTime(size_t first, size_t last) {
    int values[3] = {0, 0, 0};
    int count = 0;
    int designator = -1;
    for (size_t i = first; i < last; ++i) {
      const Token& t = tokens_[i];
      if (i == fractionAt_) {
        hasFraction_ = true;
        millisecond_ = FractionMilliseconds(t.text);
      } else if (t.kind == Token::kNumber) {
        if (t.text.size() > 2) return false;
        values[count++] = static_cast<int>(t.value);
      } else if (t.kind == Token::kWord) {
        designator = Designator(t);
      }
    }
    hour_ = values[0];
    minute_ = values[1];
    second_ = values[2];
    // An hour past 12 keeps its 24-hour value whatever marker follows ("15:00 PM").
    if (designator >= 0 && hour_ <= 12) hour_ = hour_ % 12 + designator;
    return IsValidTimeOfDay(hour_, minute_, second_);
  }

  // The month (1..12) a word names, locale names first; 0 for none.
  int MonthOfWord(std::string_view word) const {
    for (int m = 0; m < 12; ++m)
      if (EqualsIgnoreCase(word, locale_.monthNames[m]) ||
          EqualsIgnoreCase(word, locale_.abbreviatedMonthNames[m]))
        return m + 1;
    const LocaleSettings& english = English();
    for (int m = 0; m < 12; ++m)
      if (EqualsIgnoreCase(word, english.monthNames[m]) ||
          EqualsIgnoreCase(word, english.abbreviatedMonthNames[m]))
        return m + 1;
    return 0;
  }

  bool IsDayName(std::string_view word) const {
    const LocaleSettings& english = English();
    for (int d = 0; d < 7; ++d)
      if (EqualsIgnoreCase(word, locale_.dayNames[d]) ||
          EqualsIgnoreCase(word, locale_.abbreviatedDayNames[d]) ||
          EqualsIgnoreCase(word, english.dayNames[d]) ||
          EqualsIgnoreCase(word, english.abbreviatedDayNames[d]))
        return true;
    return false;
  }

  static int FullYear(const Token& t) {
    const int year = static_cast<int>(t.value);
    if (t.text.size() > 2) return year;
    return year < 30 ? 2000 + year : 1900 + year;
  }

  static bool NamesADay(const DateParts& parts) {
    return parts.month >= 1 && parts.month <= 12 && parts.day >= 1 &&
           parts.day <= DaysInMonth(parts.year, parts.month);
  }

  // Three numbers read in the locale's order first. When that names no day, a first number
  // that can be a day (and a second that can be a month) makes the date day-month-year, and
  // anything else is read year-month-day. A first number of three or more digits is a year.
  std::optional<DateParts> ReadNumericDate(const Token* const numbers[3]) const {
    DateOrder orders[3] = {locale_.dateOrder, DateOrder::kDayMonthYear, DateOrder::kYearMonthDay};
    if (numbers[0]->text.size() > 2) orders[0] = DateOrder::kYearMonthDay;
    for (const DateOrder order : orders) {
      const Token *year, *month, *day;
      switch (order) {
        case DateOrder::kDayMonthYear:
          day = numbers[0];
          month = numbers[1];
          year = numbers[2];
          break;
        case DateOrder::kYearMonthDay:
          year = numbers[0];
          month = numbers[1];
          day = numbers[2];
          break;
        default:
          month = numbers[0];
          day = numbers[1];
          year = numbers[2];
          break;
      }
      if (day->text.size() > 2 || month->text.size() > 2) continue;
      if (order != DateOrder::kYearMonthDay && numbers[0]->text.size() > 2) continue;
      DateParts parts;
      parts.year = FullYear(*year);
      parts.month = static_cast<int>(month->value);
      parts.day = static_cast<int>(day->value);
      if (NamesADay(parts)) return parts;
    }
    return std::nullopt;
  }

  std::optional<DateParts> ReadDate(size_t begin, size_t end) const {
    // A leading day name ("Tuesday, January 2, 2024") says nothing the date does not.
    if (tokens_[begin].kind == Token::kWord && IsDayName(tokens_[begin].text)) {
      ++begin;
      while (begin < end && tokens_[begin].kind == Token::kSeparator &&
             (tokens_[begin].text == " " || tokens_[begin].text == ","))
        ++begin;
    }
    const Token* numbers[3] = {nullptr, nullptr, nullptr};
    size_t numberCount = 0;
    int month = 0;
    int monthPosition = -1;
    bool expectItem = true;
    for (size_t i = begin; i < end; ++i) {
      if (tokens_[i].kind == Token::kSeparator) {
        if (expectItem) return std::nullopt;  // leading, or two separators in a row
        // Blanks may surround one separator: "2 / 1", "Jan 2, 2024".
        int marks = 0;
        for (; i < end && tokens_[i].kind == Token::kSeparator; ++i) {
          if (IsBlankToken(tokens_[i])) continue;
          if (!IsDateSeparator(tokens_[i]) || ++marks > 1) return std::nullopt;
        }
        --i;
        expectItem = true;
        continue;
      }
      // Digits and letters never merge into one token, so items may touch ("2Jan2024").
      if (tokens_[i].kind == Token::kWord) {
        if (month != 0) return std::nullopt;
        month = MonthOfWord(tokens_[i].text);
        if (month == 0) return std::nullopt;
        monthPosition = static_cast<int>(numberCount);
      } else {
        if (numberCount == 3) return std::nullopt;
        numbers[numberCount++] = &tokens_[i];
      }
      expectItem = false;
    }
    if (expectItem) return std::nullopt;  // a trailing separator

    if (month == 0) {
      if (numberCount != 3) return std::nullopt;
      return ReadNumericDate(numbers);
    }
    if (numberCount != 2) return std::nullopt;
    // A year written with three or more digits in front: "2024 Jan 2", "2024-Jan-02".
    const bool yearFirst = monthPosition >= 1 && numbers[0]->text.size() > 2;
    const Token* year = yearFirst ? numbers[0] : numbers[1];
    const Token* day = yearFirst ? numbers[1] : numbers[0];
    if (day->text.size() > 2) return std::nullopt;
    DateParts parts;
    parts.year = FullYear(*year);
    parts.month = month;
    parts.day = static_cast<int>(day->value);
    if (!NamesADay(parts)) return std::nullopt;
    return parts;
  }

  const LocaleSettings& locale_;
  bool fractionAfterAnyTime_;
  char dateSeparator_;
  char decimalSeparator_;
  char ownTimeSeparator_ = ':';
  bool periodSeparatesTime_ = true;
  std::vector<Token> tokens_;
  size_t fractionAt_ = std::string_view::npos;
  bool hasFraction_ = false;
  int hour_ = 0, minute_ = 0, second_ = 0, millisecond_ = 0;
};

// --- text output ----------------------------------------------------------------------------

void AppendNumber(std::string& out, int64_t value, int width = 1) {
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  for (int pad = width - static_cast<int>(end - buffer); pad > 0; --pad) out += '0';
  out.append(buffer, end);
}

// The parts of to_chars' scientific form "-d.dddde+XX".
struct DecimalDigits {
  char digits[24];
  size_t count = 0;
  int exponent = 0;
  bool negative = false;
};

DecimalDigits ScientificDigits(const char* first, const char* last) {
  DecimalDigits d;
  d.negative = *first == '-';
  const char* p = first + (d.negative ? 1 : 0);
  for (; p != last && *p != 'e'; ++p)
    if (IsDigit(*p) && d.count < sizeof d.digits) d.digits[d.count++] = *p;
  if (p != last) ++p;  // 'e'
  if (p != last && *p == '+') ++p;
  std::from_chars(p, last, d.exponent);
  return d;
}

std::string CurrencyText(Currency c, std::string_view decimalSeparator) {
  const bool negative = c.scaled < 0;
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(c.scaled) : static_cast<uint64_t>(c.scaled);
  std::string out = negative ? "-" : "";
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude / Currency::kScale).ptr;
  out.append(buffer, end);
  uint64_t fraction = magnitude % Currency::kScale;
  if (fraction != 0) {
    char digits[4];
    for (int i = 3; i >= 0; --i, fraction /= 10) digits[i] = static_cast<char>('0' + fraction % 10);
    int length = 4;
    while (digits[length - 1] == '0') --length;
    out += decimalSeparator;
    out.append(digits, static_cast<size_t>(length));
  }
  return out;
}

// How a value below 1 is written: in the exponent form below 1E-04 (the general number
// format), or plainly while its digits fit within the significant digits after the point (the
// conversion to text: 0.000012345, but 1.2345E-15).
enum class SmallValues { kExponentBelow1E4, kPlainWhileDigitsFit };

std::string FormatDouble(double value, int significantDigits, std::string_view decimalSeparator,
                         SmallValues smallValues) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0) return "0";
  significantDigits = std::clamp(significantDigits, 1, 17);

  // The shortest form that reads back as the same double is, when it has no more digits
  // than wanted, also the value rounded to those digits (for up to 15 digits of a normal
  // double, where decimal steps are wider than binary ones); otherwise round explicitly,
  // which is slower.
  char buffer[64];
  DecimalDigits d = ScientificDigits(
      buffer,
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr);
  if (significantDigits > 15 || !std::isnormal(value) ||
      d.count > static_cast<size_t>(significantDigits)) {
    d = ScientificDigits(buffer, std::to_chars(buffer, buffer + sizeof buffer, value,
                                               std::chars_format::scientific, significantDigits - 1)
                                     .ptr);
  }
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  const std::string_view digits(d.digits, d.count);
  const bool negative = d.negative;
  const int exponent = d.exponent;

  // The places after the point that the plain form of a value below 1 needs.
  const int places = -exponent - 1 + static_cast<int>(digits.size());
  const bool exponentForm =
      exponent >= significantDigits ||
      (smallValues == SmallValues::kExponentBelow1E4 ? exponent < -4
                                                     : exponent < 0 && places > significantDigits);
  std::string out = negative ? "-" : "";
  if (exponentForm) {
    out += digits[0];
    if (digits.size() > 1) {
      out += decimalSeparator;
      out.append(digits.substr(1));
    }
    out += exponent < 0 ? "E-" : "E+";
    AppendNumber(out, std::abs(exponent), 2);
  } else if (exponent >= 0) {
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits;
      out.append(whole - digits.size(), '0');
    } else {
      out.append(digits.substr(0, whole));
      out += decimalSeparator;
      out.append(digits.substr(whole));
    }
  } else {
    out += '0';
    out += decimalSeparator;
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

}  // namespace

// --- number primitives ------------------------------------------------------------------------

double RoundHalfEven(double value) {
  if (std::fabs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
  return std::round(value);
}

std::string FormatDoubleGeneral(double value, int significantDigits) {
  return FormatDoubleGeneral(value, significantDigits, CurrentLocale().decimalSeparator);
}

std::string FormatDoubleGeneral(double value, int significantDigits,
                                std::string_view decimalSeparator) {
  return FormatDouble(value, significantDigits, decimalSeparator, SmallValues::kExponentBelow1E4);
}

std::optional<double> ParseNumberText(std::string_view text, const LocaleSettings& locale) {
  auto n = ParseDecimalNumber(text, locale);
  if (!n) return std::nullopt;
  return DecimalToDouble(*n);
}

std::optional<double> ParseDateText(std::string_view text, const LocaleSettings& locale,
                                    SecondsFraction fraction) {
  text = TrimBlanks(text);
  const bool fractionAfterAnyTime = fraction == SecondsFraction::kAfterAnyTime;
  if (auto serial = ReadIsoText(text, fractionAfterAnyTime)) return serial;
  return DateTextReader(locale, fractionAfterAnyTime).Read(text);
}

Date DateOfText(std::string_view text, SecondsFraction fraction) {
  const std::optional<double> serial = ParseDateText(text, CurrentLocale(), fraction);
  if (!serial) TypeMismatch();
  if (!IsValidDateSerial(*serial)) Overflow();
  return Date(*serial);
}

std::string FormatDatePicture(const DateParts& parts, std::string_view picture,
                              const LocaleSettings& locale) {
  std::string out;
  for (size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '\'') {
      ++i;
      while (i < picture.size()) {
        if (picture[i] == '\'') {
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += picture[i++];
      }
      continue;
    }
    size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    switch (c) {
      case 'd':
        if (run <= 2) {
          AppendNumber(out, parts.day, static_cast<int>(run));
        } else {
          const DateParts day{parts.year, parts.month, parts.day};
          const int weekday = WeekdayOfSerial(JoinDate(day)) - 1;
          out += run == 3 ? locale.abbreviatedDayNames[weekday] : locale.dayNames[weekday];
        }
        break;
      case 'M':
        if (run <= 2 || parts.month < 1 || parts.month > 12)
          AppendNumber(out, parts.month, static_cast<int>(std::min<size_t>(run, 2)));
        else if (run == 3)
          out += locale.abbreviatedMonthNames[parts.month - 1];
        else
          out += locale.monthNames[parts.month - 1];
        break;
      case 'y':
        if (run <= 2)
          AppendNumber(out, parts.year % 100, static_cast<int>(run));
        else
          AppendNumber(out, parts.year, 4);
        break;
      case 'h':
        AppendNumber(out, parts.hour % 12 == 0 ? 12 : parts.hour % 12, run >= 2 ? 2 : 1);
        break;
      case 'H':
        AppendNumber(out, parts.hour, run >= 2 ? 2 : 1);
        break;
      case 'm':
        AppendNumber(out, parts.minute, run >= 2 ? 2 : 1);
        break;
      case 's':
        AppendNumber(out, parts.second, run >= 2 ? 2 : 1);
        break;
      case 't': {
        const std::string& designator = parts.hour < 12 ? locale.amDesignator : locale.pmDesignator;
        out += run == 1 ? designator.substr(0, 1) : designator;
        break;
      }
      case 'g':
        break;  // era: the Gregorian calendar has none worth showing
      default:
        out.append(run, c);
        break;
    }
    i += run;
  }
  return out;
}

std::string FormatDateText(double serial, const LocaleSettings& locale) {
  const DateParts parts = SplitDateToSecond(serial);
  const bool noDate = parts.year == 1899 && parts.month == 12 && parts.day == 30;
  const bool noTime = parts.hour == 0 && parts.minute == 0 && parts.second == 0;
  std::string out;
  if (!noDate) out = FormatDatePicture(parts, locale.shortDatePattern, locale);
  if (noDate || !noTime) {
    std::string time = FormatDatePicture(parts, locale.longTimePattern, locale);
    // A locale without designators leaves the blank before "tt" dangling.
    while (!time.empty() && time.back() == ' ') time.pop_back();
    if (!out.empty()) out += ' ';
    out += time;
  }
  return out;
}

// --- the conversions --------------------------------------------------------------------------

int16_t CInt(const Variant& value) {
  return static_cast<int16_t>(ToIntegral(value, -32768, 32767, 16));
}

int32_t CLng(const Variant& value) {
  return static_cast<int32_t>(ToIntegral(value, std::numeric_limits<int32_t>::min(),
                                         std::numeric_limits<int32_t>::max(), 32));
}

uint8_t CByte(const Variant& value) {
  // True is -1, whose byte is 255: the Boolean converts by its bits, a number by its value.
  if (const bool* b = value.GetIf<bool>()) return *b ? 255 : 0;
  return static_cast<uint8_t>(ToIntegral(value, 0, 255, 8));
}

double CDbl(const Variant& value) { return ToDouble(value); }

float CSng(const Variant& value) {
  if (auto f = value.GetIf<float>()) return *f;
  const double d = ToDouble(value);
  if (!(std::fabs(d) <= FLT_MAX)) Overflow();
  return static_cast<float>(d);
}

Currency CCur(const Variant& value) {
  const NumericSource s = SourceOf(value);
  switch (s.kind) {
    case NumericSource::kInteger:
      return Currency(s.integer * Currency::kScale);
    case NumericSource::kCurrency:
      return s.currency;
    case NumericSource::kReal: {
      const double scaled = RoundHalfEven(s.real * Currency::kScale);
      // 2^63 is exact in a double; int64 holds [-2^63, 2^63).
      if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0)) Overflow();
      return Currency(static_cast<int64_t>(scaled));
    }
    case NumericSource::kText:
      break;
  }
  if (auto b = ParseBooleanText(*s.text)) return Currency(*b ? -Currency::kScale : 0);
  auto n = ParseDecimalNumber(*s.text, CurrentLocale());
  if (!n) TypeMismatch();
  auto scaled = DecimalToScaledInteger(*n, 4);
  if (!scaled) Overflow();
  return Currency(*scaled);
}

bool CBool(const Variant& value) {
  const NumericSource s = SourceOf(value);
  switch (s.kind) {
    case NumericSource::kInteger:
      return s.integer != 0;
    case NumericSource::kReal:
      return s.real != 0;
    case NumericSource::kCurrency:
      return s.currency.scaled != 0;
    case NumericSource::kText:
      break;
  }
  if (auto b = ParseBooleanText(*s.text)) return *b;
  if (auto b = ParseBooleanLiteral(*s.text)) return *b;
  auto n = ParseDecimalNumber(*s.text, CurrentLocale());
  if (!n) TypeMismatch();
  return n->isPattern ? (n->pattern != 0 || n->patternTooWide) : !n->digits.empty();
}

Date CDate(const Variant& value) {
  if (auto text = value.GetIf<std::string>()) return DateOfText(*text);
  const NumericSource s = SourceOf(value);
  const double serial = s.kind == NumericSource::kInteger    ? static_cast<double>(s.integer)
                        : s.kind == NumericSource::kCurrency ? s.currency.ToDouble()
                                                             : s.real;
  if (!IsValidDateSerial(serial)) Overflow();
  return Date(serial);
}

std::string CStr(const Variant& value) {
  const auto& storage = value.storage();
  if (auto p = std::get_if<std::string>(&storage)) return *p;
  if (auto p = std::get_if<bool>(&storage)) return *p ? "True" : "False";
  if (auto p = std::get_if<double>(&storage))
    return FormatDouble(*p, 15, CurrentLocale().decimalSeparator,
                        SmallValues::kPlainWhileDigitsFit);
  if (auto p = std::get_if<float>(&storage))
    return FormatDouble(*p, 7, CurrentLocale().decimalSeparator, SmallValues::kPlainWhileDigitsFit);
  if (auto p = std::get_if<Currency>(&storage))
    return CurrencyText(*p, CurrentLocale().decimalSeparator);
  if (auto p = std::get_if<Date>(&storage)) {
    if (!IsValidDateSerial(p->serial)) Overflow();
    return FormatDateText(p->serial);
  }
  const NumericSource s = SourceOf(value);  // integers; raises for Null and the rest
  std::string out;
  AppendNumber(out, s.integer);
  return value.IsEmpty() ? std::string() : out;
}

bool IsNumeric(const Variant& value) {
  if (auto text = value.GetIf<std::string>()) {
    // A number beyond the double range ("1E400", "&H1FFFFFFFF") reads, but CDbl overflows.
    const auto number = ParseDecimalNumber(*text, CurrentLocale());
    return number && std::isfinite(DecimalToDouble(*number));
  }
  return value.IsEmpty() || value.IsNumericType() || value.GetIf<bool>() != nullptr;
}

bool IsDate(const Variant& value) {
  if (value.GetIf<Date>()) return true;
  if (auto text = value.GetIf<std::string>()) {
    auto serial = ParseDateText(*text);
    return serial && IsValidDateSerial(*serial);
  }
  return false;
}

std::string TypeName(const Variant& value) {
  switch (value.VarType()) {
    case vbEmpty:
      return "Empty";
    case vbNull:
      return "Null";
    case vbInteger:
      return "Integer";
    case vbLong:
      return "Long";
    case vbSingle:
      return "Single";
    case vbDouble:
      return "Double";
    case vbCurrency:
      return "Currency";
    case vbDate:
      return "Date";
    case vbString:
      return "String";
    case vbError:
      return "Error";
    case vbBoolean:
      return "Boolean";
    case vbByte:
      return "Byte";
    case vbArray | vbByte:
      return "Byte()";
    case vbArray | vbVariant:
      return "Variant()";
    case vbObject: {
      const ObjectPtr object = value.ObjectRef();
      return object ? object->TypeName() : "Nothing";
    }
    default:
      return "Unknown";
  }
}

}  // namespace cvkit
