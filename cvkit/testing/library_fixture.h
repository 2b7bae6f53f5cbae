#pragma once
// A test fixture that gives each test a fresh library state on its thread, with the doubles
// of the outside components installed: a recording error log, an in-memory configuration
// service, a minimal data access, the in-memory master, carrier and vendor lists with
// their fixture documents (start-up creates the master-list cache over them), and the
// in-memory record services (every business object of a test shares them).
//
//   class MyTest : public cvkit::LibraryTest {};
//   TEST_F(MyTest, LogsOnce) { ...; EXPECT_EQ(errorLog->Entries().size(), 1u); }

#include <gtest/gtest.h>

#include <memory>

#include "cvkit/core/library_state.h"
#include "cvkit/external/configuration_service.h"
#include "cvkit/external/data_access.h"
#include "cvkit/external/error_log.h"
#include "cvkit/external/carrier_list_service.h"
#include "cvkit/external/master_list_service.h"
#include "cvkit/external/record_services.h"
#include "cvkit/external/vendor_list_service.h"
#include "cvkit/testing/in_memory_configuration_service.h"
#include "cvkit/testing/in_memory_master_list_service.h"
#include "cvkit/testing/in_memory_record_services.h"
#include "cvkit/testing/minimal_data_access.h"
#include "cvkit/testing/recording_error_log.h"
#include "cvkit/testing/scoped_component.h"

namespace cvkit {

class LibraryTest : public ::testing::Test {
 protected:
  LibraryTest() { ResetThreadState(); }
  // The state holds the doubles; drop it before the overrides are undone.
  ~LibraryTest() override { ResetThreadState(); }

  std::shared_ptr<RecordingErrorLog> errorLog = std::make_shared<RecordingErrorLog>();
  std::shared_ptr<InMemoryConfigurationService> config =
      std::make_shared<InMemoryConfigurationService>();
  std::shared_ptr<MinimalDataAccess> dataAccess = std::make_shared<MinimalDataAccess>();
  std::shared_ptr<InMemoryMasterListService> masterList =
      std::make_shared<InMemoryMasterListService>();
  std::shared_ptr<InMemoryCarrierListService> carriers =
      std::make_shared<InMemoryCarrierListService>();
  std::shared_ptr<InMemoryVendorListService> vendors =
      std::make_shared<InMemoryVendorListService>();
  std::shared_ptr<InMemoryAgencyService> agencyService = std::make_shared<InMemoryAgencyService>();
  std::shared_ptr<InMemoryUserDefaultsService> userDefaultsService =
      std::make_shared<InMemoryUserDefaultsService>();
  std::shared_ptr<InMemoryUserTaskService> userTaskService =
      std::make_shared<InMemoryUserTaskService>();

 private:
  ScopedComponent<ErrorLog> errorLogScope_{errorLog};
  ScopedComponent<ConfigurationService> configScope_{config};
  ScopedComponent<DataAccess> dataAccessScope_{dataAccess};
  ScopedComponent<MasterListService> masterListScope_{masterList};
  ScopedComponent<CarrierListService> carrierScope_{carriers};
  ScopedComponent<VendorListService> vendorScope_{vendors};
  ScopedComponent<AgencyService> agencyServiceScope_{agencyService};
  ScopedComponent<UserDefaultsService> userDefaultsServiceScope_{userDefaultsService};
  ScopedComponent<UserTaskService> userTaskServiceScope_{userTaskService};
};

}  // namespace cvkit
