#pragma once
// The automation conversions of a Variant to the C++ types, the type tests, and the text
// primitives (number and date parsing and printing) other formatting code builds on.
//
//   CInt(Variant(2.5));                 // 2 (halves go to the even neighbour)
//   CLng(Variant(" 1,234 "));           // 1234 (en-US thousands separator, blanks allowed)
//   CInt(Variant("True"));              // -1
//   CByte(Variant(256));                // throws Error 6 (Overflow)
//   CDbl(Variant("abc"));               // throws Error 13 (Type mismatch)
//   CStr(Variant::Null());              // throws Error 94 (Invalid use of Null)
//   CDate(Variant("2024-01-02T10:20:30.125"));  // kept to the millisecond
//   CStr(Variant(0.1 + 0.2));           // "0.3"
//
// Text is read and written with the calling thread's locale settings (locale.h).
//
// Every conversion treats its argument alike: Empty gives 0, "", false or the date 0; Null
// throws Error 94; an error value (Missing too), an object reference and an array throw
// Error 13; a Boolean counts as -1 or 0 and a Date as its serial.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/locale.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

// To Integer (-32768..32767), rounding halves to even. Throws 6 out of range, 13 for text
// that is neither a number nor "True"/"False".
int16_t CInt(const Variant& value);
// To Long (32-bit), rounding halves to even. Throws 6 out of range, 13 for non-numeric text.
int32_t CLng(const Variant& value);
// To Byte (0..255), rounding halves to even; the Boolean True gives 255 (the byte of -1), while
// the number -1 overflows. Throws 6 out of range, 13 for non-numeric text.
uint8_t CByte(const Variant& value);
// To Single. Throws 6 beyond the Single range, 13 for non-numeric text.
float CSng(const Variant& value);
// To Double; a Date gives its serial. Throws 6 for text beyond the Double range, 13 for
// non-numeric text.
double CDbl(const Variant& value);
// To Currency, rounding to four decimals with halves to even. Throws 6 beyond
// -922337203685477.5808..922337203685477.5807, 13 for non-numeric text.
Currency CCur(const Variant& value);
// To Boolean: a number is true when it is not 0; text may be "True"/"False" or "#TRUE#"/"#FALSE#"
// (the data-file form) in any case, or a number. Throws 13 for other text.
bool CBool(const Variant& value);
// To Date: a number is taken as the serial; text is read by ParseDateText. Throws 13 for text
// that is no date, 6 for a date outside 1 January 100 .. 31 December 9999.
Date CDate(const Variant& value);
// To text: a Double with up to 15 significant digits, a Single with up to 7, as
// FormatDoubleGeneral prints them, except that a value below 1 stays plain while its digits fit
// within that many places after the point ("0.000012345", "1.2345E-15"); Currency with up to
// four decimals, Boolean as "True"/"False", a Date as FormatDateText does, Empty as "".
std::string CStr(const Variant& value);

// True when CDbl would succeed on the value's own terms: Empty, the numeric types, Boolean,
// and text that reads as a number ("True" does not). Dates, Null, errors, objects and arrays
// are not numeric.
bool IsNumeric(const Variant& value);

// True for a Date, and for text that ParseDateText reads as a date inside the date range.
bool IsDate(const Variant& value);

// The automation type name: "Empty", "Null", "Integer", "Long", "Single", "Double",
// "Currency", "Date", "String", "Boolean", "Byte", "Error", "Nothing", an object's class name
// (Object::TypeName), "Byte()" and "Variant()" for arrays.
std::string TypeName(const Variant& value);

// --- Number primitives ---------------------------------------------------------------------

// `value` rounded to a whole number, halves to the even neighbour (2.5 -> 2, -3.5 -> -4),
// whatever the floating-point rounding mode.
double RoundHalfEven(double value);

// `value` with at most `significantDigits` significant digits (1..17), as the automation
// conversion to text prints a number: no trailing zeros, "-0" as "0", and the exponent form
// ("1E+20", "1.5E-05") when the magnitude is at least 10^significantDigits or below 1E-04.
// `decimalSeparator` defaults to the thread's locale.
std::string FormatDoubleGeneral(double value, int significantDigits);
std::string FormatDoubleGeneral(double value, int significantDigits,
                                std::string_view decimalSeparator);

