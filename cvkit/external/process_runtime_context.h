#pragma once
// The shipped run-time context: standard error codes map to themselves, the current user
// id is kept by the instance (the library holds one per thread), and the executable's name
// comes from the running process.
//
//   cvkit::ProcessRuntimeContext context;
//   context.ErrorNumber(5);           // 5
//   context.ExecutableFileName();     // "cvkit" when the command-line host runs

#include <string>

#include "cvkit/external/runtime_context.h"

namespace cvkit {

class ProcessRuntimeContext : public RuntimeContext {
 public:
  // `standardCode` itself.
  int32_t ErrorNumber(int32_t standardCode) override;
  void SetCurrentUserId(const std::string& userId) override;
  std::string CurrentUserId() override;
  // The base name of /proc/self/exe; "" when it cannot be read.
  std::string ExecutableFileName() override;

 private:
  std::string currentUserId_;
};

}  // namespace cvkit
