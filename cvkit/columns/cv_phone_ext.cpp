/*
 * Validates telephone extensions. Initialize pins the maximum length to four, whatever the caller
 * passes. CheckValue first demands a 16-bit whole number and lets zero through. It then compares
 * the number written in the trimmed text with that whole number, to refuse signs, fractions and
 * stray characters. Last, it limits the text to four characters.
 */
#include "cvkit/columns/cv_phone_ext.h"

#include <optional>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/core/cv_message_code.h"

namespace cvkit {
namespace {

constexpr int16_t kMaxDigits = 4;

}  // namespace

void cvPhoneExt::Initialize(const std::string& sName, bool bIsPrimaryKey, bool bRequired,
                            int16_t nTableNo, int16_t, const std::string& sGlobalDefaultAttr,
                            const std::string& sDisplayFormat, const std::string& sDescription) {
  TypedColumn::Initialize(sName, bIsPrimaryKey, bRequired, nTableNo, kMaxDigits, sGlobalDefaultAttr,
                          sDisplayFormat, sDescription);
}

int32_t cvPhoneExt::InvalidValueCode() const { return cvInvalidIntegerValue; }

bool cvPhoneExt::CheckValue(const Variant& candidate) {
  // CInt throws for non-numeric text or values beyond 16 bits, before any other rule runs.
  const int16_t number = CInt(candidate);
  if (ReadsAsZero(candidate)) return true;
  const std::string text = CStr(candidate);
  const std::optional<double> written = ParseNumberText(Trim(text));
  // A sign, a fraction or anything but digits makes the written number differ from the
  // whole, non-negative number it converts to.
  if (!written || *written != number || number < 0) {
    return Violation(
        "Only digits are allowed in phone extensions. Please remove any other characters from "
        "this field.");
  }
  // Counts the untrimmed text: "12345" has five characters and is refused.
  if (Len(text) > kMaxDigits) {
    return Violation("A phone extension must be between 1 and " + std::to_string(kMaxDigits) +
                     " digits.");
  }
  return true;
}

CVKIT_REGISTER_CLASS(cvPhoneExt, "CVKit.cvPhoneExt", "cvColumn");

}  // namespace cvkit
