/*
 * Checks Dictionary against the runtime's rules: which keys meet under each compare mode,
 * insertion order through removal, re-adding and renaming, the read through Item that adds an
 * absent key, and the error numbers and text each misuse raises.
 */
#include "cvkit/automation/dictionary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cvkit/automation/error.h"
#include "cvkit/testing/test_helpers.h"

namespace cvkit {
namespace {

// Reads each element with StringRef, so every element of `array` is expected to hold text, as the
// keys and items of these tests do.
std::vector<std::string> TextsOf(const VariantArray& array) {
  std::vector<std::string> texts;
  for (const Variant& v : array.items) texts.push_back(v.StringRef());
  return texts;
}

// Each case adds `first`, then probes with `second`: when the two meet, Exists is true and the
// second Add raises Error 457, leaving one key; otherwise the second Add succeeds and the count is
// 2.
TEST(DictionaryTest, KeysMeetByTypeAndCompareMode) {
  auto someObject = std::make_shared<Dictionary>();
  auto otherObject = std::make_shared<Dictionary>();
  struct Case {
    const char* what;
    Variant first;
    Variant second;
    bool sameInBinary;
    bool sameInText;
  };
  // The numeric cases expect Integer, Long, Double, Currency(10000), a Date serial of 2.0 and True
  // to meet Long 1, Long 2 or -1, so keys compare by value across types. A number never meets its
  // text, and Empty meets neither "" nor 0.
  const std::vector<Case> cases = {
      {"case of ASCII text", Variant("abc"), Variant("ABC"), false, true},
      {"case of accented text", Variant("Zürich"), Variant("ZÜRICH"), false, true},
      {"equal text", Variant("abc"), Variant("abc"), true, true},
      {"text with trailing blank", Variant("abc"), Variant("abc "), false, false},
      {"number and its text", Variant(int32_t{1}), Variant("1"), false, false},
      {"Integer and Long", Variant(int16_t{1}), Variant(int32_t{1}), true, true},
      {"Long and Double", Variant(int32_t{1}), Variant(1.0), true, true},
      {"Double 1.5 and Long 2", Variant(1.5), Variant(int32_t{2}), false, false},
      {"Currency and Long", Variant(Currency(10000)), Variant(int32_t{1}), true, true},
      {"Date serial and Long", Variant(Date(2.0)), Variant(int32_t{2}), true, true},
      {"True and -1", Variant(true), Variant(int16_t{-1}), true, true},
      {"zero and minus zero", Variant(0.0), Variant(-0.0), true, true},
      {"Empty and empty text", Variant(), Variant(""), false, false},
      {"Empty and zero", Variant(), Variant(int32_t{0}), false, false},
      {"Empty and Empty", Variant(), Variant(), true, true},
      {"Null and Null", Variant::Null(), Variant::Null(), true, true},
      {"one object", Variant(someObject), Variant(someObject), true, true},
      {"two objects", Variant(someObject), Variant(otherObject), false, false},
  };
  for (const Case& c : cases) {
    for (VbCompareMethod mode : {vbBinaryCompare, vbTextCompare}) {
      const bool same = mode == vbBinaryCompare ? c.sameInBinary : c.sameInText;
      // A fresh dictionary per mode, because SetCompareMode raises Error 5 once any key is
      // present.
      Dictionary d;
      d.SetCompareMode(mode);
      d.Add(c.first, Variant("first"));
      EXPECT_EQ(d.Exists(c.second), same) << c.what << " mode " << mode;
      // The expected number is 0 when the second Add must succeed.
      EXPECT_EQ(ErrorNumberOf([&] { d.Add(c.second, Variant("second")); }),
                same ? kDuplicateKey : 0)
          << c.what << " mode " << mode;
      EXPECT_EQ(d.Count(), same ? 1 : 2) << c.what << " mode " << mode;
    }
  }
}

TEST(DictionaryTest, KeepsInsertionOrderThroughRemovalAndRenaming) {
  Dictionary d;
  // Each key gets its own text with "!" appended as its item, so Items shows which key an item
  // started under.
  for (const char* key : {"c", "a", "b", "d"}) d.Add(Variant(key), Variant(std::string(key) + "!"));
  // Trace: c a b d, then removing "a" gives c b d, and re-adding "a" puts it at the end (c b d a)
  // rather than back in its old place. SetItem on "c" and the rename of "b" both keep their
  // positions, giving c B2 d a.
  d.Remove(Variant("a"));
  d.Add(Variant("a"), Variant("again"));
  d.SetItem(Variant("c"), Variant("changed"));
  d.SetKey(Variant("b"), Variant("B2"));
  EXPECT_EQ(TextsOf(d.Keys()), (std::vector<std::string>{"c", "B2", "d", "a"}));
  EXPECT_EQ(TextsOf(d.Items()), (std::vector<std::string>{"changed", "b!", "d!", "again"}));
  EXPECT_EQ(d.Keys().lowerBound, 0);
  EXPECT_EQ(d.Items().lowerBound, 0);
  // The old name is gone after SetKey, while the item under the new name is the one "b" held.
  EXPECT_FALSE(d.Exists(Variant("b")));
  EXPECT_EQ(d.Item(Variant("B2")).StringRef(), "b!");

  std::vector<std::string> walked;
  // The range-for walks begin() to end(), which must give the same order as Keys().
  for (const Dictionary::Entry& entry : d) walked.push_back(entry.key.StringRef());
  EXPECT_EQ(walked, TextsOf(d.Keys()));
}

TEST(DictionaryTest, ReadingAnAbsentKeyAddsItHoldingEmpty) {
  Dictionary d;
  d.Add(Variant("a"), Variant(int32_t{1}));
  // Find and Exists are checked before Item, because Item is the call that adds "x".
  EXPECT_EQ(d.Find(Variant("x")), nullptr);  // Find and Exists never add
  EXPECT_FALSE(d.Exists(Variant("x")));
  // Item on an absent key returns Empty and adds the key, so the count goes from 1 to 2 and "x"
  // follows "a".
  EXPECT_TRUE(d.Item(Variant("x")).IsEmpty());
  EXPECT_TRUE(d.Exists(Variant("x")));
  EXPECT_EQ(d.Count(), 2);
  EXPECT_EQ(TextsOf(d.Keys()), (std::vector<std::string>{"a", "x"}));
  ASSERT_NE(d.Find(Variant("a")), nullptr);
  EXPECT_EQ(*d.Find(Variant("a")), Variant(int32_t{1}));
}

TEST(DictionaryTest, RaisesTheRuntimeErrors) {
  // Two keys, so cases that need a present key or a non-empty dictionary have one.
  Dictionary filled;
  filled.Add(Variant("a"), Variant());
  filled.Add(Variant("b"), Variant());
  VariantArray array;
  array.items = {Variant(int32_t{1})};
  struct Case {
    const char* what;
    std::function<void(Dictionary&)> action;
    int32_t number;
  };
  // Each case names the call, the action on a dictionary holding "a" and "b", and the error number
  // it must raise.
  const std::vector<Case> cases = {
      {"duplicate Add", [](Dictionary& d) { d.Add(Variant("a"), Variant()); }, kDuplicateKey},
      {"Remove of an absent key", [](Dictionary& d) { d.Remove(Variant("z")); }, kElementNotFound},
      {"rename of an absent key", [](Dictionary& d) { d.SetKey(Variant("z"), Variant("y")); },
       kElementNotFound},
      {"rename onto a present key", [](Dictionary& d) { d.SetKey(Variant("a"), Variant("b")); },
       kDuplicateKey},
      {"compare mode while not empty", [](Dictionary& d) { d.SetCompareMode(vbTextCompare); },
       kInvalidProcedureCall},
      {"unknown compare mode",
       [](Dictionary& d) {
         // RemoveAll first, so that Error 5 can only come from the mode value 7 and not from the
         // dictionary holding keys.
         d.RemoveAll();
         d.SetCompareMode(static_cast<VbCompareMethod>(7));
       },
       kInvalidProcedureCall},
      {"array key", [&](Dictionary& d) { d.Add(Variant(array), Variant()); },
       kInvalidProcedureCall},
  };
  for (const Case& c : cases) {
    Dictionary d;
    // Each case gets its own copy of `filled`, so an action that removes keys or changes the mode
    // cannot affect the next case.
    for (const Dictionary::Entry& entry : filled) d.Add(entry.key, entry.item);
    EXPECT_EQ(ErrorNumberOf([&] { c.action(d); }), c.number) << c.what;
  }
  Dictionary d;
  d.Add(Variant("a"), Variant());
  d.RemoveAll();
  EXPECT_EQ(d.Count(), 0);
  // SetCompareMode succeeds here because RemoveAll left the dictionary empty.
  d.SetCompareMode(vbTextCompare);  // settable again once empty
  EXPECT_EQ(d.CompareMode(), vbTextCompare);
  // Checks the description carried by the Error that Remove throws for an absent key.
  try {
    d.Remove(Variant("z"));
  } catch (const Error& e) {
    EXPECT_EQ(e.Description(), "Element not found");
  }
}

}  // namespace
}  // namespace cvkit
