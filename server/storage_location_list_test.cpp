// The storage-location drop-down list (37) over real databases: a location is active only
// while every location its path names above it is active, and a path that names a missing
// location, the location itself or a loop fails the list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/carrier_list_service.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/configuration_service.h"
#include "cvkit/external/data_access.h"
#include "cvkit/external/error_log.h"
#include "cvkit/external/master_list_service.h"
#include "cvkit/external/vendor_list_service.h"
#include "cvkit/reference/cv_table_numbers.h"
#include "cvkit/reference/cv_ui_list_provider.h"
#include "cvkit/reference/ui_list_helper.h"
#include "cvkit/testing/recording_error_log.h"
#include "cvkit/testing/scoped_component.h"
#include "server/connection_test_support.h"
#include "server/install_test_support.h"
#include "server/server_component.h"
#include "server/server_settings.h"

namespace cvkit::server {
namespace {

struct Place {
  int32_t idNo;
  std::string name;
  std::string path;  // ancestors from the root, the parent last: "10" is the root (id 0)
  bool active;
};

// (value, active) of each item, in list order.
using Listed = std::vector<std::pair<std::string, bool>>;

Listed ListedOf(const cvUIList& list) {
  Listed listed;
  for (const Variant& entry : list.Items().items) {
    auto item = entry.ObjectAs<cvUIListItem>();
    listed.emplace_back(CStr(item->Value()), item->ActiveFlag());
  }
  return listed;
}

std::vector<std::string> ValuesOf(const cvUIList& list) {
  std::vector<std::string> values;
  for (const auto& [value, active] : ListedOf(list)) values.push_back(value);
  return values;
}

class StorageLocationListTest : public testing::DatabaseTest {
 protected:
  void TearDown() override {
    ResetThreadState();
    DatabaseTest::TearDown();
  }

  // A new database holding `locations` (or the sample data), served by the component.
  void Open(const std::vector<Place>& locations, bool sample = false) {
    CreateDatabase(Location(), sample);
    Insert(locations);
    Install(Location(), SchemaPolicy::kRefuse);
    ResetThreadState();
  }

  void Insert(const std::vector<Place>& locations) {
    for (const auto& l : locations) {
      Db()->Execute(
          "INSERT INTO StorageLocation (IdNo, Name, Path, ActiveFlag) VALUES (?, ?, ?, ?)",
          {Variant(l.idNo), Variant(l.name), Variant(l.path), Variant(l.active)});
    }
  }

  std::shared_ptr<RecordingErrorLog> errorLog = std::make_shared<RecordingErrorLog>();

 private:
  ScopedComponent<ErrorLog> errorLogScope_{errorLog};
  testing::InstallScope install_;
};

TEST_P(StorageLocationListTest, ALocationIsActiveOnlyWhileEveryLocationAboveItIs) {
  Open({
      {1, "A Evidence Room", "10", true},
      {2, "B Closed Wing", "1011", false},               // under 1
      {3, "C Shelf", "101112", true},                    // under 2: an inactive parent
      {4, "D Bin", "10111213", true},                    // under 3: an inactive grandparent
      {5, "E Open Shelf", "1011", true},                 // under 1
      {6, "F Old Locker", "10", false},                  // inactive itself
      {7, "G Loose Items", "", true},                    // no path: its own flag
      {10, "H Bin Under Open Shelf", "10111015", true},  // 0 / 1 / 0 / 5: the parent is 5
  });
  auto provider = GetUIListProvider();
  EXPECT_EQ(ListedOf(*provider->GetList(cvTblPropertyStoreLoc, true)), (Listed{{"1", true},
                                                                               {"2", false},
                                                                               {"3", false},
                                                                               {"4", false},
                                                                               {"5", true},
                                                                               {"6", false},
                                                                               {"7", true},
                                                                               {"10", true}}));
  EXPECT_EQ(ValuesOf(*provider->GetList(cvTblPropertyStoreLoc, false)),
            (std::vector<std::string>{"1", "5", "7", "10"}));
  EXPECT_EQ(ValuesOf(*provider->GetList(cvTblPropertyStoreLoc, false, Variant(int32_t{4}))),
            (std::vector<std::string>{"1", "4", "5", "7", "10"}));
  auto item = provider->GetList(cvTblPropertyStoreLoc, true)->Item(Variant("3"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->DisplayText(), "C Shelf");
  EXPECT_EQ(CStr(item->ID()), "C Shelf");
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_P(StorageLocationListTest, TheSampleDataHasALocationInsideAnInactiveOne) {
  Open({}, /*sample=*/true);
  EXPECT_EQ(ListedOf(*GetUIListProvider()->GetList(cvTblPropertyStoreLoc, true)),
            (Listed{{"8", true},
                    {"1", true},
                    {"2", true},
                    {"3", true},
                    {"7", false},  // Old Locker 12 lies in the inactive Old Locker Room
                    {"6", false},
                    {"4", true},
                    {"5", true}}));
}

TEST_P(StorageLocationListTest, APathThatLeadsNowhereOrInALoopFailsTheList) {
  struct Case {
    const char* what;
    std::vector<Place> locations;
    std::string description;
  };
  const std::vector<Case> cases = {
      {"a missing parent",
       {{1, "A", "10", true}, {2, "B", "1019", true}},
       "The path of storage location 2 names storage location 9, which does not exist."},
      {"a path naming the location itself",
       {{1, "A", "10", true}, {2, "B", "1012", true}},
       "The path of storage location 2 leads back to the location itself."},
      {"a loop",
       {{1, "A", "1012", true}, {2, "B", "1013", true}, {3, "C", "1011", true}},
       "The path of storage location 1 leads back to the location itself."},
  };
  Open({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Db()->Execute("DELETE FROM StorageLocation");
    Insert(c.locations);
    ResetThreadState();
    errorLog->Clear();
    try {
      GetUIListProvider()->GetList(cvTblPropertyStoreLoc, false);
      ADD_FAILURE() << "the list was built";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), kInvalidProcedureCall);
      EXPECT_EQ(e.Description(), c.description);
    }
    EXPECT_EQ(ThreadState().uiListCache->GetList(cvTblPropertyStoreLoc), nullptr);
    const auto entries = errorLog->Entries();
    ASSERT_EQ(entries.size(), 3u);  // LoadList, GetAllListItems, GetList
    EXPECT_EQ(entries[0].procedure, "LoadList");
    EXPECT_EQ(entries[0].source, "CVKit: cvUIListProvider");
  }
}

INSTANTIATE_TEST_SUITE_P(Databases, StorageLocationListTest, testing::AllDialects(),
                         testing::DialectTestName);

}  // namespace
}  // namespace cvkit::server
