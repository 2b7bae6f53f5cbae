/*
 * Formats a Variant as text through a pattern in the automation Format language. Format raises
 * Type mismatch for errors, objects and arrays and tries the names FormatNamed knows, such as
 * "fixed" or "long date". Otherwise Tokenize splits the pattern at each semicolon into sections of
 * tokens, and Classify chooses text, date or number rendering from the tokens present. The value
 * becomes a string, a date serial or a DecimalNumber, and each renderer gives meaning to its own
 * tokens and copies the text of the rest. Separators, names and designators come from
 * CurrentLocale at the time of the call.
 */
#include "cvkit/automation/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_functions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/locale.h"
#include "cvkit/automation/text_functions.h"

namespace cvkit {
namespace {

// --- Tokens -------------------------------------------------------------------------------

// One lexer serves every kind of pattern; each renderer gives meaning to the tokens of its
// kind and copies the text of the others.
enum class TokenKind {
  kLiteral,
  kDigitZero,      // 0
  kDigitHash,      // #
  kDecimalPoint,   // .
  kComma,          // ,
  kPercent,        // %
  kExponent,       // E+ E- e+ e-
  kCharOrSpace,    // @
  kCharOrNothing,  // &
  kLeftToRight,    // !
  kLowerCase,      // <
  kUpperCase,      // >
  kDateSeparator,  // /
  kTimeSeparator,  // :
  kDatePart,       // a run of one date letter: d, m, y, h, n, s, w, q, c, t (ttttt), a (aaaa)
  kAmPm,           // AM/PM, am/pm, A/P, a/p, AMPM
};

struct Token {
  TokenKind kind = TokenKind::kLiteral;
  std::string text;  // the pattern's own text for it; what a literal writes
  char letter = 0;   // kDatePart: the letter in lower case; kExponent: '+' or '-'
  int count = 0;     // kDatePart: the run length
};

using Section = std::vector<Token>;

// Only ASCII letters change, so the bytes of a multi-byte UTF-8 character pass through untouched.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

// Only the text side is lowered, so `word` must already be in lower case. `at` must not exceed the
// text's size, or the unsigned subtraction wraps around.
bool StartsWithNoCase(std::string_view text, size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k) {
    if (LowerAscii(text[at + k]) != word[k]) return false;
  }
  return true;
}

// Bytes of the UTF-8 character starting at `text[at]` (continuation bytes follow their lead).
size_t CharacterLength(std::string_view text, size_t at) {
  // Counts the lead byte plus each following byte of the form 10xxxxxx, so "ü" after a backslash
  // becomes one two-byte literal rather than half a character.
  size_t n = 1;
  while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// The longest run of one date letter a single token takes; more letters start a new token.
int LongestRun(char letter) {
  // Zero marks a letter that is no date letter here; 'a' and 't' are handled before this is asked.
  // Example: seven d's give a token of six and then a token of one.
  switch (letter) {
    case 'd':
      return 6;
    case 'm':
    case 'y':
      return 4;
    case 'h':
    case 'n':
    case 's':
    case 'w':
      return 2;
    case 'q':
    case 'c':
      return 1;
    default:
      return 0;
  }
}

// There is always at least one section, and each ';' starts a new one, so ";" gives two empty
// sections. Date letters are matched without regard to case.
std::vector<Section> Tokenize(std::string_view pattern) {
  std::vector<Section> sections(1);
  const auto add = [&](TokenKind kind, size_t at, size_t length, char letter = 0, int count = 0) {
    sections.back().push_back({kind, std::string(pattern.substr(at, length)), letter, count});
  };
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    const char lower = LowerAscii(c);
    switch (c) {
      case '"': {
        // An unclosed quote makes the rest of the pattern literal; `i` then stops at the end
        // instead of going past it.
        const size_t close = std::min(pattern.find('"', i + 1), pattern.size());
        add(TokenKind::kLiteral, i + 1, close - i - 1);
        i = std::min(close + 1, pattern.size());
        continue;
      }
      case '\\':
        // A backslash at the very end writes nothing.
        if (i + 1 < pattern.size()) {
          const size_t n = CharacterLength(pattern, i + 1);
          add(TokenKind::kLiteral, i + 1, n);
          i += 1 + n;
        } else {
          ++i;
        }
        continue;
      case ';':
        sections.emplace_back();
        ++i;
        continue;
      case '0':
        add(TokenKind::kDigitZero, i++, 1);
        continue;
      case '#':
        add(TokenKind::kDigitHash, i++, 1);
        continue;
      case '.':
        add(TokenKind::kDecimalPoint, i++, 1);
        continue;
      case ',':
        add(TokenKind::kComma, i++, 1);
        continue;
      case '%':
        add(TokenKind::kPercent, i++, 1);
        continue;
      case '@':
        add(TokenKind::kCharOrSpace, i++, 1);
        continue;
      case '&':
        add(TokenKind::kCharOrNothing, i++, 1);
        continue;
      case '!':
        add(TokenKind::kLeftToRight, i++, 1);
        continue;
      case '<':
        add(TokenKind::kLowerCase, i++, 1);
        continue;
      case '>':
        add(TokenKind::kUpperCase, i++, 1);
        continue;
      case '/':
        add(TokenKind::kDateSeparator, i++, 1);
        continue;
      case ':':
        add(TokenKind::kTimeSeparator, i++, 1);
        continue;
      default:
        break;
    }
    // An 'e' or 'E' counts as an exponent only when a sign follows it. `letter` keeps the sign,
    // which decides whether '+' is written for positive exponents.
    if (lower == 'e' && i + 1 < pattern.size() &&
        (pattern[i + 1] == '+' || pattern[i + 1] == '-')) {
      add(TokenKind::kExponent, i, 2, pattern[i + 1]);
      i += 2;
      continue;
    }
    if (lower == 'a') {
      size_t length = 0;
      // The `length == 0` test keeps the first match, so "am/pm" wins over "a/p" at the same
      // place. An 'a' that starts none of these words and no "aaaa" is literal text.
      for (std::string_view word : {"am/pm", "ampm", "a/p"}) {
        if (length == 0 && StartsWithNoCase(pattern, i, word)) length = word.size();
      }
      if (length > 0) {
        add(TokenKind::kAmPm, i, length);
        i += length;
      } else if (StartsWithNoCase(pattern, i, "aaaa")) {
        add(TokenKind::kDatePart, i, 4, 'a', 4);
        i += 4;
      } else {
        add(TokenKind::kLiteral, i++, 1);
      }
      continue;
    }
    // The run ignores case, so "Mmm" is one run of three m's.
    size_t run = 1;
    while (i + run < pattern.size() && LowerAscii(pattern[i + run]) == lower) ++run;
    if (lower == 't') {
      // Only "ttttt" means something; shorter runs are text.
      const size_t length = run >= 5 ? 5 : run;
      add(run >= 5 ? TokenKind::kDatePart : TokenKind::kLiteral, i, length, 't', 5);
      i += length;
      continue;
    }
    if (const int longest = LongestRun(lower); longest > 0) {
      int take = std::min(static_cast<int>(run), longest);
      // "yyy" becomes "yy", and the next pass takes the remaining "y" as a run of one; "yyyyy"
      // gives "yyyy" then "y".
      if (lower == 'y' && take == 3) take = 2;  // "yyy" reads as "yy" then "y"
      add(TokenKind::kDatePart, i, static_cast<size_t>(take), lower, take);
      i += static_cast<size_t>(take);
      continue;
    }
    const size_t n = CharacterLength(pattern, i);
    add(TokenKind::kLiteral, i, n);
    i += n;
  }
  return sections;
}

enum class PatternKind { kNumber, kDate, kText };

// An @ or & anywhere makes the pattern text, even when date letters are also present. Otherwise
// any date part or AM/PM makes it a date, and all other patterns, literals alone included, are
// numbers.
PatternKind Classify(const std::vector<Section>& sections) {
  bool date = false;
  for (const Section& section : sections) {
    for (const Token& token : section) {
      if (token.kind == TokenKind::kCharOrSpace || token.kind == TokenKind::kCharOrNothing) {
        return PatternKind::kText;
      }
      date = date || token.kind == TokenKind::kDatePart || token.kind == TokenKind::kAmPm;
    }
  }
  return date ? PatternKind::kDate : PatternKind::kNumber;
}

// --- Numbers ------------------------------------------------------------------------------

// A number as decimal digits, so rounding and scaling are exact on what is shown.
struct DecimalNumber {
  // Examples: 12.5 is digits "125" with point 2, 0.05 is "5" with point -1, and 1200 is "12" with
  // point 4.
  bool negative = false;
  std::string digits;  // significant digits without leading or trailing zeros; "" for zero
  int point = 0;       // the decimal point follows this many digits (may be < 0 or > size)

