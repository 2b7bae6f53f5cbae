#pragma once
// An ordered list of values with optional text keys, with the members and errors of the
// automation Collection. Positions start at 1, and keys compare without regard to case.
//
//   auto names = std::make_shared<Collection>();
//   names->Add(Variant("Ada"), Variant("first"));
//   names->Add(Variant("Bob"));                            // no key
//   names->Add(Variant("Al"), Variant::Missing(), Variant(1));  // before position 1
//   names->Item(Variant(1));        // "Al"
//   names->Item(Variant("FIRST"));  // "Ada"
//   names->Item(Variant(4));        // throws Error 9 (subscript out of range)
//   names->Item(Variant("none"));   // throws Error 5 (invalid procedure call or argument)
//   for (const Variant& name : *names) Print(name);
//
// A position is any number (rounded as CLng rounds it); a key is text. Reading by position
// takes constant time, by key constant time on average; adding before or after an item and
// removing take time in proportion to the count.

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class Collection : public virtual Object {
 private:
  struct Entry {
    Variant item;
    std::string key;  // folded; meaningful only when hasKey
    bool hasKey = false;
  };
  using Entries = std::vector<std::unique_ptr<Entry>>;

 public:
  // Walks the items in order.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Variant;
    using difference_type = std::ptrdiff_t;
    using pointer = const Variant*;
    using reference = const Variant&;

    const_iterator() = default;
    reference operator*() const { return (*at_)->item; }
    pointer operator->() const { return &(*at_)->item; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++at_;
      return before;
    }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

   private:
    friend class Collection;
    explicit const_iterator(Entries::const_iterator at) : at_(at) {}
    Entries::const_iterator at_;
  };

  Collection() = default;

  // Adds `item` with the text `key` (none when Missing): at the end, or just before the item
  // that `before` names, or just after the item that `after` names (a position or a key).
  // Throws Error 457 when the key is present, Error 13 when `key` is no text, Error 5 when
  // both `before` and `after` are given or one names an absent key, and Error 9 when one
  // names a position outside 1..Count.
  void Add(const Variant& item, const Variant& key = Variant::Missing(),
           const Variant& before = Variant::Missing(), const Variant& after = Variant::Missing());

  // The item at a position (a number, 1-based) or under a key (a text). Throws Error 9 for a
  // position outside 1..Count, Error 5 for an absent key or an argument that is neither a
  // number nor a text.
  Variant Item(const Variant& indexOrKey) const;

  // Removes the item at a position or under a key. Throws as Item does.
  void Remove(const Variant& indexOrKey);

  // The number of items.
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

  // True when an item is stored under the text `key`.
  bool Exists(const std::string& key) const;

  const_iterator begin() const { return const_iterator(entries_.begin()); }
  const_iterator end() const { return const_iterator(entries_.end()); }

 private:
  // The position (0-based) that `indexOrKey` names; throws as Item does.
  std::size_t PositionOf(const Variant& indexOrKey) const;

  Entries entries_;
  std::unordered_map<std::string, Entry*> keys_;
};

}  // namespace cvkit
