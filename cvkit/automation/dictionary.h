#pragma once
// A map from keys to values that keeps the order in which keys were added, with the members
// and errors of the scripting runtime's Dictionary.
//
//   auto rows = std::make_shared<Dictionary>();
//   rows->SetCompareMode(vbTextCompare);   // only while empty
//   rows->Add(Variant("K1"), Variant(10));
//   rows->Item(Variant("k1"));              // 10: text compare ignores case
//   rows->Exists(Variant(1));               // false: the number 1 is not the text "1"
//   rows->Item(Variant("K2"));              // Empty, and "K2" is now a key holding Empty
//   rows->Add(Variant("K1"), Variant(0));   // throws Error 457 (duplicate key)
//   rows->Remove(Variant("K9"));            // throws Error 32811 (element not found)
//
// Keys: text compares code point by code point, or without regard to case under
// vbTextCompare. Numbers compare by value whatever their type, as the runtime's comparison
// does: Integer 1, Long 1 and Double 1.0 are one key, and so are a Boolean and -1 or 0, or a
// Date and its serial. A number never equals a text. Empty and Null are a key each, an
// object reference compares by identity (the dictionary holds the object while it is a key),
// and an array cannot be a key.
//
// Lookup, insertion and removal take constant time on average.

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "cvkit/automation/object.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class Dictionary : public virtual Object {
 public:
  struct Entry {
    Variant key;
    Variant item;
  };
  using const_iterator = std::list<Entry>::const_iterator;

  Dictionary() = default;

  // How text keys compare; vbBinaryCompare unless set.
  VbCompareMethod CompareMode() const { return compareMode_; }

  // Sets how text keys compare. Throws Error 5 when the dictionary holds any key, or when
  // `mode` is neither vbBinaryCompare nor vbTextCompare.
  void SetCompareMode(VbCompareMethod mode);

  // Adds `key` with `item` at the end. Throws Error 457 when the key is present, Error 5 for
  // an array key.
  void Add(const Variant& key, const Variant& item);

  // The item stored under `key`. A key that is absent is added, holding Empty, and Empty is
  // returned (as the runtime does when an item is read). Throws Error 5 for an array key.
  Variant Item(const Variant& key);

  // Stores `item` under `key`, adding the key at the end when it is absent.
  void SetItem(const Variant& key, const Variant& item);

  // True when `key` is present. Never adds it.
  bool Exists(const Variant& key) const;

  // The item stored under `key`, or nullptr when absent; never adds the key. The pointer
  // stays valid until the dictionary changes.
  const Variant* Find(const Variant& key) const;

  // The keys, or the items, in insertion order, as an array with lower bound 0.
  VariantArray Keys() const;
  VariantArray Items() const;

  // Removes `key` and its item. Throws Error 32811 ("Element not found") when it is absent,
  // as the runtime does.
  void Remove(const Variant& key);

  // Removes every key.
  void RemoveAll();

  // The number of keys.
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

  // Renames `key` to `newKey`, keeping its item and position. Throws Error 32811 when `key`
  // is absent and Error 457 when `newKey` is present.
  void SetKey(const Variant& key, const Variant& newKey);

  // The entries in insertion order.
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

 private:
  // The form of `key` under which equal keys meet in the index.
  std::string IndexKeyOf(const Variant& key) const;

  VbCompareMethod compareMode_ = vbBinaryCompare;
  std::list<Entry> entries_;
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

// The runtime's number for a key that is not present.
inline constexpr int32_t kElementNotFound = 32811;

}  // namespace cvkit