  bool IsZero() const { return digits.empty(); }

  // Removes leading zeros, moving the point left for each, and trailing zeros, which leave the
  // point alone: "0120" with point 3 becomes "12" with point 2.
  void Normalize() {
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
      digits.clear();
      point = 0;
      return;
    }
    digits.erase(0, first);
    point -= static_cast<int>(first);
    digits.erase(digits.find_last_not_of('0') + 1);
  }

  // Rounds to `decimals` places after the point, halves away from zero.
  void Round(int decimals) {
    // `keep` is the number of digits that survive. Examples: 1.25 ("125", point 1) to one place
    // keeps 2 digits, and the dropped '5' rounds up to "13", which is 1.3. For 0.6 to no places,
    // keep is 0: all digits go, and the carry makes "1" with point 1. For 0.004 to no places, keep
    // is negative and the result is zero.
    const int keep = point + decimals;
    if (keep >= static_cast<int>(digits.size())) return;
    if (keep < 0) {
      digits.clear();
      point = 0;
      return;
    }
    // The digits are exact decimals, so the first dropped digit alone decides.
    const bool up = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (up) {
      int i = keep - 1;
      while (i >= 0 && digits[static_cast<size_t>(i)] == '9')
        digits[static_cast<size_t>(i--)] = '0';
      // Every kept digit was 9, as in 9.99 rounded to one place: they become zeros, a leading 1 is
      // added, and the point moves right.
      if (i < 0) {
        digits.insert(digits.begin(), '1');
        ++point;
      } else {
        ++digits[static_cast<size_t>(i)];
      }
    }
    Normalize();
  }

