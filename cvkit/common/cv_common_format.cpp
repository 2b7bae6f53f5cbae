// cvCommon's display rules, ages and times, and the user's locale formats.

#include <cstdlib>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_functions.h"
#include "cvkit/automation/format.h"
#include "cvkit/automation/locale.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/columns/cv_column.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/core/locale_api.h"
#include "cvkit/core/singletons.h"
#include "cvkit/external/clock.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/reference/cv_tables_cache.h"

namespace cvkit {
namespace {

// Positions in the facade's text scans are 16-bit.
constexpr int32_t kLastPosition = 32767;

// `step` is the progress marker each method sets before a stage, so a logged failure shows how far
// the method got.
LogSite Site(const char* procedure, int step) {
  return {"cvCommon", procedure, step, LogStyle::kInProcedure};
}

// Every locale getter below goes through this, so each call reflects the user's current settings
// and nothing is cached.
std::string UserLocaleInfo(int32_t infoType) {
  return GetLocaleInfoString(kLocaleUserDefault, infoType);
}

// The code of the value a code-table column holds; Null for an absent column.
Variant CodeOf(const std::shared_ptr<cvColumn>& col) {
  if (!col) return Variant::Null();
  // The thread's tables cache looks the stored value up in the table the column names and returns
  // that entry's code.
  return ThreadTablesCache()->GetCode(col->TableNumber(), col->Value());
}

Variant ValueOf(const std::shared_ptr<cvColumn>& col) {
  return col ? col->Value() : Variant::Null();
}

}  // namespace

// --- text -------------------------------------------------------------------------------------

std::string cvCommon::ReplaceSubString(const std::string& sSource, const std::string& sFind,
                                       const std::string& sReplaceWith) {
  int step = 0;
  try {
    step = 1;
    // An empty search text would match at the same place for ever; there is nothing to
    // replace.
    if (sSource.empty() || sFind.empty()) return sSource;
    const int32_t findLength = Len(sFind);
    std::string result;
    int32_t start = 1;
    step = 2;
    for (;;) {
      // vbTextCompare makes matching case-insensitive, so replacing "ab" in "xABy" with "-" gives
      // "x-y". Positions are 1-based and 0 means no further match.
      const int32_t at = InStr(start, sSource, sFind, vbTextCompare);
      if (at == 0) break;
      // A match found past kLastPosition raises an overflow, which the catch below logs and hands
      // to LogAndAbort.
      if (at > kLastPosition) RaiseRuntimeError(kOverflow);
      result += Mid(sSource, start, at - start);
      result += sReplaceWith;
      // Scanning resumes after the match, so inserted text is never rescanned: replacing "a" with
      // "aa" in "aa" finds matches at 1 and 2 and gives "aaaa".
      start = at + findLength;
    }
    step = 3;
    // Copies the text after the last match. When the source ends in a match, start is one past its
    // length and nothing is added.
    if (start <= Len(sSource)) result += Mid(sSource, start);
    return result;
  } catch (...) {
    LogAndAbort(Site("ReplaceSubString", step));
  }
}

std::string cvCommon::HtmlEscape(const std::string& sText) {
  // `&` must be escaped first; done later, it would turn the `&` of each `&lt;` and `&gt;` into
  // `&amp;`. Only CR-LF pairs become line breaks, and a lone CR or LF stays as it is.
  std::string text = Replace(sText, "&", "&amp;");
  text = Replace(text, "<", "&lt;");
  text = Replace(text, ">", "&gt;");
  return Replace(text, "\r\n", "<br />");
}

// Doubles each `&` so a menu caption shows it literally instead of underlining the next letter.
std::string cvCommon::EscapeMenuMnemonic(const std::string& s) { return Replace(s, "&", "&&"); }

// --- ages and times ---------------------------------------------------------------------------

int16_t cvCommon::CalculateAge(const Variant& vBirthDate, const Variant& vOnDate) {
  int step = 0;
  try {
    step = 1;
    // A null or non-date birth date gives age 0 rather than an error.
    if (vBirthDate.IsNull() || !IsDate(vBirthDate)) return 0;
    step = 2;
    // Only a Variant that already holds a date is used as the reference. Anything else, including
    // date text, falls back to the clock's current time.
    const Date reference =
        vOnDate.VarType() == vbDate ? CDate(vOnDate) : CreateComponent<Clock>()->Now();
    step = 3;
    const Date birth = CDate(vBirthDate);
    // The birthday counts as reached on the day itself. Born on the 10th of May with a reference
    // of the 9th of May, the year difference loses one. A 29 February birthday counts as reached
    // only from 1 March in other years.
    const bool birthdayReached = Month(birth) < Month(reference) ||
                                 (Month(birth) == Month(reference) && Day(birth) <= Day(reference));
    step = 4;
    // A reference before the birth date yields a negative age, which is returned as it stands.
    return CInt(Variant(Year(reference) - Year(birth) - (birthdayReached ? 0 : 1)));
  } catch (...) {
    // A failure is logged once, and the age is 0, as for a missing birth date.
    LogOnce(Site("CalculateAge", step), CurrentError());
    return 0;
  }
}

std::string cvCommon::GetElapsedTime(Date dteEndTime, Date dteStartTime) {
  try {
    // Start comes first, so an end before the start gives a negative minute count.
    const int32_t minutes = DateDiff("n", dteStartTime, dteEndTime);
    // The sign is split off so that hours and minutes are formatted from the magnitude: -75
    // minutes gives "-01:15".
    const int64_t magnitude = std::llabs(static_cast<int64_t>(minutes));
    // Hours are not wrapped at 24, so 1500 minutes gives "25:00".
    const int16_t hours = CInt(Variant(static_cast<double>(magnitude / 60)));
    const int16_t rest = static_cast<int16_t>(magnitude % 60);
    return (minutes < 0 ? "-" : "") + Format(Variant(hours), "00") + ":" +
           Format(Variant(rest), "00");
  } catch (...) {
    // Any failure gives an empty string, for example hours too large for a 16-bit integer.
    return "";
  }
}

// --- the user's locale ------------------------------------------------------------------------

cvDateOrderConstants cvCommon::GetCurrentSystemDateOrder() {
  // The locale's date-order digit is cast as it stands onto cvDateOrderConstants, whose values 0
  // to 2 follow it.
  return static_cast<cvDateOrderConstants>(CLng(Variant(UserLocaleInfo(kLocaleIDate))));
}

std::string cvCommon::GetCurrentSystemDateSeparator() { return UserLocaleInfo(kLocaleSDate); }

std::string cvCommon::GetCurrentSystemAmString() { return UserLocaleInfo(kLocaleS1159); }

std::string cvCommon::GetCurrentSystemPmString() { return UserLocaleInfo(kLocaleS2359); }

std::string cvCommon::GetCurrentSystemCurrencySymbol() { return UserLocaleInfo(kLocaleSCurrency); }

cvCurrencySymbolPlacementConstants cvCommon::GetCurrentSystemCurrencySymbolPlacement() {
  // The locale's currency-placement digit is cast as it stands onto the four placement constants.
  return static_cast<cvCurrencySymbolPlacementConstants>(
      CLng(Variant(UserLocaleInfo(kLocaleICurrency))));
}

std::string cvCommon::CommonCurrencyFormat() {
  const std::string symbol = GetCurrentSystemCurrencySymbol();
  const std::string amount = "#,##0.00";
  std::string positive;
  switch (GetCurrentSystemCurrencySymbolPlacement()) {
    case SymbolPrefix:
      positive = symbol + amount;
      break;
    case SymbolSuffix:
      positive = amount + symbol;
      break;
    case SymbolPrefixWithSpace:
      positive = symbol + " " + amount;
      break;
    case SymbolSuffixWithSpace:
      positive = amount + " " + symbol;
      break;
  }
  // The second section formats negatives in parentheses, so a prefixed "$" gives
  // "$#,##0.00;($#,##0.00)". A placement outside the four cases leaves `positive` empty and gives
  // ";()".
  return positive + ";(" + positive + ")";
}

std::string cvCommon::CommonDateFormat() {
  const cvDateOrderConstants order = GetCurrentSystemDateOrder();
  const std::string separator = GetCurrentSystemDateSeparator();
  switch (order) {
    case MonthDayYear:
      return "mm" + separator + "dd" + separator + "yyyy";
    case DayMonthYear:
      return "dd" + separator + "mm" + separator + "yyyy";
    case YearMonthDay:
      return "yyyy" + separator + "mm" + separator + "dd";
  }
  // This is reached only for an order outside the three constants, and the format is then empty.
  return "";
}

std::string cvCommon::CommonDateTimeFormat() {
  // Date and time are joined by one space. A day-first order, a "/" separator and a 12-hour clock
  // give "dd/mm/yyyy hh:nn AMPM".
  return CommonDateFormat() + " " + CommonTimeFormat();
}

std::string cvCommon::CommonTimeFormat() {
  // In this format language "nn" is minutes, because "mm" means months.
  return Singletons::CorvaneCore()->SystemInfo()->Use24HourTime() ? "hh:nn" : "hh:nn AMPM";
}

// --- display rules ----------------------------------------------------------------------------

std::string cvCommon::MakeFormattedName(const std::shared_ptr<cvColumn>& colPfx,
                                        const std::shared_ptr<cvColumn>& colFN,
                                        const std::shared_ptr<cvColumn>& colMN,
                                        const std::shared_ptr<cvColumn>& colLN,
                                        const std::shared_ptr<cvColumn>& colSfx) {
  int step = 0;
  try {
    step = 1;
    // Prefix and suffix are code-table entries, so their codes are shown, while name parts are
    // shown as stored. An absent column counts as a null value.
    const Variant prefix = CodeOf(colPfx);
    const Variant suffix = CodeOf(colSfx);
    step = 2;
    std::string text;
    if (!prefix.IsNull()) text = CStr(prefix);
    for (const auto* col : {&colFN, &colMN, &colLN}) {
      const Variant part = ValueOf(*col);
      // Each present part gets a leading space, which the final Trim drops when there is no
      // prefix. Prefix "Dr", first "Pat", no middle, last "Doe" and suffix "Jr" give "Dr Pat Doe,
      // Jr".
      if (!part.IsNull()) text += " " + CStr(part);
    }
    if (!suffix.IsNull()) text += ", " + CStr(suffix);
    step = 3;
    return Trim(text);
  } catch (...) {
    LogAndAbort(Site("MakeFormattedName", step));
  }
}

std::string cvCommon::MakeFormattedCityStateZip(const std::shared_ptr<cvColumn>& colCity,
                                                const std::shared_ptr<cvColumn>& colState,
                                                const std::shared_ptr<cvColumn>& colZip) {
  int step = 0;
  try {
    step = 1;
    // Unlike the name and phone helpers, all three columns must exist. A missing one fails in
    // RequireObject and ends in the abort path.
    const Variant city = RequireObject(colCity)->Value();
    const Variant state = CodeOf(RequireObject(colState));
    const Variant zip = RequireObject(colZip)->Value();
    step = 2;
    std::string text = city.IsNull() ? "" : CStr(city);
    // A null city still leaves the state's leading ", ".
    if (!state.IsNull()) text += ", " + CStr(state);
    // Through FormatZipCode, city "Springfield", state code "IL" and zip 627011234 give
    // "Springfield, IL 62701-1234".
    if (!zip.IsNull()) text += " " + FormatZipCode(zip);
    return text;
  } catch (...) {
    LogAndAbort(Site("MakeFormattedCityStateZip", step));
  }
}

std::string cvCommon::MakeFormattedPhone(const std::shared_ptr<cvColumn>& colType,
                                         const std::shared_ptr<cvColumn>& colNumber,
                                         const std::shared_ptr<cvColumn>& colExt) {
  int step = 0;
  try {
    step = 1;
    const Variant type = CodeOf(colType);
    const Variant number = ValueOf(colNumber);
    const Variant extension = ValueOf(colExt);
    step = 2;
    // The type goes last, after two spaces, as in "(555) 123-4567 x12  (Work)".
    const std::string typeText = type.IsNull() ? "" : "  (" + CStr(type) + ")";
    step = 3;
    std::string numberText;
    if (!number.IsNull()) {
      const std::string digits = CStr(number);
      // A three-character number is a service number (911, 411): it shows on its own.
      if (Len(digits) != 3) {
        // `colNumber` is dereferenced only when its value is non-null, which ValueOf returns only
        // for an existing column. Only numbers whose length is not three reach the mask.
        std::string mask = colNumber->DisplayFormat();
        // A blank display format falls back to a ten-digit mask, and "!" fills the mask's
        // placeholders from the left.
        if (Trim(mask).empty()) mask = "(&&&) &&&-&&&&!";
        numberText = Format(Variant(digits), mask);
      }
    }
    step = 4;
    const std::string extensionText = extension.IsNull() ? "" : " x" + CStr(extension);
    return numberText + extensionText + typeText;
  } catch (...) {
    LogAndAbort(Site("MakeFormattedPhone", step));
  }
}

std::string cvCommon::MakeFormattedHeight(const std::string& height) {
  try {
    std::string result;
    bool feetWritten = false;
    // Only digits are kept. The foot mark follows the first digit and the inch mark closes the
    // text, so "5 ft 11 in" gives 5'11" and "6-10" gives 6'10". Input with no digits gives a lone
    // inch mark.
    for (const char32_t c : CodePoints(height)) {
      if (c < U'0' || c > U'9') continue;
      result += static_cast<char>(c);
      if (!feetWritten) {
        result += '\'';
        feetWritten = true;
      }
    }
    return result + '"';
  } catch (...) {
    LogAndAbort(Site("MakeFormattedHeight", 0));
  }
}

std::string cvCommon::FormatZipCode(const Variant& vZip) {
  int step = 0;
  try {
    step = 1;
    if (vZip.IsNull()) return "";
    const std::string zip = CStr(vZip);
    step = 2;
    // On Canadian installations the code is always laid out as three characters, a space and three
    // more, whatever its length.
    if (UseCanadianFormat()) return Format(Variant(zip), "&&& &&&");
    step = 3;
    // Six or more characters are taken as ZIP+4 and split after the fifth; shorter codes are
    // returned unchanged.
    if (Len(zip) >= 6) return Format(Variant(zip), "&&&&&-&&&&!");
    return zip;
  } catch (...) {
    LogAndAbort(Site("FormatZipCode", step));
  }
}

}  // namespace cvkit
