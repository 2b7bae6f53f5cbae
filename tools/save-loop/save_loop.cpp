// The save loop the crash test kills: saves one agency with its contacts through cvAgencyBO
// again and again, each save writing a new tag into Address2 of every row (the agency and
// each contact), and prints each tag on a line of its own once its save has completed.
//
//   cvkit_save_loop <database file> <agency number> <tag prefix> [saves]
//   k7-1
//   k7-2
//   ...
//
// Without `saves` it runs until it is killed. A save that fails ends it with status 1 and the
// error on stderr. The clock starts a millisecond after the latest stamp stored in Agency and
// AgenContact and moves on by a millisecond per reading, so every start's saves pass the
// stamp check whatever ran before.
//
// It is built with its own copy of the server component, compiled with the fault points:
// CVKIT_FAULT_AFTER_ROW=k in the environment kills it right after the k-th row statement of
// a save (server/record_service_component.cpp).

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/external/clock.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/records/cv_agency_bo.h"
#include "cvkit/records/cv_table_collection.h"
#include "cvkit/testing/fixed_clock.h"
#include "server/connection.h"
#include "server/server_component.h"

namespace {

// Remembers how the last save ended.
class SaveOutcome : public cvkit::cvBusinessObjectEvents {
 public:
  void SaveCompleted(const cvkit::Variant&) override { failure.clear(); }
  void SaveFailed(const cvkit::Variant& vErr) override {
    const auto& items = vErr.Array().items;
    failure =
        cvkit::CStr(items.at(0)) + " " + cvkit::CStr(items.at(1)) + ": " + cvkit::CStr(items.at(2));
  }
  std::string failure;
};

// The latest LastUpdated of any agency or contact row.
cvkit::Date LatestStamp(const std::string& location) {
  const cvkit::server::QueryResult latest = cvkit::server::ThreadConnection(location)->Query(
      "SELECT MAX(LastUpdated) AS Latest FROM (SELECT LastUpdated FROM Agency "
      "UNION ALL SELECT LastUpdated FROM AgenContact) AS Stamps");
  return cvkit::CDate(latest.Value(0, "Latest"));
}

void SetAddress2(const std::shared_ptr<cvkit::Object>& record, const std::string& tag) {
  std::dynamic_pointer_cast<cvkit::cvTableObject>(record)
      ->Column(cvkit::Variant("Address2"))
      ->SetValue(cvkit::Variant(tag));
}

}  // namespace

int main(int argc, char** argv) {
  using namespace cvkit;
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s <database file> <agency number> <tag prefix> [saves]\n",
                 argv[0]);
    return 2;
  }
  try {
    const std::string location = argv[1];
    const int32_t agencyNo = CLng(Variant(std::string(argv[2])));
    const std::string prefix = argv[3];
    const int32_t saves = argc == 5 ? CLng(Variant(std::string(argv[4]))) : 0;

    server::Install(location, server::SchemaPolicy::kRefuse);
    auto clock = std::make_shared<FixedClock>(LatestStamp(location), /*advanceMilliseconds=*/1);
    clock->Advance(1);
    InstallComponent<Clock>([clock] { return clock; });

    auto outcome = std::make_shared<SaveOutcome>();
    for (int32_t n = 1; saves == 0 || n <= saves; ++n) {
      const std::string tag = prefix + "-" + std::to_string(n);
      auto bo = std::make_shared<cvAgencyBO>();
      bo->Subscribe(outcome);
      bo->Load(agencyNo);
      SetAddress2(bo->Item(Variant("Agency")), tag);
      auto contacts = std::dynamic_pointer_cast<cvTableCollection>(bo->Item(Variant("Contacts")));
      for (int32_t i = 1; i <= contacts->Count(); ++i) SetAddress2(contacts->Item(Variant(i)), tag);
      outcome->failure = "no completion event";
      bo->Save();
      if (!outcome->failure.empty()) {
        std::fprintf(stderr, "save %s failed: %s\n", tag.c_str(), outcome->failure.c_str());
        return 1;
      }
      std::printf("%s\n", tag.c_str());
      std::fflush(stdout);
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
