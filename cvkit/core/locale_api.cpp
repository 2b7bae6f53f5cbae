#include "cvkit/core/locale_api.h"

#include <cstdio>

#include "cvkit/automation/locale.h"
#include "cvkit/core/error_convention.h"

namespace cvkit {
namespace {

// The platform's last-error codes for the two ways a query fails.
constexpr uint32_t kInvalidParameter = 0x57;
constexpr uint32_t kInvalidFlags = 0x3EC;

[[noreturn]] void RaiseLocaleError(uint32_t lastError) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", lastError);
  throw Error(RuntimeErrorNumber(5), kLibrarySource,
              std::string("GetLocaleInfoString error (error code 0x") + hex + ")");
}

bool KnownLocale(int32_t localeId) {
  // The user and system defaults and the neutral ids all mean the thread's locale settings.
  constexpr int32_t kNeutral = 0, kInvariant = 0x7F, kEnglishUs = 0x0409;
  return localeId == kNeutral || localeId == kLocaleUserDefault ||
         localeId == kLocaleSystemDefault || localeId == kInvariant || localeId == kEnglishUs;
}

}  // namespace

std::string GetLocaleInfoString(int32_t localeId, int32_t infoType) {
  if (!KnownLocale(localeId)) RaiseLocaleError(kInvalidParameter);
  auto text = LocaleInfo(infoType);
  if (!text) RaiseLocaleError(kInvalidFlags);
  // The settings hold texts, never a terminating zero; drop one should a host put it there.
  std::string result = *text;
  if (!result.empty() && result.back() == '\0') result.pop_back();
  return result;
}

}  // namespace cvkit
