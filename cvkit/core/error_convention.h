#pragma once
// The error convention in one place: an error is logged once, by the innermost handler that
// sees it, and every caller above receives cvAbort with the first error's source and
// description.
//
//   void cvSystemInfo::LoadSomething() {
//     int step = 0;
//     try {
//       step = 1; ...
//       step = 2; ...
//     } catch (...) {
//       LogAndAbort({"cvSystemInfo", "LoadSomething", step});
//     }
//   }
//
// Column validation errors do not go through here: a typed column raises its own code with
// its class name as source and writes no log entry.

#include <cstdint>
#include <string>

#include "cvkit/automation/error.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

// Where the location and description go in a log entry.
enum class LogStyle {
  // procedure = the operation's name; detail = " Line = " + location + " >> " + description.
  kLineEquals,
  // procedure = the operation's name; detail = "Line: " + location + " >> " + description.
  kLineColon,
  // procedure = the operation's name; detail = " Line: " + location + " >> " + description.
  kSpaceLineColon,
  // procedure = the operation's name + " Line = " + location + " >> " + description;
  // detail = "" (the common facade's style).
  kInProcedure,
  // procedure = the operation's name; detail = "" (location and description left out).
  kNoDetail,
};

// One handler's identity: the class ("cvSystemInfo" gives the source "cvKit: cvSystemInfo"),
// the procedure, the failing step and the shape of the entry. `prefix` stands before the
// description ("Error initializing CVKit: "), `suffix` after it.
struct LogSite {
  std::string className;
  std::string procedure;
  int location = 0;
  LogStyle style = LogStyle::kLineEquals;
  std::string prefix = {};
  std::string suffix = {};
  // The log source when it is not LogSource(className) (a class that spells it otherwise).
  std::string source = {};
};

// The log source of a class: "cvKit: " + class name.
std::string LogSource(const std::string& className);

// The exception being handled (inside a catch block) as an Error. Errors pass unchanged;
// other exceptions become error 440 with their text and the library's source.
Error CurrentError();

// The text of a value inside a message or log entry: "" for Null and Empty (as
// concatenation gives it), the type name for what has no text (objects, arrays).
std::string MessageValueText(const Variant& value);

// Writes one log entry for `error` at `site`, unless it is cvAbort (already logged).
void LogOnce(const LogSite& site, const Error& error);

// Writes one log entry for `error` at `site` whatever it is, cvAbort included: for the few
// handlers that log an error again although an inner handler logged it already.
void LogEntry(const LogSite& site, const Error& error);

// Logs the exception being handled once (see LogOnce) and throws cvAbort with its source
// and description. Call it only inside a catch block.
[[noreturn]] void LogAndAbort(const LogSite& site);

// Throws cvAbort carrying `error`'s source and description.
[[noreturn]] void RaiseAbort(const Error& error);

// The catalogue text of a cvMessageCode.
std::string MessageText(int32_t code);

// The number the run-time context gives for a standard error code (the library asks for 5).
int32_t RuntimeErrorNumber(int32_t standardCode);

}  // namespace cvkit
