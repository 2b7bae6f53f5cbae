#pragma once
// The automation Format function: a value rendered through a pattern, with the calling
// thread's locale settings (locale.h) for separators, designators and names.
//
//   Format(Variant("627011234"), "&&&&&-&&&&!");         // "62701-1234"
//   Format(Variant("K1A0B1"), "&&& &&&");                // "K1A 0B1"
//   Format(Variant(1234.5), "#,##0.00");                 // "1,234.50"
//   Format(Variant(-5), "#,##0.00;(#,##0.00)");          // "(5.00)"
//   Format(Variant(5), "00");                            // "05"
//   Format(Variant(Date(45293.5451388889)), "yyyy-mm-dd hh:nn:ss");  // "2024-01-02 13:05:00"
//   Format(Variant(Date(0.5451388889)), "hh:nn AMPM");   // "01:05 PM"
//   Format(Variant::Null(), "0.00");                     // ""
//
// The pattern decides how the value is read. A pattern with "@" or "&" is a text mask; one
// with date or time letters is a date pattern; any other is a number pattern. The value is
// converted to match: numeric text and dates format as numbers under a number pattern, date
// text and numbers as dates under a date pattern. A value that cannot be read that way (text
// that is no number under a number pattern, no date under a date pattern) comes back as its
// own text. Null and Empty give "" unless a section for Null applies.
//
// Text masks:
//   @  one character of the value, or a space when the value has none left for it
//   &  one character of the value, or nothing
//   !  (anywhere) fill the placeholders from left to right; the default is right to left
//   <  >  the value in lower / upper case
// Mask characters other than these are copied. Filling right to left only matters for a text
// shorter than the mask: its leftmost placeholders stay empty. Characters the mask has no room
// for follow the whole mask, whichever way it fills. So Format("12345", "&&&&&-&&&&!") is
// "12345-", Format("1234567", "(@@@) @@@-@@@@") is "(   ) 123-4567" and
// Format("123456789", "&&&-&&&&") is "123-456789". Two sections "text;empty" apply the second
// to "" and to Null.
//
// Number patterns:
//   0  a digit, 0 when there is none; integer digits beyond the placeholders all show
//   #  a digit, nothing when there is none (no leading or trailing zeros)
//   .  the locale's decimal separator; the value is rounded to the number of digit
//      placeholders after it, halves away from zero (2.5 -> 3, -2.5 -> -3)
//   ,  between digit placeholders: group thousands with the locale's separator; right after
//      the last whole-number placeholder: divide by 1000 (once per comma)
//   %  multiply by 100 and show "%"
//   E+ E- e+ e-  scientific notation; the exponent digits follow ("0.00E+00")
// Sections "positive;negative;zero;null": the negative section shows the magnitude without a
// sign; a negative value with no (or an empty) negative section gets a leading "-". A section
// is chosen by the unrounded value, so -0.001 under "0.00" gives "-0.00".
//
// Date patterns (letters in any case): d dd ddd dddd (day, two digits, short and long day
// name), ddddd (short date), dddddd (long date), w (weekday 1..7), ww (week of the year),
// m mm mmm mmmm (month; minutes when right after h or hh), q (quarter), y (day of the year),
// yy yyyy, h hh, n nn, s ss, ttttt (long time), c (the date as CStr writes it), aaaa (day
// name), "/" and ":" (the locale's date and time separators), and a 12-hour clock with
// AM/PM or am/pm (those texts), A/P or a/p (one letter), AMPM (the locale's designators).
//
// In every kind, text in double quotes and a character after "\" are copied as they are;
// characters with no meaning in the pattern's kind are copied too.
//
// Named formats (the whole pattern, in any case): "General Number", "Currency", "Fixed",
// "Standard", "Percent", "Scientific", "Yes/No", "True/False", "On/Off", "General Date",
// "Long Date", "Medium Date", "Short Date", "Long Time", "Medium Time", "Short Time".
// An empty pattern gives the value's CStr text.

#include <string>
#include <string_view>

#include "cvkit/automation/variant.h"

namespace cvkit {

// `value` formatted by `pattern` as described above. Throws Error 13 for an object, an array
// or an error value, and Error 6 for a number under a date pattern that lies outside the date
// range.
std::string Format(const Variant& value, std::string_view pattern = "");

}  // namespace cvkit