// The number `text` writes, read as the automation conversions read it: surrounding blanks;
// a sign before or after the digits, or parentheses for a negative amount; the locale's
// currency symbol before or after; digits with the locale's thousands separators in the whole
// part and its decimal separator; an exponent ("1E3", "2.5e-3"); or "&H" hexadecimal and "&O"
// octal digits, read as a two's-complement pattern of the target's width (32 bits here and in
// CDbl, CSng, CCur and CLng, so "&HFFFFFFFF" is -1; 16 bits in CInt, so CInt("&HFFFF") is -1;
// CByte reads 8 bits unsigned). "True"/"False" are not numbers here. Returns nullopt when the
// text is no number, and an infinity when the number is beyond the Double range.
std::optional<double> ParseNumberText(std::string_view text,
                                      const LocaleSettings& locale = CurrentLocale());

// The serial of the date and/or time `text` writes, or nullopt when it is no date. Accepted:
//   - ISO 8601 "yyyy-mm-dd", with a time after "T" or one blank; after "T" the seconds may
//     carry a fraction ("2024-01-02T10:20:30.125", kept to the millisecond). This form reads
//     alike in every locale.
//   - a date of three numbers separated by the locale's date separator, "/", "-", "," or blanks
//     (of any kind, the no-break and ideographic spaces too). The period separates date parts
//     only where it is the locale's date separator; elsewhere it separates the parts of a time
//     ("3.7" is 03:07 in en-US, so "03.02.1999" is no date there). The numbers are read in the
//     locale's order (M/D/Y in en-US); when that names no day, as day-month-year, then as
//     year-month-day ("14-2-1985" is 14 February 1985, "0/5/14" is 14 May 2000). A first
//     number of three or more digits is a year; a one- or two-digit year counts from 1930 to
//     2029;
//   - a date with a month name or abbreviation (locale or English) and two numbers:
//     "Jan 2, 2024", "2 January 2024", "2-Jan-2024", "2024 Jan 2";
//   - a time: "13:05", "1:05:30 PM", "1 PM", "11:30 p", with the locale's or the English AM/PM
//     designators ("a" and "p" alone too); an hour past 12 keeps its value before a designator
//     ("15:00 PM" is 15:00). Alone it gives a serial with no date part, and it may come before
//     or after a date, each in any of its forms ("2.3 5 6 2007"). A fraction of a second outside
//     the ISO "T" form is no date.
// A well-formed date whose year lies outside 100..9999 gives a serial outside the date range
// (check it with IsValidDateSerial); a day that does not exist in its month is no date.
// With SecondsFraction::kAfterAnyTime a fraction of a second is read after any time
// ("2024-01-02 10:20:30.125", "10:20:30.5"), as the database writes timestamps and the text
// formatter reads them; the conversions themselves refuse it.
enum class SecondsFraction { kIsoTOnly, kAfterAnyTime };
std::optional<double> ParseDateText(std::string_view text,
                                    const LocaleSettings& locale = CurrentLocale(),
                                    SecondsFraction fraction = SecondsFraction::kIsoTOnly);

// The date `text` writes, read by ParseDateText in the thread's locale as CDate reads text.
// Throws Error 13 when it is no date, 6 when it lies outside 1 January 100 .. 31 December
// 9999.
Date DateOfText(std::string_view text, SecondsFraction fraction = SecondsFraction::kIsoTOnly);

// The text of a date as the conversion to text writes it: the locale's short date and long
// time joined by a blank ("1/2/2024 1:05:00 PM" in en-US); the date alone when the time is
// midnight; the time alone when the date part is 0 (30 December 1899). Seconds are rounded;
// milliseconds never show.
std::string FormatDateText(double serial, const LocaleSettings& locale = CurrentLocale());

// `parts` rendered through a platform date/time picture (the locale's shortDatePattern and
// longTimePattern use it): d dd ddd dddd, M MM MMM MMMM, y yy yyyy, h hh H HH, m mm, s ss,
// t tt, and text in single quotes; other characters stand for themselves.
std::string FormatDatePicture(const DateParts& parts, std::string_view picture,
                              const LocaleSettings& locale = CurrentLocale());

}  // namespace cvkit
