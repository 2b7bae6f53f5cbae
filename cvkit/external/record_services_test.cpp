/*
 * Checks that an AgencyService delivers save and delete outcomes only to listeners that are still
 * alive and subscribed. InstantAgencyService raises its completion or failure event synchronously
 * inside Save and Delete. EventLog turns each event into one line of text, so the test can compare
 * the exact order of outcomes. The test then shows that a listener whose last owner was released
 * gets nothing, and that Unsubscribe stops delivery.
 */
#include "cvkit/external/record_services.h"

#include <gtest/gtest.h>

#include <vector>

namespace cvkit {
namespace {

// A service that completes at once, as a synchronous server component does.
class InstantAgencyService : public AgencyService {
 public:
  std::shared_ptr<XmlDocument> Load(int32_t) override { return nullptr; }
  // A positive agency number counts as found and raises DeleteCompleted; zero or a negative number
  // raises DeleteFailed with a text error.
  void Delete(int32_t agencyNo, const std::string&) override {
    if (agencyNo > 0)
      RaiseDeleteCompleted();
    else
      RaiseDeleteFailed(Variant("no such agency"));
  }
  // An empty id fails with "no id"; any other id completes with key 7 and message "saved", which
  // EventLog records as "SaveCompleted 7 saved".
  void Save(const std::shared_ptr<XmlDocument>&, const std::string& agencyId) override {
    if (agencyId.empty())
      RaiseSaveFailed(Variant("no id"));
    else
      RaiseSaveCompleted(Variant(int32_t{7}), Variant("saved"));
  }
};

class EventLog : public RecordServiceEvents {
 public:
  void SaveCompleted(const Variant& pkValue, const Variant& messages) override {
    // Dereferences the int32_t inside the key unchecked; this relies on InstantAgencyService
    // always sending an int32_t key.
    events.push_back("SaveCompleted " + std::to_string(*pkValue.GetIf<int32_t>()) + " " +
                     messages.StringRef());
  }
  void SaveFailed(const Variant& err) override {
    events.push_back("SaveFailed " + err.StringRef());
  }
  void DeleteCompleted() override { events.push_back("DeleteCompleted"); }
  void DeleteFailed(const Variant& err) override {
    events.push_back("DeleteFailed " + err.StringRef());
  }
  std::vector<std::string> events;
};

TEST(RecordServicesTest, CompletionEventsReachLiveListenersOnly) {
  InstantAgencyService service;
  auto kept = std::make_shared<EventLog>();
  auto dropped = std::make_shared<EventLog>();
  service.Subscribe(kept);
  service.Subscribe(dropped);
  dropped.reset();  // held weakly: the service must not keep it alive or call it

  service.Save(nullptr, "PSP01");
  service.Save(nullptr, "");
  service.Delete(1, "PSP01");
  service.Delete(0, "");
  EXPECT_EQ(kept->events,
            (std::vector<std::string>{"SaveCompleted 7 saved", "SaveFailed no id",
                                      "DeleteCompleted", "DeleteFailed no such agency"}));

  // After this, Delete(1, ...) would raise DeleteCompleted, so a count still at 4 shows the event
  // was not delivered.
  service.Unsubscribe(kept.get());
  service.Delete(1, "");
  EXPECT_EQ(kept->events.size(), 4u);
}

}  // namespace
}  // namespace cvkit
