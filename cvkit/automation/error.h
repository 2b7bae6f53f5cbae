#pragma once
// The one error type of the library: a number, a source and a description.
//
//   try { CInt(Variant("abc")); }
//   catch (const cvkit::Error& e) { e.Number(); /* 13 */ e.Source(); /* "CVKit" */ }

#include <cstdint>
#include <exception>
#include <string>

namespace cvkit {

// The source an error carries when it is raised without one of its own.
inline constexpr const char* kLibrarySource = "CVKit";

// Automation run-time error numbers the library raises.
enum RuntimeErrorNumber : int32_t {
  kInvalidProcedureCall = 5,
  kOverflow = 6,
  kSubscriptOutOfRange = 9,
  kTypeMismatch = 13,
  kInvalidUseOfNull = 94,
  kCannotCreateObject = 429,
  kObjectVariableNotSet = 91,
  kObjectRequired = 424,
  kDuplicateKey = 457,
};

class Error : public std::exception {
 public:
  Error(int32_t number, std::string source, std::string description);

  int32_t Number() const noexcept { return number_; }
  const std::string& Source() const noexcept { return source_; }
  const std::string& Description() const noexcept { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

  // A copy of this error with `source` in place of its own.
  Error WithSource(std::string source) const;

 private:
  int32_t number_;
  std::string source_;
  std::string description_;
};

// The standard text of an automation run-time error number ("Overflow", "Type mismatch", ...).
std::string RuntimeErrorText(int32_t number);

// Throws the automation run-time error `number` with its standard text and the source
// "CVKit" (or `description` when one is given).
[[noreturn]] void RaiseRuntimeError(int32_t number, const std::string& description = "");

}  // namespace cvkit