  // The digits before the point ("" for a number below 1).
  std::string WholeDigits() const {
    // Zeros fill in when the point lies past the last digit: "12" with point 4 gives "1200".
    if (point <= 0) return "";
    std::string whole = digits.substr(0, std::min(digits.size(), static_cast<size_t>(point)));
    whole.append(static_cast<size_t>(point) - whole.size(), '0');
    return whole;
  }

  // The first `count` digits after the point.
  std::string FractionDigits(int count) const {
    // Zeros fill positions before the first digit and after the last: "5" with point -1 and a
    // count of 3 gives "050".
    std::string out;
    for (int k = 0; k < count; ++k) {
      const int at = point + k;
      out +=
          at >= 0 && at < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(at)] : '0';
    }
    return out;
  }
};

// `value` / 10^decimals.
DecimalNumber FromInteger(int64_t value, int decimals = 0) {
  // The magnitude is negated as unsigned, so the lowest int64 still has a magnitude. Currency
  // passes its scaled value with 4 decimals: 10000 gives "10000" with point 1, which normalizes to
  // "1", so it equals Long 1.
  DecimalNumber number;
  number.negative = value < 0;
  const uint64_t magnitude =
      value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  number.digits = std::to_string(magnitude);
  number.point = static_cast<int>(number.digits.size()) - decimals;
  number.Normalize();
  return number;
}

// `value` to `significant` digits, as the automation conversion to text sees it.
template <class Float>
DecimalNumber FromFloat(Float value, int significant) {
  // Infinity and NaN have no digits to show and raise Overflow.
  if (!std::isfinite(value)) RaiseRuntimeError(kOverflow);
  char buffer[64];
  // Scientific form with `significant - 1` places after the point gives exactly `significant`
  // digits, rounded by to_chars: 1234.5 at 15 digits is written as 1.23450000000000e+03.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific, significant - 1);
  const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  DecimalNumber number;
  const size_t e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c == '-') number.negative = true;
    if (c >= '0' && c <= '9') number.digits += c;
  }
  // The mantissa has one digit before its point, so the point falls after exponent + 1 digits:
  // e+03 gives point 4.
  number.point = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
  number.Normalize();
  return number;
}

// The value as a number, or nullopt for text that is no number.
std::optional<DecimalNumber> ToDecimal(const Variant& value) {
  // Float keeps 7 significant digits, Double and Date 15, and True is -1. Text that is not numeric
  // gives nullopt so that Format can return it unchanged; all other values go through CDbl.
  const Variant::Storage& s = value.storage();
  if (auto v = std::get_if<int16_t>(&s)) return FromInteger(*v);
  if (auto v = std::get_if<int32_t>(&s)) return FromInteger(*v);
  if (auto v = std::get_if<uint8_t>(&s)) return FromInteger(*v);
  if (auto v = std::get_if<bool>(&s)) return FromInteger(*v ? -1 : 0);
  if (auto v = std::get_if<Currency>(&s)) return FromInteger(v->scaled, 4);
  if (auto v = std::get_if<float>(&s)) return FromFloat(*v, 7);
  if (auto v = std::get_if<double>(&s)) return FromFloat(*v, 15);
  if (auto v = std::get_if<Date>(&s)) return FromFloat(v->serial, 15);
  if (value.IsString() && !IsNumeric(value)) return std::nullopt;
  return FromFloat(CDbl(value), 15);
}

// What each token of a number section does.
enum class NumberRole {
  kText,           // copied
  kNothing,        // grouping and scaling commas, exponent digits: shown elsewhere
  kWholeDigit,     // an integer placeholder
  kFractionDigit,  // a placeholder after the decimal point
  kDecimalPoint,
  kPercent,
  kExponent,
};

