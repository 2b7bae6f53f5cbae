// The automation conversions against reading the same text by hand.
//
//   BM_CDateIsoText       CDate of ISO 8601 date-time text with milliseconds
//   BM_CDateIsoText_Raw   std::from_chars reading the same seven fields at their fixed
//                         positions, joined into a date serial
//
// Each pair alternates between two texts.

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <string>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/variant.h"

namespace cvkit {
namespace {

const std::array<Variant, 2> kIsoTexts = {Variant("2024-03-05T10:20:30.125"),
                                          Variant("2024-03-06T11:21:31.250")};

void BM_CDateIsoText(benchmark::State& state) {
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CDate(kIsoTexts[next]));
    next ^= 1;
  }
}
BENCHMARK(BM_CDateIsoText);

int Field(const std::string& text, std::size_t at, std::size_t length) {
  int value = 0;
  std::from_chars(text.data() + at, text.data() + at + length, value);
  return value;
}

void BM_CDateIsoText_Raw(benchmark::State& state) {
  std::size_t next = 0;
  for (auto _ : state) {
    const std::string& text = kIsoTexts[next].StringRef();
    const DateParts parts{Field(text, 0, 4),  Field(text, 5, 2),  Field(text, 8, 2),
                          Field(text, 11, 2), Field(text, 14, 2), Field(text, 17, 2),
                          Field(text, 20, 3)};
    benchmark::DoNotOptimize(JoinDate(parts));
    next ^= 1;
  }
}
BENCHMARK(BM_CDateIsoText_Raw);

}  // namespace
}  // namespace cvkit
