#pragma once
// What every fuzz target shares: the doubles of the outside components the library runs
// over, the reset between inputs, and the rule that an Error is an ordinary outcome.
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//     cvkit::fuzzing::FuzzDoubles& doubles = cvkit::fuzzing::PrepareForInput();
//     const std::string text = cvkit::fuzzing::InputText(data, size);
//     cvkit::fuzzing::Attempt([&] { ... the library on `text` ... });
//     return 0;
//   }
//
// A crash, a sanitizer report, a leak, a time-out or an exception of any type other than
// cvkit::Error escaping the target is a finding; so is a broken promise the target checks
// with Expect. The same entry function runs under libFuzzer (clang, CVKIT_FUZZ) and, renamed,
// in the replay test of the ordinary build.
//
// Threads: one thread, the one that calls the entry function.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/error.h"

namespace cvkit {
class FixedClock;
class InMemoryAgencyService;
class InMemoryCarrierListService;
class InMemoryConfigurationService;
class InMemoryMasterListService;
class InMemoryUserDefaultsService;
class InMemoryUserTaskService;
class InMemoryVendorListService;
class RecordingErrorLog;
}  // namespace cvkit

namespace cvkit::fuzzing {

// The doubles, installed in the component registry for the life of the process. The master
// lists serve the fixture documents (cvkit/testing/fixtures.h) unless a target changes them;
// a target that does puts them back before it returns (RestoreFixtureDocument).
struct FuzzDoubles {
  std::shared_ptr<RecordingErrorLog> errorLog;
  std::shared_ptr<InMemoryConfigurationService> config;
  std::shared_ptr<InMemoryMasterListService> masterList;
  std::shared_ptr<InMemoryCarrierListService> carriers;
  std::shared_ptr<InMemoryVendorListService> vendors;
  std::shared_ptr<InMemoryAgencyService> agencyService;
  std::shared_ptr<InMemoryUserDefaultsService> userDefaultsService;
  std::shared_ptr<InMemoryUserTaskService> userTaskService;
  std::shared_ptr<FixedClock> clock;
};

// Installs the doubles on the first call; then, on every call, makes the library forget what
// earlier inputs taught it, so one input never shapes the next: the thread's caches are
// refreshed (cvCommon::RefreshCache: the master-list memos and held documents, the install
// options, the UI lists), the recorded log entries are dropped, and the locale is en-US
// again.
FuzzDoubles& PrepareForInput();

// The input bytes as text (any bytes; the library decides what it makes of them).
std::string InputText(const uint8_t* data, size_t size);

// Runs `action`; an Error it throws is an ordinary outcome and ends only this action. Any
// other exception passes on, to be reported as a finding.
template <class Action>
void Attempt(Action&& action) {
  try {
    action();
  } catch (const Error&) {
  }
}

// Reports a broken promise of the library (`what` says which) by throwing std::logic_error,
// which no target catches: libFuzzer and the replay test both report it as a finding.
void Expect(bool condition, const std::string& what);

// Serves the fixture document `name` again (see InMemoryMasterListService::SetDocument).
void RestoreFixtureDocument(const std::string& name);

}  // namespace cvkit::fuzzing
