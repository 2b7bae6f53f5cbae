#pragma once
// The locale answers of cvCommon, by the platform's digits.
//
//   if (cvCommon::Global()->GetCurrentSystemDateOrder() == DayMonthYear) ...

#include <cstdint>

namespace cvkit {

// The order of day, month and year in the user's short date.
enum cvDateOrderConstants : int32_t {
  MonthDayYear = 0,
  DayMonthYear = 1,
  YearMonthDay = 2,
};

// Where the user's currency symbol stands beside an amount.
enum cvCurrencySymbolPlacementConstants : int32_t {
  SymbolPrefix = 0,           // "$1.00"
  SymbolSuffix = 1,           // "1.00$"
  SymbolPrefixWithSpace = 2,  // "$ 1.00"
  SymbolSuffixWithSpace = 3,  // "1.00 kr"
};

}  // namespace cvkit