struct NumberLayout {
  std::vector<NumberRole> roles;
  std::vector<bool> fractionForced;  // per fraction placeholder: "0" (true) or "#"
  int wholePlaceholders = 0;
  int forcedWholeDigits = 0;  // the placeholders from the first whole-number "0" on
  int wholeEnd = 0;           // the token index where the whole-number part ends
  bool showsNumber = false;   // false for a section of text alone ("\"none\"")
  bool grouping = false;
  int thousandsScale = 0;
  bool percent = false;
  int exponentIndex = -1;
  int exponentMinDigits = 0;
};

bool IsDigitPlaceholder(const Token& token) {
  return token.kind == TokenKind::kDigitZero || token.kind == TokenKind::kDigitHash;
}

// Gives each token of a number section its role and gathers the counts RenderNumber needs. For
// "#,##0.00", the four placeholders before the point are whole digits, one of them forced. The
// comma between them turns on grouping, and the two zeros after the point are forced fraction
// digits.
NumberLayout AnalyzeNumber(const Section& section) {
  NumberLayout layout;
  const int size = static_cast<int>(section.size());
  layout.roles.assign(section.size(), NumberRole::kText);
  // Only the first exponent token counts, and the mantissa ends there.
  for (int i = 0; i < size && layout.exponentIndex < 0; ++i) {
    if (section[static_cast<size_t>(i)].kind == TokenKind::kExponent) layout.exponentIndex = i;
  }
  const int mantissaEnd = layout.exponentIndex >= 0 ? layout.exponentIndex : size;
  int pointIndex = -1;
  // Only the first point before the exponent counts; any later '.' keeps the kText role and is
  // copied as written.
  for (int i = 0; i < mantissaEnd && pointIndex < 0; ++i) {
    if (section[static_cast<size_t>(i)].kind == TokenKind::kDecimalPoint) pointIndex = i;
  }
  layout.wholeEnd = pointIndex >= 0 ? pointIndex : mantissaEnd;
  // A section with neither placeholders nor a point, such as a quoted word, shows only its text.
  layout.showsNumber =
      pointIndex >= 0 || std::any_of(section.begin(), section.end(), IsDigitPlaceholder);

  int firstWhole = -1;
  int lastWhole = -1;
  for (int i = 0; i < layout.wholeEnd; ++i) {
    const Token& token = section[static_cast<size_t>(i)];
    if (!IsDigitPlaceholder(token)) continue;
    if (firstWhole < 0) firstWhole = i;
    lastWhole = i;
    layout.roles[static_cast<size_t>(i)] = NumberRole::kWholeDigit;
    ++layout.wholePlaceholders;
    // Counted once, at the first '0', over every placeholder from there to the end of the whole
    // part: "#0#" forces 2 digits.
    if (token.kind == TokenKind::kDigitZero && layout.forcedWholeDigits == 0) {
      for (int k = i; k < layout.wholeEnd; ++k) {
        layout.forcedWholeDigits += IsDigitPlaceholder(section[static_cast<size_t>(k)]);
      }
    }
  }
  for (int i = 0; i < size; ++i) {
    const Token& token = section[static_cast<size_t>(i)];
    auto& role = layout.roles[static_cast<size_t>(i)];
    if (token.kind == TokenKind::kPercent) {
      role = NumberRole::kPercent;
      layout.percent = true;
    } else if (token.kind == TokenKind::kComma && i < layout.wholeEnd && firstWhole >= 0 &&
               i > firstWhole) {
      role = NumberRole::kNothing;
      if (i < lastWhole) {
        layout.grouping = true;
      } else {
        ++layout.thousandsScale;
      }
    } else if (i == pointIndex) {
      role = NumberRole::kDecimalPoint;
    } else if (i > pointIndex && pointIndex >= 0 && i < mantissaEnd && IsDigitPlaceholder(token)) {
      role = NumberRole::kFractionDigit;
      layout.fractionForced.push_back(token.kind == TokenKind::kDigitZero);
    } else if (i == layout.exponentIndex) {
      role = NumberRole::kExponent;
    } else if (layout.exponentIndex >= 0 && i > layout.exponentIndex && IsDigitPlaceholder(token)) {
      role = NumberRole::kNothing;
      layout.exponentMinDigits += token.kind == TokenKind::kDigitZero;
    }
  }
  return layout;
}

