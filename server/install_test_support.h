#pragma once
// For tests that call Install: empties the registry entries Install fills while the scope
// lives, and restores them and the database location when it ends.
//
//   class MyTest : public cvkit::server::testing::DatabaseTest {
//     cvkit::server::testing::InstallScope install_;
//   };
//   TEST_P(MyTest, ...) { Install(Location(), SchemaPolicy::kCreate); ... }
//
// Header-only: it is included by test programs, never by the component.

#include <string>

#include "cvkit/external/accident_history_service.h"
#include "cvkit/external/account_service.h"
#include "cvkit/external/carrier_list_service.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/configuration_service.h"
#include "cvkit/external/custom_dictionary_service.h"
#include "cvkit/external/data_access.h"
#include "cvkit/external/master_list_service.h"
#include "cvkit/external/record_services.h"
#include "cvkit/external/vendor_list_service.h"
#include "cvkit/testing/scoped_component.h"
#include "server/server_settings.h"

namespace cvkit::server::testing {

class InstallScope {
 public:
  InstallScope() = default;
  ~InstallScope() { SetDatabaseLocation(previousLocation_); }
  InstallScope(const InstallScope&) = delete;
  InstallScope& operator=(const InstallScope&) = delete;

 private:
  std::string previousLocation_ = DatabaseLocation();
  ScopedComponent<DataAccess> dataAccess_{ComponentFactory<DataAccess>{}};
  ScopedComponent<MasterListService> masterLists_{ComponentFactory<MasterListService>{}};
  ScopedComponent<CarrierListService> carriers_{ComponentFactory<CarrierListService>{}};
  ScopedComponent<VendorListService> vendors_{ComponentFactory<VendorListService>{}};
  ScopedComponent<ConfigurationService> configuration_{ComponentFactory<ConfigurationService>{}};
  ScopedComponent<AccountService> accounts_{ComponentFactory<AccountService>{}};
  ScopedComponent<AccidentHistoryService> accidents_{ComponentFactory<AccidentHistoryService>{}};
  ScopedComponent<CustomDictionaryService> dictionary_{ComponentFactory<CustomDictionaryService>{}};
  ScopedComponent<AgencyService> agencies_{ComponentFactory<AgencyService>{}};
  ScopedComponent<UserDefaultsService> defaults_{ComponentFactory<UserDefaultsService>{}};
  ScopedComponent<UserTaskService> tasks_{ComponentFactory<UserTaskService>{}};
};

}  // namespace cvkit::server::testing
