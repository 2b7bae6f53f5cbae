/*
 * Tests cvUIList, cvUIListItem and cvUIListCache directly, with no provider involved. A cvUIList
 * keeps items in insertion order under the text of each item's value, refuses null, Null-valued
 * and duplicate items without changing, and removes by value; Clone shares item objects but not
 * membership. The cache keeps the first list stored for a number until Invalidate or Clear drops
 * it.
 */
#include "cvkit/reference/cv_ui_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cvkit/automation/dictionary.h"
#include "cvkit/automation/error.h"
#include "cvkit/testing/test_helpers.h"

namespace cvkit {
namespace {

// Builds an active item whose ID repeats its display text, which is all the keying and order tests
// need.
std::shared_ptr<cvUIListItem> MakeItem(const Variant& value, const std::string& text) {
  auto item = std::make_shared<cvUIListItem>();
  item->SetValue(value);
  item->SetDisplayText(text);
  item->SetID(Variant(text));
  item->SetActiveFlag(true);
  return item;
}

std::vector<std::string> TextsOf(const cvUIList& list) {
  std::vector<std::string> texts;
  for (const Variant& item : list.Items().items)
    texts.push_back(item.ObjectAs<cvUIListItem>()->DisplayText());
  return texts;
}

TEST(cvUIListTest, KeepsItemsInOrderUnderTheTextOfTheirValue) {
  cvUIList list;
  list.AddItem(MakeItem(Variant("12"), "Patrol"));
  list.AddItem(MakeItem(Variant(int32_t{3}), "Traffic"));
  list.AddItem(MakeItem(Variant("abc"), "Code"));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(TextsOf(list), (std::vector<std::string>{"Patrol", "Traffic", "Code"}));
  // The item collection is zero-based.
  EXPECT_EQ(list.Items().lowerBound, 0);

  // The key is the text of the value, so a number finds a text value and the other way round.
  EXPECT_EQ(list.Item(Variant(int16_t{12}))->DisplayText(), "Patrol");
  EXPECT_EQ(list.Item(Variant("3"))->DisplayText(), "Traffic");
  EXPECT_EQ(list.Item(Variant("ABC")), nullptr);  // keys compare binary
  EXPECT_EQ(list.Item(Variant("99")), nullptr);
  EXPECT_EQ(list.Count(), 3);  // asking for an absent value adds nothing

  // int32_t 12 has the text "12", already a key; this failure and the next two each leave the
  // count at 3.
  EXPECT_EQ(ErrorNumberOf([&] { list.AddItem(MakeItem(Variant(int32_t{12}), "Again")); }),
            kDuplicateKey);
  EXPECT_EQ(ErrorNumberOf([&] { list.AddItem(nullptr); }), kObjectRequired);
  EXPECT_EQ(ErrorNumberOf([&] { list.AddItem(MakeItem(Variant::Null(), "Null")); }),
            kInvalidUseOfNull);
  EXPECT_EQ(list.Count(), 3);

  // Removal finds the item by the text of its value, not by identity: a fresh item with value "3"
  // takes out Traffic, and a second try finds nothing and raises.
  list.RemoveItem(MakeItem(Variant("3"), "any item with that value"));
  EXPECT_EQ(TextsOf(list), (std::vector<std::string>{"Patrol", "Code"}));
  EXPECT_EQ(ErrorNumberOf([&] { list.RemoveItem(MakeItem(Variant("3"), "gone")); }),
            kElementNotFound);
}

TEST(cvUIListTest, ClonesShareTheItemsButNotTheMembership) {
  auto list = std::make_shared<cvUIList>();
  list->AddItem(MakeItem(Variant("1"), "One"));
  list->AddItem(MakeItem(Variant("2"), "Two"));
  std::shared_ptr<cvUIList> copy = list->Clone();
  ASSERT_NE(copy, list);
  EXPECT_EQ(copy->Item(Variant("1")), list->Item(Variant("1")));

  // Removing from the clone changes only the clone's membership.
  copy->RemoveItem(copy->Item(Variant("1")));
  EXPECT_EQ(copy->Count(), 1);
  EXPECT_EQ(list->Count(), 2);

  // The items are shared, so a change made through the clone shows in the original.
  copy->Item(Variant("2"))->SetStdValueCode("STD");
  EXPECT_EQ(list->Item(Variant("2"))->StdValueCode(), "STD");
}

TEST(cvUIListCacheTest, StoresTheFirstListPerNumberUntilInvalidated) {
  cvUIListCache cache;
  auto first = std::make_shared<cvUIList>();
  auto second = std::make_shared<cvUIList>();
  EXPECT_EQ(cache.GetList(9998), nullptr);
  // SetList answers with an empty Variant; the second call for 9998 is ignored and the first list
  // stays.
  EXPECT_TRUE(cache.SetList(9998, first).IsEmpty());
  EXPECT_TRUE(cache.SetList(9998, second).IsEmpty());
  EXPECT_EQ(cache.GetList(9998), first);
  EXPECT_EQ(cache.GetList(37), nullptr);

  cache.SetList(37, second);
  // Invalidate drops only that number: 37 stays, and 9998 can then take a new list.
  cache.Invalidate(9998);
  cache.Invalidate(112);  // nothing stored: nothing happens
  EXPECT_EQ(cache.GetList(9998), nullptr);
  EXPECT_EQ(cache.GetList(37), second);
  cache.SetList(9998, second);
  EXPECT_EQ(cache.GetList(9998), second);

  // Clear drops every number at once.
  cache.Clear();
  EXPECT_EQ(cache.GetList(9998), nullptr);
  EXPECT_EQ(cache.GetList(37), nullptr);

  // A null list is not stored, so it cannot keep a real one out.
  cache.SetList(991, nullptr);
  cache.SetList(991, first);
  EXPECT_EQ(cache.GetList(991), first);
}

TEST(cvUIListTest, ClassesAreCreatableByName) {
  // Each class is registered under a creatable name, so CreateObject yields an object of that
  // type.
  EXPECT_NE(std::dynamic_pointer_cast<cvUIListItem>(CreateObject("CVKit.cvUIListItem")), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<cvUIList>(CreateObject("CVKit.cvUIList")), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<cvUIListCache>(CreateObject("CVKit.cvUIListCache")), nullptr);
}

}  // namespace
}  // namespace cvkit
