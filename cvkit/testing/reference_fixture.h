#pragma once
// A test fixture for code that reads reference data. LibraryTest already installs the
// in-memory master-list, carrier and vendor services (`masterList`, `carriers`, `vendors`),
// over which start-up creates the thread's master-list cache; this adds a handle on that
// cache.
//
//   class AgencyTest : public cvkit::ReferenceDataTest {};
//   TEST_F(AgencyTest, ReadsTheHomeState) {
//     EXPECT_EQ(cache()->GetAgencyStateForNo(Variant(1)), "PA");
//     EXPECT_EQ(masterList->CallCount("GetAgencies"), 1);
//   }
//
// Change a document before the code under test reads it: masterList->SetDocument(...).

#include <memory>

#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/testing/library_fixture.h"

namespace cvkit {

class ReferenceDataTest : public LibraryTest {
 protected:
  // The thread's master-list cache (start-up creates it on first use of the library).
  std::shared_ptr<cvMasterListCache> cache() const { return ThreadMasterListCache(); }
};

}  // namespace cvkit