// Renders the magnitude of `number` through `section`, after `sign`.
std::string RenderNumber(const Section& section, DecimalNumber number, std::string_view sign) {
  // Trace of 1234.5 through "#,##0.00": digits "12345" with point 4 need no rounding at 2 places,
  // `whole` is "1234" and `fraction` "50". With four placeholders and four digits, each
  // placeholder takes one digit, and a separator follows the '1'. The result is "1,234.50", using
  // the locale's separators.
  const LocaleSettings& locale = CurrentLocale();
  const NumberLayout layout = AnalyzeNumber(section);
  const int fractionPlaces = static_cast<int>(layout.fractionForced.size());
  // '%' multiplies by 100 and each scaling comma divides by 1000, both by moving the point.
  if (layout.percent) number.point += 2;
  number.point -= 3 * layout.thousandsScale;

  int exponent = 0;
  // Zero keeps exponent 0. Otherwise the point is moved so that `wholeDigits` digits stand before
  // it, and the shift becomes the exponent. For 1234.5 with "0.00E+00": exponent 3, rounded to
  // "123", shown as "1.23E+03".
  if (layout.exponentIndex >= 0 && !number.IsZero()) {
    // With no whole placeholder the mantissa is below 1: 1234.5 with ".00E+00" gives ".12E+04".
    const int wholeDigits =
        layout.wholePlaceholders > 0 ? std::max(layout.forcedWholeDigits, 1) : 0;
    exponent = number.point - wholeDigits;
    number.point = wholeDigits;
    number.Round(fractionPlaces);
    // 9.999 with "0.00E+00" rounds to "1" with point 2, so the point returns to 1 and the exponent
    // rises to 1, giving "1.00E+01".
    if (number.point > wholeDigits) {  // 9.99 rounded up to 10.0
      number.point = wholeDigits;
      ++exponent;
    }
  } else {
    number.Round(fractionPlaces);
  }

  std::string whole = number.WholeDigits();
  // Forced zeros pad on the left: 5 with "000" gives "005".
  if (static_cast<int>(whole.size()) < layout.forcedWholeDigits) {
    whole.insert(0, static_cast<size_t>(layout.forcedWholeDigits) - whole.size(), '0');
  }
  const std::string fraction = number.FractionDigits(fractionPlaces);
  int shownFraction = 0;
  // `shownFraction` is one past the last place that is forced or holds a nonzero digit, so
  // trailing '#' places drop zeros: 1.5 with "0.##" has fraction "50" and shows only "5".
  for (int k = 0; k < fractionPlaces; ++k) {
    if (layout.fractionForced[static_cast<size_t>(k)] || fraction[static_cast<size_t>(k)] != '0') {
      shownFraction = k + 1;
    }
  }

  std::string out(sign);
  const int wholeCount = static_cast<int>(whole.size());
  // Positive when there are more digits than placeholders; the extra digits are all written at the
  // first placeholder, so 12345 with "00" gives "12345". When negative, the leftmost placeholders
  // write nothing: 5 with "##0" fills only the last one.
  const int overflow = wholeCount - layout.wholePlaceholders;
  const auto emitWholeDigit = [&](int index) {
    out += whole[static_cast<size_t>(index)];
    const int fromRight = wholeCount - 1 - index;
    // Separators are placed by a digit's distance from the right end of the number, not by where
    // the commas stand in the pattern: 1234567 with "#,##0" gives "1,234,567".
    if (layout.grouping && fromRight > 0 && fromRight % 3 == 0) out += locale.thousandsSeparator;
  };
  int wholeSeen = 0;
  int fractionSeen = 0;
  // The loop runs one past the last token, so whole digits can also be placed when the whole part
  // reaches the end of the section.
  for (size_t i = 0; i <= section.size(); ++i) {
    if (static_cast<int>(i) == layout.wholeEnd && layout.wholePlaceholders == 0 &&
        layout.showsNumber) {
      // For example, 1.5 through ".00" becomes "1.50", the "1" placed before the point.
      out += whole;  // no placeholder to hold the whole-number digits: they go here
    }
    if (i == section.size()) break;
    switch (layout.roles[i]) {
      case NumberRole::kText:
        out += section[i].text;
        break;
      case NumberRole::kNothing:
        break;
      case NumberRole::kWholeDigit: {
        if (wholeSeen == 0) {
          for (int k = 0; k < overflow; ++k) emitWholeDigit(k);
        }
        const int index = overflow + wholeSeen++;
        if (index >= 0) emitWholeDigit(index);
        break;
      }
      case NumberRole::kFractionDigit:
        // Places after `shownFraction` are skipped, though they still use up their position in
        // `fraction`.
        if (fractionSeen < shownFraction) out += fraction[static_cast<size_t>(fractionSeen)];
        ++fractionSeen;
        break;
      case NumberRole::kDecimalPoint:
        out += locale.decimalSeparator;
        break;
      case NumberRole::kPercent:
        out += '%';
        break;
      case NumberRole::kExponent: {
        // Writes the pattern's own 'E' or 'e'. A negative exponent always gets '-', and a positive
        // one gets '+' only under "E+".
        out += section[i].text[0];
        if (exponent < 0) {
          out += '-';
        } else if (section[i].letter == '+') {
          out += '+';
        }
        std::string digits = std::to_string(std::abs(exponent));
        if (static_cast<int>(digits.size()) < layout.exponentMinDigits) {
          digits.insert(0, static_cast<size_t>(layout.exponentMinDigits) - digits.size(), '0');
        }
        out += digits;
        break;
      }
    }
  }
  return out;
}

