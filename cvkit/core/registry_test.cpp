#include <gtest/gtest.h>

#include "cvkit/cvkit.h"
#include "cvkit/testing/library_fixture.h"

namespace cvkit {
namespace {

class RegistryTest : public LibraryTest {};

// Every class the library registers is created by its name, reports that name as its type,
// and plays the contracts it is listed with.
TEST_F(RegistryTest, EveryRegisteredClassIsCreatedByName) {
  const auto classes = ClassesOfLibrary("CVKit");
  ASSERT_FALSE(classes.empty());
  for (const ClassInfo& info : classes) {
    SCOPED_TRACE(info.progId);
    ObjectPtr object = CreateObject(info.progId);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->TypeName(), info.className);
    for (const std::string& contract : info.contracts) {
      if (contract == "cvColumn") {
        EXPECT_NE(std::dynamic_pointer_cast<cvColumn>(object), nullptr);
      } else if (contract == "cvColumnChangeListener") {
        EXPECT_NE(std::dynamic_pointer_cast<cvColumnChangeListener>(object), nullptr);
      } else if (contract == "cvTableObject") {
        EXPECT_NE(std::dynamic_pointer_cast<cvTableObject>(object), nullptr);
      }
    }
  }
  EXPECT_NE(CreateObject("cvkit.CVCOLUMN"), nullptr);  // names ignore case
  try {
    CreateObject("CVKit.NoSuchClass");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), kCannotCreateObject);
  }
}

}  // namespace
}  // namespace cvkit
