/*
 * Implements the log-once-then-abort convention. CurrentError turns the exception in flight into
 * an Error, and LogOnce or LogEntry writes it to the thread's error log in the shape the LogSite
 * asks for. RaiseAbort then throws it again as cvAbort, so outer handlers skip logging it.
 * MessageText and RuntimeErrorNumber forward to the thread's message catalogue and run-time
 * context.
 */
#include "cvkit/core/error_convention.h"

#include <exception>
#include <new>

#include "cvkit/automation/conversions.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/error_log.h"
#include "cvkit/external/message_catalogue.h"
#include "cvkit/external/runtime_context.h"

namespace cvkit {
namespace {

constexpr int32_t kOutOfMemory = 7;
constexpr int32_t kAutomationError = 440;

// Only the two colon styles get their own marker; every other style falls through to " Line = ".
// kNoDetail never reaches this, because LogEntry returns before building any detail.
const char* LineMarker(LogStyle style) {
  switch (style) {
    case LogStyle::kLineColon: return "Line: ";
    case LogStyle::kSpaceLineColon: return " Line: ";
    case LogStyle::kLineEquals:
    case LogStyle::kInProcedure:
    case LogStyle::kNoDetail: break;
  }
  return " Line = ";
}

}  // namespace

std::string LogSource(const std::string& className) { return "cvKit: " + className; }

Error CurrentError() {
  try {
    // Rethrows the exception being handled; outside a catch block there is none, and a bare throw
    // then calls std::terminate. std::bad_alloc is caught before std::exception because it derives
    // from it.
    throw;
  } catch (const Error& e) {
    return e;
  } catch (const std::bad_alloc&) {
    return Error(kOutOfMemory, kLibrarySource, "Out of memory");
  } catch (const std::exception& e) {
    return Error(kAutomationError, kLibrarySource, e.what());
  } catch (...) {
    return Error(kAutomationError, kLibrarySource, "Unknown error");
  }
}

std::string MessageValueText(const Variant& value) {
  if (value.IsNull() || value.IsEmpty()) return "";
  try {
    return CStr(value);
  } catch (const Error&) {
    return TypeName(value);
  }
}

void LogOnce(const LogSite& site, const Error& error) {
  if (error.Number() != cvAbort) LogEntry(site, error);
}

void LogEntry(const LogSite& site, const Error& error) {
  const std::string source = site.source.empty() ? LogSource(site.className) : site.source;
  if (site.style == LogStyle::kNoDetail) {
    ThreadErrorLog().LogError(error, source, site.procedure, "");
    return;
  }
  // Example: style kLineEquals, location 2, empty prefix and suffix, and description "Bad row"
  // give " Line = 2 >> Bad row".
  const std::string located = LineMarker(site.style) + std::to_string(site.location) + " >> " +
                              site.prefix + error.Description() + site.suffix;
  if (site.style == LogStyle::kInProcedure)
    ThreadErrorLog().LogError(error, source, site.procedure + located, "");
  else
    ThreadErrorLog().LogError(error, source, site.procedure, located);
}

void LogAndAbort(const LogSite& site) {
  Error error = CurrentError();
  LogOnce(site, error);
  RaiseAbort(error);
}

void RaiseAbort(const Error& error) { throw Error(cvAbort, error.Source(), error.Description()); }

std::string MessageText(int32_t code) { return ThreadMessageCatalogue().Text(MessageOffset(code)); }

int32_t RuntimeErrorNumber(int32_t standardCode) {
  return ThreadRuntimeContext().ErrorNumber(standardCode);
}

}  // namespace cvkit