// With sections as in "pos;neg;zero": zero uses the third section, and a negative number uses the
// second, with no sign added, since that section writes its own. Otherwise the first section is
// used, with "-" added for a negative number.
std::string FormatNumber(const std::vector<Section>& sections, const DecimalNumber& number) {
  const auto present = [&](size_t index) {
    return sections.size() > index && !sections[index].empty();
  };
  // Minus zero normalizes to no digits, so IsZero treats it as zero here and below.
  if (number.IsZero() && present(2)) return RenderNumber(sections[2], number, "");
  if (number.negative && !number.IsZero()) {
    if (present(1)) return RenderNumber(sections[1], number, "");
    if (present(0)) return RenderNumber(sections[0], number, "-");
  } else if (present(0)) {
    return RenderNumber(sections[0], number, "");
  }
  // An empty section shows the number plainly.
  return RenderNumber(Tokenize("0.##############")[0], number, number.negative ? "-" : "");
}

// --- Text ---------------------------------------------------------------------------------

std::string RenderText(const Section& section, std::string_view value) {
  // The first pass only collects flags: '!' fills left to right, and the last '<' or '>' chooses
  // the case. It also counts the @ and & placeholders, which work on code points, not bytes.
  bool leftToRight = false;
  std::optional<TokenKind> caseChange;
  int placeholders = 0;
  for (const Token& token : section) {
    switch (token.kind) {
      case TokenKind::kLeftToRight:
        leftToRight = true;
        break;
      case TokenKind::kLowerCase:
      case TokenKind::kUpperCase:
        caseChange = token.kind;
        break;
      case TokenKind::kCharOrSpace:
      case TokenKind::kCharOrNothing:
        ++placeholders;
        break;
      default:
        break;
    }
  }
  std::string text(value);
  if (caseChange == TokenKind::kLowerCase) text = LCase(text);
  if (caseChange == TokenKind::kUpperCase) text = UCase(text);
  const std::u32string chars = CodePoints(text);
  const int length = static_cast<int>(chars.size());

  // Placeholder k (from the left) shows character first + k, when there is one. Filling right
  // to left only matters for a short text: it leaves the leftmost placeholders empty.
  const int first = leftToRight ? 0 : std::min(0, length - placeholders);
  std::u32string out;
  int placeholder = 0;
  for (const Token& token : section) {
    switch (token.kind) {
      case TokenKind::kLeftToRight:
      case TokenKind::kLowerCase:
      case TokenKind::kUpperCase:
        break;
      case TokenKind::kCharOrSpace:
      case TokenKind::kCharOrNothing: {
        const int index = first + placeholder++;
        if (index >= 0 && index < length) {
          out += chars[static_cast<size_t>(index)];
        } else if (token.kind == TokenKind::kCharOrSpace) {
          out += U' ';
        }
        break;
      }
      default:
        out += CodePoints(token.text);
        break;
    }
  }
  // Characters the mask has no room for follow it, whichever way it fills.
  if (length > placeholders) out.append(chars, static_cast<size_t>(placeholders));
  return ToUtf8(out);
}

// --- Dates --------------------------------------------------------------------------------

