#pragma once
// Locale information by the platform's numeric information types.

#include <cstdint>
#include <string>

namespace cvkit {

// The locale ids the library passes.
inline constexpr int32_t kLocaleUserDefault = 1024;
inline constexpr int32_t kLocaleSystemDefault = 2048;

// The text of locale information `infoType` (20 currency symbol, 27 currency placement,
// 29 date separator, 33 date order, 35 24-hour time, 40 AM, 41 PM, ...) for `localeId`,
// without a terminating zero. An unknown locale or type raises the run-time context's
// number for code 5 with "GetLocaleInfoString error (error code 0x...)".
std::string GetLocaleInfoString(int32_t localeId, int32_t infoType);

}  // namespace cvkit
