// The master-list cache against what it stands in front of.
//
//   BM_MemoisedCodeLookup       a code-table description already in the memo
//   BM_MemoisedCodeLookup_Raw   the same key looked up in a std::unordered_map
//   BM_FirstCodeLookup          a description not yet in the memo: the server call (the
//                               in-memory double hands out its parsed 300-row table) and the
//                               row selection by XPath
//   BM_FirstCodeLookup_Raw      the same row selection, compiled once, evaluated directly
//                               with pugixml on the same 300-row table
//
// The first-lookup pair cycles through all 300 value numbers; the cache forgets its memo
// each time the cycle starts again (one RefreshAll per 300 lookups).

#include <benchmark/benchmark.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "cvkit/automation/variant.h"
#include "cvkit/core/library_state.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/testing/fixtures.h"
#include "cvkit/testing/in_memory_master_list_service.h"
#include "cvkit/testing/recording_error_log.h"
#include "cvkit/testing/scoped_component.h"

namespace cvkit {
namespace {

constexpr int16_t kTable = 300;
constexpr int32_t kRows = 300;

// The thread's library state with the doubles installed and a 300-row code table.
class CacheOnDoubles {
 public:
  CacheOnDoubles() {
    masterList_->SetDocument("Table" + std::to_string(kTable), GeneratedCodeTable(kRows));
    ResetThreadState();
    cache = std::make_shared<cvMasterListCache>();
    ThreadState().masterListCache = cache;
  }
  ~CacheOnDoubles() { ResetThreadState(); }

  std::shared_ptr<cvMasterListCache> cache;

 private:
  std::shared_ptr<InMemoryMasterListService> masterList_ =
      std::make_shared<InMemoryMasterListService>();
  ScopedComponent<ErrorLog> log_{std::make_shared<RecordingErrorLog>()};
  ScopedComponent<MasterListService> masterListScope_{masterList_};
  ScopedComponent<CarrierListService> carriers_{std::make_shared<InMemoryCarrierListService>()};
  ScopedComponent<VendorListService> vendors_{std::make_shared<InMemoryVendorListService>()};
};

void BM_MemoisedCodeLookup(benchmark::State& state) {
  CacheOnDoubles doubles;
  const Variant no(150);
  doubles.cache->GetDescForNo(kTable, no);
  for (auto _ : state) benchmark::DoNotOptimize(doubles.cache->GetDescForNo(kTable, no));
}
BENCHMARK(BM_MemoisedCodeLookup);

void BM_MemoisedCodeLookup_Raw(benchmark::State& state) {
  std::unordered_map<std::string, std::string> memo;
  for (int32_t n = 1; n <= kRows; ++n)
    memo.emplace("K300_" + std::to_string(n) + "_ValueDesc", "Code " + std::to_string(n));
  const std::string key = "K300_150_ValueDesc";
  for (auto _ : state) {
    auto found = memo.find(key);
    std::string text = found->second;
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_MemoisedCodeLookup_Raw);

void BM_FirstCodeLookup(benchmark::State& state) {
  CacheOnDoubles doubles;
  std::vector<Variant> numbers;
  for (int32_t n = 1; n <= kRows; ++n) numbers.emplace_back(n);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(doubles.cache->GetDescForNo(kTable, numbers[next]));
    if (++next == numbers.size()) {
      next = 0;
      doubles.cache->RefreshAll();
    }
  }
}
BENCHMARK(BM_FirstCodeLookup);

void BM_FirstCodeLookup_Raw(benchmark::State& state) {
  pugi::xml_document document;
  const std::string xml = GeneratedCodeTable(kRows);
  document.load_buffer(xml.data(), xml.size());
  const pugi::xml_node root = document.document_element();
  pugi::xpath_variable_set variables;
  variables.add("key", pugi::xpath_type_string);
  const pugi::xpath_query query("TableCode[ValueNo = $key]", &variables);
  std::vector<std::string> numbers;
  for (int32_t n = 1; n <= kRows; ++n) numbers.push_back(std::to_string(n));
  std::size_t next = 0;
  for (auto _ : state) {
    variables.set("key", numbers[next].c_str());
    const pugi::xpath_node row = query.evaluate_node(root);
    std::string text = row.node().child("ValueDesc").text().get();
    benchmark::DoNotOptimize(text);
    if (++next == numbers.size()) next = 0;
  }
}
BENCHMARK(BM_FirstCodeLookup_Raw);

}  // namespace
}  // namespace cvkit
