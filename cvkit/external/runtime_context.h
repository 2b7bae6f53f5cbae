#pragma once
// The product's run-time context, shared by its components: which number to raise for a
// standard error code, who the current user is, and which program is running.
//
//   auto context = cvkit::CreateComponent<cvkit::RuntimeContext>();
//   throw cvkit::Error(context->ErrorNumber(5), "CVKit", "...");   // 5 with the default
//   context->ExecutableFileName();                                  // "cvkit"
//
// The library creates one per thread. The shipped default is ProcessRuntimeContext.

#include <cstdint>
#include <string>

#include "cvkit/automation/object.h"

namespace cvkit {

class RuntimeContext : public virtual Object {
 public:
  // The 32-bit error number to raise for the standard error code `standardCode` (the
  // library asks only for 5, invalid procedure call or argument; the default answers 5).
  virtual int32_t ErrorNumber(int32_t standardCode) = 0;

  // Records `userId` as the current user (the login path tells it when a user becomes
  // current).
  virtual void SetCurrentUserId(const std::string& userId) = 0;

  // The user id last given to SetCurrentUserId; "" before any.
  virtual std::string CurrentUserId() = 0;

  // The file name (no folder) of the running executable, for example "cvkit"; "" when it
  // cannot be determined.
  virtual std::string ExecutableFileName() = 0;
};

}  // namespace cvkit
