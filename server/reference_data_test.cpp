// The library's reference-data expectations over the sample data, checked twice on each
// database: through the installed server component, and through the in-memory double of the
// tests serving the documents the component produced. A double that drifts from what the
// component gives fails here, so the library's own tests on the double stay meaningful.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cvkit/automation/conversions.h"
#include "cvkit/columns/cv_table_value.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/carrier_list_service.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/configuration_service.h"
#include "cvkit/external/data_access.h"
#include "cvkit/external/master_list_service.h"
#include "cvkit/external/vendor_list_service.h"
#include "cvkit/reference/cv_agencies_cache.h"
#include "cvkit/reference/cv_employees_cache.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/reference/cv_modules_cache.h"
#include "cvkit/reference/cv_streets_cache.h"
#include "cvkit/reference/cv_tables_cache.h"
#include "cvkit/testing/in_memory_master_list_service.h"
#include "cvkit/testing/scoped_component.h"
#include "cvkit/xml/xml_document.h"
#include "server/connection_test_support.h"
#include "server/install_test_support.h"
#include "server/server_component.h"
#include "server/server_settings.h"

namespace cvkit::server {
namespace {

// What the library answers about the sample data, whatever serves the lists.
void ExpectSampleReferenceData() {
  auto tables = ThreadTablesCache();
  EXPECT_EQ(CStr(tables->GetCode(59, Variant(int32_t{39}))), "PA");
  EXPECT_EQ(CStr(tables->GetDesc(59, Variant("12"))), "Hawaii");
  EXPECT_TRUE(tables->GetDesc(59, Variant(int32_t{999})).IsNull());
  EXPECT_EQ(tables->GetValueNoForCode(8, "dr"), 4);  // codes compare without regard to case
  EXPECT_EQ(tables->GetValueNoForCode(8, "no such code"), 0);

  auto agencies = ThreadAgenciesCache();
  EXPECT_EQ(agencies->GetState(Variant(int32_t{1})), "PA");
  EXPECT_EQ(agencies->GetCounty(Variant(int32_t{1})), "Centre");
  EXPECT_EQ(agencies->GetName(Variant(int32_t{2})), "Centre County Sheriff's Office");

  EXPECT_EQ(ThreadEmployeesCache()->GetName(Variant(int32_t{1})), "Whitaker, Daniel R.");
  EXPECT_EQ(ThreadModulesCache()->GetName(Variant(int32_t{1})), "Incidents");
  EXPECT_EQ(ThreadStreetsCache()->GetName(Variant(int32_t{3})), "Church");

  // A lookup column checks its codes against the same lists.
  auto state = std::make_shared<cvTableValue>();
  state->Initialize("State", false, false, 59);
  state->SetValue(Variant("39"));
  EXPECT_EQ(CLng(state->Value()), 39);
  state->SetValue(Variant(int32_t{999}));
  EXPECT_TRUE(state->Value().IsNull());
}

class ReferenceDataTest : public testing::DatabaseTest {
 protected:
  void TearDown() override {
    ResetThreadState();
    DatabaseTest::TearDown();
  }

 private:
  testing::InstallScope install_;
};

TEST_P(ReferenceDataTest, TheSameExpectationsHoldOnTheComponentAndOnTheDouble) {
  CreateDatabase(Location(), /*withSampleData=*/true);
  Install(Location(), SchemaPolicy::kCreate);
  ResetThreadState();  // start-up creates the caches over the installed component
  {
    SCOPED_TRACE("server component");
    ExpectSampleReferenceData();
  }

  // The double, serving what the component gives for every list the expectations read.
  auto component = CreateComponent<MasterListService>();
  auto double_ = std::make_shared<InMemoryMasterListService>();
  for (int16_t table : {8, 52, 59})
    double_->SetDocument("Table" + std::to_string(table), component->GetTable(table)->Xml());
  double_->SetDocument("Agencies", component->GetAgencies()->Xml());
  double_->SetDocument("Personnel", component->GetPersonnel()->Xml());
  double_->SetDocument("Modules", component->GetModules()->Xml());
  double_->SetDocument("Streets", component->GetStreetNames()->Xml());
  ScopedComponent<MasterListService> useDouble(double_);
  ResetThreadState();
  {
    SCOPED_TRACE("in-memory double");
    ExpectSampleReferenceData();
  }
  EXPECT_GT(double_->TotalCalls(), 0);
  ResetThreadState();
}

INSTANTIATE_TEST_SUITE_P(Databases, ReferenceDataTest, testing::AllDialects(),
                         testing::DialectTestName);

}  // namespace
}  // namespace cvkit::server
