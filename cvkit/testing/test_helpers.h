#pragma once
// Small helpers the tests share.

#include <cstdint>
#include <optional>

#include "cvkit/automation/error.h"

namespace cvkit {

// The number of the Error `action` throws, or 0 when it throws none.
//
//   EXPECT_EQ(ErrorNumberOf([&] { CInt(Variant("x")); }), kTypeMismatch);
template <class Action>
int32_t ErrorNumberOf(Action&& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.Number();
  }
  return 0;
}

// The Error `action` throws, or nullopt when it throws none: for tests that check the source
// and description too.
//
//   const auto error = CaughtError([&] { prefs->GetValue("NoDot"); });
//   ASSERT_TRUE(error);
//   EXPECT_EQ(error->Source(), "CVKit");
template <class Action>
std::optional<Error> CaughtError(Action&& action) {
  try {
    action();
  } catch (const Error& e) {
    return e;
  }
  return std::nullopt;
}

}  // namespace cvkit
