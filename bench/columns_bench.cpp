// Typed column assignments against a plain text column given the same text.
//
//   BM_TimestampFromIsoText      a cvTimestamp given ISO 8601 text with milliseconds
//   BM_TimestampFromIsoText_Raw  a cvString given the same text
//   BM_TimestampFromDate         a cvTimestamp given a Date
//   BM_TimestampFromDate_Raw     a cvString given that date's text
//   BM_PhoneNo                   a cvPhoneNo given ten digits
//   BM_PhoneNo_Raw               a cvString given the same digits
//
// Each pair alternates between two values, so every assignment validates, stores and marks
// the column dirty (no listener is set).

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/variant.h"
#include "cvkit/columns/cv_phone_no.h"
#include "cvkit/columns/cv_string.h"
#include "cvkit/columns/cv_timestamp.h"
#include "cvkit/core/library_state.h"
#include "cvkit/testing/in_memory_configuration_service.h"
#include "cvkit/testing/in_memory_master_list_service.h"
#include "cvkit/testing/minimal_data_access.h"
#include "cvkit/testing/recording_error_log.h"
#include "cvkit/testing/scoped_component.h"

namespace cvkit {
namespace {

// The thread's library state over the doubles of the outside components.
class LibraryOnDoubles {
 public:
  LibraryOnDoubles() { ResetThreadState(); }
  ~LibraryOnDoubles() { ResetThreadState(); }

 private:
  ScopedComponent<ErrorLog> log_{std::make_shared<RecordingErrorLog>()};
  ScopedComponent<ConfigurationService> config_{std::make_shared<InMemoryConfigurationService>()};
  ScopedComponent<DataAccess> dataAccess_{std::make_shared<MinimalDataAccess>()};
  ScopedComponent<MasterListService> masterList_{std::make_shared<InMemoryMasterListService>()};
  ScopedComponent<CarrierListService> carriers_{std::make_shared<InMemoryCarrierListService>()};
  ScopedComponent<VendorListService> vendors_{std::make_shared<InMemoryVendorListService>()};
};

const std::array<Variant, 2> kIsoTexts = {Variant("2024-03-05T10:20:30.125"),
                                          Variant("2024-03-06T11:21:31.250")};
const std::array<Variant, 2> kDates = {Variant(Date(JoinDate({2024, 3, 5, 10, 20, 30, 125}))),
                                       Variant(Date(JoinDate({2024, 3, 6, 11, 21, 31, 250})))};
const std::array<Variant, 2> kPhones = {Variant("2175551234"), Variant("2175559876")};

// Assigns the two values to `column` by turns.
void Alternate(benchmark::State& state, cvColumn& column, const std::array<Variant, 2>& values) {
  std::size_t next = 0;
  for (auto _ : state) {
    column.SetValue(values[next]);
    next ^= 1;
  }
  const Variant last = column.Value();
  benchmark::DoNotOptimize(last);
}

template <class Column>
void Assign(benchmark::State& state, const std::array<Variant, 2>& values) {
  LibraryOnDoubles doubles;
  auto column = std::make_shared<Column>();
  column->Initialize("Field");
  Alternate(state, *column, values);
}

void BM_TimestampFromIsoText(benchmark::State& state) { Assign<cvTimestamp>(state, kIsoTexts); }
BENCHMARK(BM_TimestampFromIsoText);

void BM_TimestampFromIsoText_Raw(benchmark::State& state) { Assign<cvString>(state, kIsoTexts); }
BENCHMARK(BM_TimestampFromIsoText_Raw);

void BM_TimestampFromDate(benchmark::State& state) { Assign<cvTimestamp>(state, kDates); }
BENCHMARK(BM_TimestampFromDate);

void BM_TimestampFromDate_Raw(benchmark::State& state) {
  Assign<cvString>(state, {Variant(CStr(kDates[0])), Variant(CStr(kDates[1]))});
}
BENCHMARK(BM_TimestampFromDate_Raw);

void BM_PhoneNo(benchmark::State& state) { Assign<cvPhoneNo>(state, kPhones); }
BENCHMARK(BM_PhoneNo);

void BM_PhoneNo_Raw(benchmark::State& state) { Assign<cvString>(state, kPhones); }
BENCHMARK(BM_PhoneNo_Raw);

}  // namespace
}  // namespace cvkit
