/*
 * Tests Collection's insertion at the end, before a position or key, and after a position or key.
 * It also checks reads by rounded position or by case-insensitive key, and that removing an item
 * frees its key for reuse. For every error, it checks the runtime error number and that the
 * collection's contents are unchanged. Filled builds a fresh three-item collection for each check,
 * so no case depends on another.
 */
#include "cvkit/automation/collection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cvkit/automation/error.h"
#include "cvkit/testing/test_helpers.h"

namespace cvkit {
namespace {

// Walks the items through the collection's iterator. Every item is assumed to be text.
std::vector<std::string> TextsOf(const Collection& c) {
  std::vector<std::string> texts;
  for (const Variant& item : c) texts.push_back(item.StringRef());
  return texts;
}

// A: key "alpha", B: no key, C: key "Gamma".
Collection& Filled(Collection& c) {
  // The keys differ in case ("alpha", "Gamma") so that later lookups exercise key folding.
  c.Add(Variant("A"), Variant("alpha"));
  c.Add(Variant("B"));
  c.Add(Variant("C"), Variant("Gamma"));
  return c;
}

TEST(CollectionTest, AddsAtTheEndOrBeforeOrAfterAnItem) {
  Collection c;
  Filled(c);
  // Trace: "first" goes before position 1, giving first, A, B, C. "after alpha" lands after A, and
  // "before gamma" goes in front of C under the key "g2".
  c.Add(Variant("first"), Variant::Missing(), Variant(int32_t{1}));
  c.Add(Variant("after alpha"), Variant::Missing(), Variant::Missing(), Variant("ALPHA"));
  c.Add(Variant("before gamma"), Variant("g2"), Variant("gamma"));
  // Count() is evaluated before this Add runs, giving 6, so "after position 6" appends at the end.
  c.Add(Variant("last"), Variant::Missing(), Variant::Missing(), Variant(c.Count()));
  EXPECT_EQ(TextsOf(c), (std::vector<std::string>{"first", "A", "after alpha", "B", "before gamma",
                                                  "C", "last"}));
  EXPECT_EQ(c.Item(Variant("G2")).StringRef(), "before gamma");
}

TEST(CollectionTest, ReadsByPositionOrCaseInsensitiveKey) {
  Collection c;
  Filled(c);
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(c.Item(Variant(int16_t{1})).StringRef(), "A");
  EXPECT_EQ(c.Item(Variant(3.0)).StringRef(), "C");
  // Both 2.5 and 1.5 round to 2, halves going to the even number, so both read B.
  EXPECT_EQ(c.Item(Variant(2.5)).StringRef(), "B");  // halves go to the even position
  EXPECT_EQ(c.Item(Variant(1.5)).StringRef(), "B");
  EXPECT_EQ(c.Item(Variant("GAMMA")).StringRef(), "C");
  EXPECT_TRUE(c.Exists("Alpha"));
  // B was added without a key, so the text "B" is not a key.
  EXPECT_FALSE(c.Exists("B"));

  c.Remove(Variant("alpha"));
  EXPECT_FALSE(c.Exists("alpha"));
  // After "alpha" is removed, the list is B, C, so position 2 is C.
  c.Remove(Variant(int32_t{2}));  // C, taking its key along
  EXPECT_FALSE(c.Exists("gamma"));
  EXPECT_EQ(TextsOf(c), (std::vector<std::string>{"B"}));
  c.Add(Variant("A again"), Variant("Alpha"));  // a removed key is free again
  EXPECT_EQ(c.Item(Variant("alpha")).StringRef(), "A again");
}

// Each case runs on its own freshly filled collection. The checks are the raised number, the
// unchanged item order, and that the key "x" was never registered.
TEST(CollectionTest, RaisesTheRuntimeErrorsAndChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(Collection&)> action;
    int32_t number;
  };
  const std::vector<Case> cases = {
      {"position 0", [](Collection& c) { c.Item(Variant(int32_t{0})); }, kSubscriptOutOfRange},
      {"position past the end", [](Collection& c) { c.Item(Variant(int32_t{4})); },
       kSubscriptOutOfRange},
      {"position beyond the Long range", [](Collection& c) { c.Item(Variant(1e12)); },
       kSubscriptOutOfRange},
      {"absent key", [](Collection& c) { c.Item(Variant("beta")); }, kInvalidProcedureCall},
      {"Empty", [](Collection& c) { c.Item(Variant()); }, kInvalidProcedureCall},
      {"Null", [](Collection& c) { c.Item(Variant::Null()); }, kInvalidProcedureCall},
      {"duplicate key in another case",
       [](Collection& c) { c.Add(Variant("X"), Variant("ALPHA")); }, kDuplicateKey},
      {"key that is no text", [](Collection& c) { c.Add(Variant("X"), Variant(int32_t{5})); },
       kTypeMismatch},
      {"before and after",
       [](Collection& c) { c.Add(Variant("X"), Variant::Missing(), Variant(1), Variant(1)); },
       kInvalidProcedureCall},
      {"before a bad position",
       [](Collection& c) { c.Add(Variant("X"), Variant("x"), Variant(int32_t{9})); },
       kSubscriptOutOfRange},
      {"after an absent key",
       [](Collection& c) {
         // The key "x" is valid but the `after` key is absent. Because PositionOf raises before
         // insertion, "x" must not end up in the keys.
         c.Add(Variant("X"), Variant("x"), Variant::Missing(), Variant("nope"));
       },
       kInvalidProcedureCall},
      {"Remove of position 0", [](Collection& c) { c.Remove(Variant(int32_t{0})); },
       kSubscriptOutOfRange},
      {"Remove of an absent key", [](Collection& c) { c.Remove(Variant("nope")); },
       kInvalidProcedureCall},
  };
  for (const Case& test : cases) {
    Collection c;
    Filled(c);
    EXPECT_EQ(ErrorNumberOf([&] { test.action(c); }), test.number) << test.what;
    EXPECT_EQ(TextsOf(c), (std::vector<std::string>{"A", "B", "C"})) << test.what;
    // Several cases pass the key "x", so this confirms that a failing Add leaves no key behind.
    EXPECT_FALSE(c.Exists("x")) << test.what;
  }
  Collection empty;
  // On an empty collection the valid range is 1..0, so both reading position 1 and adding before
  // position 1 raise Error 9.
  EXPECT_EQ(ErrorNumberOf([&] { empty.Item(Variant(int32_t{1})); }), kSubscriptOutOfRange);
  EXPECT_EQ(ErrorNumberOf([&] { empty.Add(Variant("X"), Variant::Missing(), Variant(1)); }),
            kSubscriptOutOfRange);
}

}  // namespace
}  // namespace cvkit
