/*
 * Defines the library's error numbers as one 32-bit enum and maps each one to its
 * message-catalogue key. Each enumerator is written as an unsigned hex literal cast to int32_t.
 * Every value here is 0x80000000 or above, so in two's complement all codes are negative ints. The
 * offsets fall into separate blocks: 0x3E8, 0x7D0 onward, 0xFA0, 0x2328 onward and 0x2710 onward.
 * MessageOffset strips the shared high half to get the offset back.
 */
#pragma once
// The library's own error numbers: 0xA38F0000 plus an offset. The message catalogue is
// keyed by the offset (MessageOffset). cvAbort marks an error that was already logged.

#include <cstdint>

namespace cvkit {

enum cvMessageCode : int32_t {
  // Worked example of the catalogue key: MessageOffset(cvAbort) = 0xA38F03E8 + 0x5C710000 =
  // 0x1000003E8, which wraps to 0x3E8 (1000).
  cvAbort = static_cast<int32_t>(0xA38F03E8u),
  cvHookSignalsFailure = static_cast<int32_t>(0xA38F03E9u),
  cvColumnNotFound = static_cast<int32_t>(0xA38F07D0u),
  cvTableObjectNotFound = static_cast<int32_t>(0xA38F07D1u),
  cvNoClassNameSet = static_cast<int32_t>(0xA38F07D2u),
  cvInvalidClassName = static_cast<int32_t>(0xA38F07D3u),
  cvInvalidPKeyName = static_cast<int32_t>(0xA38F07D4u),
  cvNoPKeyNameSet = static_cast<int32_t>(0xA38F07D5u),
  cvInvalidTableName = static_cast<int32_t>(0xA38F07D6u),
  cvNoTableNameSet = static_cast<int32_t>(0xA38F07D7u),
  cvItemNotLoaded = static_cast<int32_t>(0xA38F07D8u),
  cvObjectNotFound = static_cast<int32_t>(0xA38F07D9u),
  cvInvalidByteValue = static_cast<int32_t>(0xA38F07DAu),
  cvInvalidCurrencyValue = static_cast<int32_t>(0xA38F07DBu),
  cvInvalidDateValue = static_cast<int32_t>(0xA38F07DCu),
  cvInvalidIntegerValue = static_cast<int32_t>(0xA38F07DDu),
  cvInvalidLongValue = static_cast<int32_t>(0xA38F07DEu),
  cvInvalidSingleValue = static_cast<int32_t>(0xA38F07DFu),
  cvInvalidStringValue = static_cast<int32_t>(0xA38F07E0u),
  cvInvalidBooleanValue = static_cast<int32_t>(0xA38F07E1u),
  cvWorkflowViolation = static_cast<int32_t>(0xA38F07E2u),
  cvValueRequired = static_cast<int32_t>(0xA38F07E3u),
  // These two reuse the values of cvInvalidByteValue and cvValueRequired, so the test first <=
  // code <= last covers the ten codes 0x7DA to 0x7E3. Because they are duplicate values, they
  // cannot share one switch with those names as case labels.
  cvFirstValidationError = static_cast<int32_t>(0xA38F07DAu),
  cvLastValidationError = static_cast<int32_t>(0xA38F07E3u),
  cvInvalidUserLogin = static_cast<int32_t>(0xA38F07E4u),
  cvDeleteConflict = static_cast<int32_t>(0xA38F07E5u),
  cvMIDeleteConflict = static_cast<int32_t>(0xA38F07E6u),
  cvLinkRequired = static_cast<int32_t>(0xA38F07E7u),
  cvDefnLinkRequired = static_cast<int32_t>(0xA38F07E8u),
  cvVehLinkRequired = static_cast<int32_t>(0xA38F07E9u),
  cvLocationNotFound = static_cast<int32_t>(0xA38F07EAu),
  cvNoPermission = static_cast<int32_t>(0xA38F07EBu),
  cvInvalidDateSequence = static_cast<int32_t>(0xA38F07ECu),
  cvIncdOffnNotComplete = static_cast<int32_t>(0xA38F0FA0u),
  cvIncdPropNotComplete = static_cast<int32_t>(0xA38F0FA1u),
  cvIncdVehNotComplete = static_cast<int32_t>(0xA38F0FA2u),
  cvNoRowsFound = static_cast<int32_t>(0xA38F2328u),
  cvTableNotFound = static_cast<int32_t>(0xA38F2329u),
  cvTableValueNotFound = static_cast<int32_t>(0xA38F232Au),
  cvUpdateConflict = static_cast<int32_t>(0xA38F232Cu),
  cvIdNotUnique = static_cast<int32_t>(0xA38F232Du),
  cvPrefInvalidName = static_cast<int32_t>(0xA38F2710u),
  cvUserAccountLocked = static_cast<int32_t>(0xA38F2711u),
  cvPasswordResetRequired = static_cast<int32_t>(0xA38F2712u),
  cvAlreadyLoggedIn = static_cast<int32_t>(0xA38F2716u),
  cvPasswordExpired = static_cast<int32_t>(0xA38F2717u),
  cvUserAccountDisabled = static_cast<int32_t>(0xA38F2718u),
  cvDbUpdateInProgress = static_cast<int32_t>(0xA38F2719u),
  // These three also reuse values: cvFirstMessage equals cvAbort, cvLastMessage equals
  // cvWorkflowViolation, and cvUnknownMessage equals cvValueRequired.
  cvFirstMessage = static_cast<int32_t>(0xA38F03E8u),
  cvLastMessage = static_cast<int32_t>(0xA38F07E2u),
  cvUnknownMessage = static_cast<int32_t>(0xA38F07E3u),
};

// The catalogue key of a code: the code plus 0x5C710000 in wrapping 32-bit arithmetic
// (the code's offset from 0xA38F0000).
constexpr int32_t MessageOffset(int32_t code) {
  // The sum is taken in uint32_t, where overflow wraps by definition; the same addition in int32_t
  // would overflow, which is undefined for signed types.
  return static_cast<int32_t>(static_cast<uint32_t>(code) + 0x5C710000u);
}

}  // namespace cvkit