std::string TwoDigits(int value) {
  // Pads one digit to two and leaves longer numbers as they are.
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

// A count of 1 shows the number unpadded, and 2 or more pads it to two digits.
std::string Number(int value, int count) {
  return count >= 2 ? TwoDigits(value) : std::to_string(value);
}

// The fixed picture used both for "dddddd" and for the name "long date".
constexpr std::string_view kLongDatePicture = "dddd, MMMM d, yyyy";

std::string RenderDate(const Section& section, double serial) {
  const LocaleSettings& locale = CurrentLocale();
  const DateParts parts = SplitDateToSecond(serial);
  const Date date(serial);
  bool twelveHour = false;
  for (const Token& token : section) twelveHour = twelveHour || token.kind == TokenKind::kAmPm;
  // In twelve-hour form, hour 0 shows 12 and hour 13 shows 1.
  const int shownHour = twelveHour ? (parts.hour % 12 == 0 ? 12 : parts.hour % 12) : parts.hour;
  const bool morning = parts.hour < 12;
  const int weekday = Weekday(date);

  std::string out;
  // Separators and literals return to the loop before `previousLetter` is updated, so in "hh:mm"
  // the m's still follow the hour and show minutes. An AM/PM token clears it.
  char previousLetter = 0;
  for (const Token& token : section) {
    switch (token.kind) {
      case TokenKind::kDateSeparator:
        out += locale.dateSeparator;
        continue;
      case TokenKind::kTimeSeparator:
        out += locale.timeSeparator;
        continue;
      case TokenKind::kAmPm: {
        const std::string_view text = token.text;
        if (text.size() == 4) {  // AMPM
          out += morning ? locale.amDesignator : locale.pmDesignator;
        } else if (text.size() == 5) {  // AM/PM as written
          // "am/pm" gives "am" or "pm" in the case it was written; "a/p" gives its first or third
          // character.
          out += morning ? text.substr(0, 2) : text.substr(3, 2);
        } else {  // A/P
          out += morning ? text[0] : text[2];
        }
        previousLetter = 0;
        continue;
      }
      case TokenKind::kDatePart:
        break;
      default:
        out += token.text;
        continue;
    }
    const int count = token.count;
    switch (token.letter) {
      case 'd':
        if (count <= 2) out += Number(parts.day, count);
        // The weekday is taken as counting from 1 and indexes the locale's name lists from weekday
        // - 1.
        if (count == 3) out += locale.abbreviatedDayNames[static_cast<size_t>(weekday - 1)];
        if (count == 4) out += locale.dayNames[static_cast<size_t>(weekday - 1)];
        if (count == 5) out += FormatDatePicture(parts, locale.shortDatePattern, locale);
        if (count == 6) out += FormatDatePicture(parts, kLongDatePicture, locale);
        break;
      case 'm':
        // Right after an hour, "m" and "mm" mean minutes.
        if (count <= 2 && previousLetter == 'h') {
          out += Number(parts.minute, count);
        } else if (count <= 2) {
          out += Number(parts.month, count);
        } else {
          const auto& names = count == 3 ? locale.abbreviatedMonthNames : locale.monthNames;
          out += names[static_cast<size_t>(parts.month - 1)];
        }
        break;
      case 'y':
        // A single 'y' shows DatePart with "y", and "yy" shows the year modulo 100. A run of three
        // never reaches here, because Tokenize splits it.
        if (count == 1) out += std::to_string(DatePart("y", date));
        if (count == 2) out += TwoDigits(parts.year % 100);
        if (count == 4) out += std::to_string(parts.year);
        break;
      case 'w':
        // "w" shows the weekday number, and "ww" shows DatePart with "ww".
        out += std::to_string(count == 1 ? weekday : DatePart("ww", date));
        break;
      case 'q':
        // Months 1 to 3 give quarter 1, and month 11 gives quarter 4.
        out += std::to_string((parts.month - 1) / 3 + 1);
        break;
      case 'h':
        out += Number(shownHour, count);
        break;
      case 'n':
        out += Number(parts.minute, count);
        break;
      case 's':
        out += Number(parts.second, count);
        break;
      case 'c':
        out += FormatDateText(serial, locale);
        break;
      case 't':
        out += FormatDatePicture(parts, locale.longTimePattern, locale);
        break;
      case 'a':
        out += locale.dayNames[static_cast<size_t>(weekday - 1)];
        break;
      default:
        break;
    }
    previousLetter = token.letter;
  }
  return out;
}

// The value as a date serial, or nullopt for text that is no date.
std::optional<double> ToDateSerial(const Variant& value) {
  // A Date is checked against the valid range and raises Overflow outside it. Text that IsDate
  // rejects gives nullopt so that Format returns it unchanged; other values go through CDate.
  if (auto date = value.GetIf<Date>()) {
    if (!IsValidDateSerial(date->serial)) RaiseRuntimeError(kOverflow);
    return date->serial;
  }
  if (value.IsString() && !IsDate(value)) return std::nullopt;
  return CDate(value).serial;
}

// --- Named formats ------------------------------------------------------------------------

std::string CurrencyPattern(const LocaleSettings& locale) {
  // The symbol is quoted so that the pattern copies it as literal text. Placement 1 puts it after
  // the amount, 2 before it with a space, 3 after it with a space, and any other value before it
  // with no space.
  std::string symbol = "\"" + locale.currencySymbol + "\"";
  std::string amount = "#,##0.00";
  std::string positive;
  switch (locale.currencyPlacement) {
    case 1:
      positive = amount + symbol;
      break;
    case 2:
      positive = symbol + " " + amount;
      break;
    case 3:
      positive = amount + " " + symbol;
      break;
    default:
      positive = symbol + amount;
      break;
  }
  // The second section shows negative amounts in parentheses without a minus sign.
  return positive + ";(" + positive + ")";
}

// The number or date formats known by name, or nullopt when `pattern` names none.
std::optional<std::string> FormatNamed(const Variant& value, std::string_view pattern) {
  // Names match without regard to ASCII case. Alias patterns are passed back to Format; none of
  // them is itself a name, so this recursion ends after one step.
  const std::string name = LowerAscii(pattern);
  struct Alias {
    std::string_view name;
    std::string_view pattern;
  };
  static constexpr Alias kAliases[] = {
      {"fixed", "0.00"},          {"standard", "#,##0.00"},     {"percent", "0.00%"},
      {"scientific", "0.00E+00"}, {"medium date", "dd-mmm-yy"}, {"medium time", "hh:nn AMPM"},
      {"short time", "hh:nn"},
  };
  for (const Alias& alias : kAliases) {
    if (name == alias.name) return Format(value, alias.pattern);
  }
  if (name == "currency") return Format(value, CurrencyPattern(CurrentLocale()));

  struct Choice {
    std::string_view name, yes, no;
  };
  static constexpr Choice kChoices[] = {
      {"yes/no", "Yes", "No"}, {"true/false", "True", "False"}, {"on/off", "On", "Off"}};
  for (const Choice& choice : kChoices) {
    if (name != choice.name) continue;
    // Null and Empty give "", text that is not a number is returned as it stands, zero gives the
    // second word, and any other number the first: "Yes/No" shows 0 as "No" and -1 as "Yes".
    if (value.IsNull() || value.IsEmpty()) return std::string();
    const std::optional<DecimalNumber> number = ToDecimal(value);
    if (!number) return CStr(value);
    return std::string(number->IsZero() ? choice.no : choice.yes);
  }

  if (name == "general number") {
    if (value.IsNull() || value.IsEmpty()) return std::string();
    if (!ToDecimal(value)) return CStr(value);
    // Text, dates and Booleans are shown as a Double with up to 15 significant digits; the other
    // numeric types keep their CStr form.
    if (value.GetIf<std::string>() || value.GetIf<Date>() || value.GetIf<bool>()) {
      return FormatDoubleGeneral(CDbl(value), 15);
    }
    return CStr(value);
  }

  const bool dateName =
      name == "general date" || name == "long date" || name == "short date" || name == "long time";
  // Any other pattern is not a name, and Format parses it as a pattern.
  if (!dateName) return std::nullopt;
  if (value.IsNull() || value.IsEmpty()) return std::string();
  const std::optional<double> serial = ToDateSerial(value);
  if (!serial) return CStr(value);
  const LocaleSettings& locale = CurrentLocale();
  if (name == "general date") return FormatDateText(*serial, locale);
  const DateParts parts = SplitDateToSecond(*serial);
  if (name == "long date") return FormatDatePicture(parts, kLongDatePicture, locale);
  if (name == "short date") return FormatDatePicture(parts, locale.shortDatePattern, locale);
  return FormatDatePicture(parts, locale.longTimePattern, locale);
}

}  // namespace

