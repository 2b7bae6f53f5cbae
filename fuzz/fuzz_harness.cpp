/*
 * Gives the fuzz targets one process-wide set of in-memory doubles and resets per-input state on
 * each PrepareForInput. The doubles are built and registered once, through a function-local
 * static, on the first call to Doubles. Each double is registered with a factory that returns the
 * same shared instance, so the targets and the library see one object, while data access is built
 * anew on each use. RestoreFixtureDocument also goes through Doubles, so it installs the doubles
 * too if it runs first.
 */
#include "fuzz/fuzz_harness.h"

#include <stdexcept>

#include "cvkit/automation/locale.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/testing/doubles.h"
#include "cvkit/testing/fixtures.h"

namespace cvkit::fuzzing {
namespace {

template <class Interface, class Double>
void Install(const std::shared_ptr<Double>& instance) {
  // The lambda captures the shared pointer, so every creation hands out the same double, which the
  // registry keeps alive.
  InstallComponent<Interface>([instance] { return std::shared_ptr<Interface>(instance); });
}

FuzzDoubles InstallDoubles() {
  FuzzDoubles doubles{
      .errorLog = std::make_shared<RecordingErrorLog>(),
      .config = std::make_shared<InMemoryConfigurationService>(),
      .masterList = std::make_shared<InMemoryMasterListService>(),
      .carriers = std::make_shared<InMemoryCarrierListService>(),
      .vendors = std::make_shared<InMemoryVendorListService>(),
      .agencyService = std::make_shared<InMemoryAgencyService>(),
      .userDefaultsService = std::make_shared<InMemoryUserDefaultsService>(),
      .userTaskService = std::make_shared<InMemoryUserTaskService>(),
      .clock = std::make_shared<FixedClock>(),
  };
  Install<ErrorLog>(doubles.errorLog);
  Install<ConfigurationService>(doubles.config);
  Install<MasterListService>(doubles.masterList);
  Install<CarrierListService>(doubles.carriers);
  Install<VendorListService>(doubles.vendors);
  Install<AgencyService>(doubles.agencyService);
  Install<UserDefaultsService>(doubles.userDefaultsService);
  Install<UserTaskService>(doubles.userTaskService);
  Install<Clock>(doubles.clock);
  // Data access is made per use; a new empty one each time keeps no statements between inputs.
  InstallComponent<DataAccess>([] { return std::make_shared<MinimalDataAccess>(); });
  // Start-up runs again, over the doubles.
  ResetThreadState();
  return doubles;
}

FuzzDoubles& Doubles() {
  // C++ initializes a function-local static once, on the first call, so registration and
  // ResetThreadState run once per process.
  static FuzzDoubles doubles = InstallDoubles();
  return doubles;
}

}  // namespace

FuzzDoubles& PrepareForInput() {
  FuzzDoubles& doubles = Doubles();
  SetCurrentLocale(EnUsLocale());
  cvCommon::Global()->RefreshCache();
  doubles.errorLog->Clear();
  return doubles;
}

std::string InputText(const uint8_t* data, size_t size) {
  // Copies exactly size bytes, zero bytes included, since the length is given rather than found.
  return std::string(reinterpret_cast<const char*>(data), size);
}

void Expect(bool condition, const std::string& what) {
  if (!condition) throw std::logic_error("Broken promise: " + what);
}

void RestoreFixtureDocument(const std::string& name) {
  Doubles().masterList->SetDocument(name, FixtureDocument(name));
}

}  // namespace cvkit::fuzzing
