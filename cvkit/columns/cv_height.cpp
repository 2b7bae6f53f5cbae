/*
 * Implements the height column. Values that read as zero become Null. Everything else must convert
 * to a 16-bit integer of at least 100, and for three digits the last two, the inches, may not
 * exceed 11. The integer is what gets stored.
 */
#include "cvkit/columns/cv_height.h"

#include <string>

#include "cvkit/automation/conversions.h"
#include "cvkit/core/cv_message_code.h"

namespace cvkit {

void cvHeight::Normalize(Variant& candidate) {
  // Turning zero into Null here stops the minimum-height rule from rejecting a blank height.
  if (ReadsAsZero(candidate)) candidate = Variant::Null();
}

int32_t cvHeight::InvalidValueCode() const { return cvInvalidIntegerValue; }

bool cvHeight::CheckValue(const Variant& candidate) {
  // CInt throws for text that is not a number or for values outside 16 bits; fractions are rounded
  // first, so 513.2 is checked as 513.
  const int16_t height = CInt(candidate);
  if (height < 100)
    return Violation("Invalid height entered. The minimum allowed height is 1'00\" (1 foot).");
  // The digits of the number stored, so that " 513" or 513.2 cannot slip past as longer text.
  const std::string digits = std::to_string(height);
  // For three digits, the first is feet and the last two are inches; 513 gives 5 feet and 13
  // inches and is rejected. Values of 1000 or more skip this rule.
  if (digits.size() == 3) {
    const int feet = digits[0] - '0';
    const int inches = std::stoi(digits.substr(1));
    if (inches > 11) {
      return Violation(std::to_string(feet) + "'" + std::to_string(inches) +
                       "\" is not a valid height measure: the number of inches entered ('" +
                       std::to_string(inches) +
                       "') is too high. The number of inches cannot be more than 11.");
    }
  }
  return true;
}

Variant cvHeight::ToStorage(const Variant& candidate) { return Variant(CInt(candidate)); }

CVKIT_REGISTER_CLASS(cvHeight, "CVKit.cvHeight", "cvColumn");

}  // namespace cvkit
