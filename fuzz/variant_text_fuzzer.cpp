// Variant text parsing: the conversions and the two tests of text, on the input text. The
// first byte chooses the locale: even for en-US, odd for a day-month-year locale that writes
// "," for decimals and "." for thousands; the rest is the text.
//
// Besides surviving any text, the tests keep their word: text that IsNumeric accepts converts
// with CDbl, and text that IsDate accepts converts with CDate.

#include <cstddef>
#include <cstdint>
#include <string>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/locale.h"
#include "cvkit/automation/variant.h"
#include "fuzz/fuzz_harness.h"

namespace {

cvkit::LocaleSettings DayMonthYearLocale() {
  cvkit::LocaleSettings locale = cvkit::EnUsLocale();
  locale.decimalSeparator = ",";
  locale.thousandsSeparator = ".";
  locale.dateSeparator = ".";
  locale.dateOrder = cvkit::DateOrder::kDayMonthYear;
  locale.shortDatePattern = "dd.MM.yyyy";
  locale.longTimePattern = "HH:mm:ss";
  locale.amDesignator = "";
  locale.pmDesignator = "";
  locale.use24HourClock = true;
  return locale;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace cvkit;
  fuzzing::PrepareForInput();
  if (size == 0) return 0;
  if (data[0] % 2 == 1) SetCurrentLocale(DayMonthYearLocale());
  const Variant text(fuzzing::InputText(data + 1, size - 1));

  fuzzing::Attempt([&] { CInt(text); });
  fuzzing::Attempt([&] { CLng(text); });
  fuzzing::Attempt([&] { CCur(text); });
  fuzzing::Attempt([&] { CBool(text); });
  bool convertsToDouble = false;
  fuzzing::Attempt([&] {
    CDbl(text);
    convertsToDouble = true;
  });
  bool convertsToDate = false;
  fuzzing::Attempt([&] {
    CStr(Variant(CDate(text)));
    convertsToDate = true;
  });
  if (IsNumeric(text)) fuzzing::Expect(convertsToDouble, "IsNumeric text converts with CDbl");
  if (IsDate(text)) fuzzing::Expect(convertsToDate, "IsDate text converts with CDate");
  return 0;
}
