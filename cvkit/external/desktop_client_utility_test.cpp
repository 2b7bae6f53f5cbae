/*
 * Checks the shipped desktop client utility: which values count as blank, that each NewDocument is
 * a separate empty document, and that the process-wide host setting reaches every instance.
 */
#include "cvkit/external/desktop_client_utility.h"

#include <gtest/gtest.h>

#include "cvkit/automation/variant.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

TEST(DesktopClientUtilityTest, BlankMeansNothingEntered) {
  DesktopClientUtility client;
  const struct {
    Variant value;
    bool blank;
  } cases[] = {
      {Variant(), true},          {Variant::Null(), true},       {Variant(""), true},
      {Variant("   "), true},     {Variant(" 12 "), false},      {Variant(int32_t{0}), false},
      {Variant(int16_t{12}), false}, {Variant(false), false},
  };
  // The variant type is printed so a failing case can be told apart.
  for (const auto& c : cases) EXPECT_EQ(client.IsBlank(c.value), c.blank) << c.value.VarType();
}

TEST(DesktopClientUtilityTest, EveryNewDocumentIsEmptyAndItsOwn) {
  DesktopClientUtility client;
  auto first = client.NewDocument();
  auto second = client.NewDocument();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->DocumentElement(), nullptr);
  // Loading into the first document leaves the second still empty, so the two share no content.
  EXPECT_TRUE(first->LoadXml("<UserDefaults/>"));
  EXPECT_EQ(second->DocumentElement(), nullptr);
  EXPECT_FALSE(client.IsMobileFieldClient());
}

TEST(DesktopClientUtilityTest, TheHostSettingMakesTheMobileFieldClient) {
  DesktopClientUtility client;
  EXPECT_FALSE(client.IsMobileFieldClient());
  DesktopClientUtility::SetHostIsMobileFieldClient(true);
  EXPECT_TRUE(client.IsMobileFieldClient());
  EXPECT_TRUE(DesktopClientUtility().IsMobileFieldClient());
  // The flag is process-wide, so it is put back to false for the tests that follow.
  DesktopClientUtility::SetHostIsMobileFieldClient(false);
  EXPECT_FALSE(client.IsMobileFieldClient());
}

}  // namespace
}  // namespace cvkit