std::string Format(const Variant& value, std::string_view pattern) {
  // Errors, objects and arrays raise Type mismatch before a name or pattern is looked at.
  if (value.IsError() || value.IsObject() || value.IsArray()) RaiseRuntimeError(kTypeMismatch);
  if (std::optional<std::string> named = FormatNamed(value, pattern)) return *named;
  // An empty pattern gives the value as CStr renders it, and Null gives "".
  if (pattern.empty()) return value.IsNull() ? std::string() : CStr(value);

  const std::vector<Section> sections = Tokenize(pattern);
  const PatternKind kind = Classify(sections);
  // Null uses the fourth section of a number pattern, with a zero number, or the second section of
  // a text pattern, with an empty text; otherwise it gives "".
  if (value.IsNull()) {
    if (kind == PatternKind::kNumber && sections.size() >= 4) {
      return RenderNumber(sections[3], DecimalNumber(), "");
    }
    if (kind == PatternKind::kText && sections.size() >= 2) return RenderText(sections[1], "");
    return std::string();
  }
  // Empty always gives "", whatever the pattern.
  if (value.IsEmpty()) return std::string();

  switch (kind) {
    case PatternKind::kText: {
      const std::string text = CStr(value);
      // An empty text uses the second section when there is one, for example to show a default
      // word.
      const bool useSecond = text.empty() && sections.size() >= 2;
      return RenderText(sections[useSecond ? 1 : 0], text);
    }
    case PatternKind::kDate: {
      const std::optional<double> serial = ToDateSerial(value);
      if (!serial) return CStr(value);
      // A date pattern whose first section is empty (its date letters stand in a later section)
      // falls back on the general date text.
      if (sections[0].empty()) return FormatDateText(*serial);
      return RenderDate(sections[0], *serial);
    }
    case PatternKind::kNumber: {
      const std::optional<DecimalNumber> number = ToDecimal(value);
      // Text that is not a number is returned unchanged rather than raising an error.
      if (!number) return CStr(value);
      return FormatNumber(sections, *number);
    }
  }
  return CStr(value);
}

}  // namespace cvkit
