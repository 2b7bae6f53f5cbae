#pragma once
// A test fixture for code that reads reference data: LibraryTest (fresh thread state,
// recording error log, in-memory configuration) plus the in-memory master-list, carrier and
// vendor services serving the fixture documents, and a thread master-list cache reading
// through them.
//
//   class AgencyTest : public cvkit::ReferenceDataTest {};
//   TEST_F(AgencyTest, ReadsTheHomeState) {
//     EXPECT_EQ(cache()->GetAgencyStateForNo(Variant(1)), "PA");
//     EXPECT_EQ(masterList->CallCount("GetAgencies"), 1);
//   }
//
// Change a document before the code under test reads it: masterList->SetDocument(...).

#include <memory>

#include "cvkit/core/library_state.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/testing/in_memory_master_list_service.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/testing/scoped_component.h"

namespace cvkit {

class ReferenceDataTest : public LibraryTest {
 protected:
  ReferenceDataTest() {
    // Start-up may already have made a cache with these services; either way the thread
    // ends up with one that reads through the doubles above.
    ThreadState().masterListCache = std::make_shared<cvMasterListCache>();
  }
  // The state holds the doubles; drop it before the overrides are undone.
  ~ReferenceDataTest() override { ResetThreadState(); }

  // The thread's master-list cache.
  std::shared_ptr<cvMasterListCache> cache() const { return ThreadMasterListCache(); }

  std::shared_ptr<InMemoryMasterListService> masterList =
      std::make_shared<InMemoryMasterListService>();
  std::shared_ptr<InMemoryCarrierListService> carriers =
      std::make_shared<InMemoryCarrierListService>();
  std::shared_ptr<InMemoryVendorListService> vendors =
      std::make_shared<InMemoryVendorListService>();

 private:
  ScopedComponent<MasterListService> masterListScope_{masterList};
  ScopedComponent<CarrierListService> carrierScope_{carriers};
  ScopedComponent<VendorListService> vendorScope_{vendors};
};

}  // namespace cvkit
