#pragma once
// Small helpers the tests share.

#include <cstdint>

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

}  // namespace cvkit
