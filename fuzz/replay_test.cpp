// Replays every fuzz target's seeds and regression inputs through its entry function, built
// with the ordinary compiler, so that each input stays checked on every build. The targets
// come from fuzz_targets.inc (generated from fuzz/*_fuzzer.cpp); each reads its inputs from
// fuzz/<target>/seeds and fuzz/<target>/regressions.
//
// An input passes when the entry function returns 0: an Error of the library is an ordinary
// outcome inside it, so any exception reaching the test is a finding.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#define FUZZ_TARGET(entry, folder) extern "C" int FuzzEntry_##entry(const uint8_t*, size_t);
#include "fuzz_targets.inc"
#undef FUZZ_TARGET

namespace {

namespace fs = std::filesystem;

struct FuzzTarget {
  std::string folder;
  int (*entry)(const uint8_t*, size_t);
};

const std::vector<FuzzTarget>& Targets() {
#define FUZZ_TARGET(entry, folder) {folder, &FuzzEntry_##entry},
  static const std::vector<FuzzTarget> targets = {
#include "fuzz_targets.inc"
  };
#undef FUZZ_TARGET
  return targets;
}

// The files of fuzz/<folder>/<kind>, in name order; none when the folder is absent.
std::vector<fs::path> Inputs(const std::string& folder, const std::string& kind) {
  const fs::path directory = fs::path(CVKIT_FUZZ_DIR) / folder / kind;
  std::vector<fs::path> files;
  if (fs::is_directory(directory))
    for (const auto& entry : fs::directory_iterator(directory))
      if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ReplayTest : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(ReplayTest, EveryCommittedInputRunsCleanly) {
  const FuzzTarget& target = GetParam();
  const std::vector<fs::path> seeds = Inputs(target.folder, "seeds");
  EXPECT_FALSE(seeds.empty()) << "fuzz/" << target.folder << "/seeds holds no input";
  std::vector<fs::path> inputs = seeds;
  for (const fs::path& regression : Inputs(target.folder, "regressions"))
    inputs.push_back(regression);
  for (const fs::path& input : inputs) {
    const std::string bytes = Contents(input);
    try {
      EXPECT_EQ(target.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0)
          << input;
    } catch (const std::exception& e) {
      ADD_FAILURE() << input << " threw: " << e.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, ReplayTest, ::testing::ValuesIn(Targets()),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) {
                           std::string name = info.param.folder;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
