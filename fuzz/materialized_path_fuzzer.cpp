// MaterializedPath decoding: the input text is an encoded path. Decode it, then read its
// Components, ToString, IsCyclic and Equals; and read the input as one base-36 number.
//
// Besides surviving any text, a path that decodes keeps its ids when they are written again
// with Append, and a base-36 number reads back the same after ToBase36.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/workstation/materialized_path.h"
#include "fuzz/fuzz_harness.h"

namespace {

std::vector<int32_t> Ids(const cvkit::MaterializedPath& path) {
  std::vector<int32_t> ids;
  const auto components = path.Components();
  for (int32_t i = 1; i <= components->Count(); ++i)
    ids.push_back(cvkit::CLng(components->Item(cvkit::Variant(i))));
  return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace cvkit;
  fuzzing::PrepareForInput();
  const std::string text = fuzzing::InputText(data, size);
  const auto empty = std::make_shared<MaterializedPath>();

  const auto path = empty->Decode(text);
  fuzzing::Expect(path->Encode() == text, "Decode keeps the text unchanged");
  fuzzing::Expect(path->Equals(empty->Decode(text)), "a path equals the same text decoded");
  fuzzing::Expect(!path->Equals(nullptr), "a path never equals no path");

  fuzzing::Attempt([&] {
    const std::vector<int32_t> ids = Ids(*path);
    std::string shown;
    auto rebuilt = empty;
    for (int32_t id : ids) {
      shown += " > " + std::to_string(id);
      rebuilt = rebuilt->Append(id);
    }
    fuzzing::Expect(Ids(*rebuilt) == ids, "Append writes the ids Components read");
    fuzzing::Expect(path->ToString(" > ") == (ids.empty() ? " > " : shown),
                    "ToString joins the ids");
    path->IsCyclic();
  });

  fuzzing::Attempt([&] {
    const int32_t value = empty->FromBase36(text);
    fuzzing::Expect(empty->FromBase36(empty->ToBase36(value)) == value,
                    "ToBase36 writes what FromBase36 reads");
  });
  return 0;
}
