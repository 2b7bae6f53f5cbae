/*
 * Implements a keyed collection that keeps entries_ in insertion order and finds them through
 * index_. index_ maps a tagged string built by IndexKeyOf to an iterator into entries_. Every
 * change updates both together, so index_ holds one node per entry, and entries_ must keep its
 * iterators valid across insertions and removals. Under text compare, strings are folded before
 * indexing, which is why the mode can only change while the dictionary is empty.
 */
#include "cvkit/automation/dictionary.h"

#include <algorithm>
#include <cstring>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"

namespace cvkit {
namespace {

// `text` with case folded as text compare folds it, so equal texts index alike.
std::string FoldedText(const std::string& text) {
  // ASCII text folds by lowering A..Z alone; any other byte sends the whole text through UCase and
  // then LCase.
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) return LCase(UCase(text));
  std::string folded = text;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

template <class T>
std::string Tagged(char tag, const T& value) {
  // The key is the tag byte followed by the value's raw bytes, so two values index alike only when
  // their bytes are equal.
  std::string key(1 + sizeof(T), tag);
  std::memcpy(key.data() + 1, &value, sizeof(T));
  return key;
}

[[noreturn]] void RaiseNotFound() { RaiseRuntimeError(kElementNotFound, "Element not found"); }

}  // namespace

std::string Dictionary::IndexKeyOf(const Variant& key) const {
  switch (key.VarType()) {
    case vbEmpty:
      return "E";
    case vbNull:
      return "N";
    case vbString: {
      const std::string& text = key.StringRef();
      return "S" + (compareMode_ == vbTextCompare ? FoldedText(text) : text);
    }
    case vbObject:
      // Objects index by pointer identity, not by their contents.
      return Tagged('O', key.ObjectRef().get());
    case vbError:
      return Tagged('X', key.ErrorCode());
    case vbInteger:
    case vbLong:
    case vbSingle:
    case vbDouble:
    case vbCurrency:
    case vbDate:
    case vbBoolean:
    case vbByte: {
      // Adding 0.0 turns -0 into 0, which compares equal and so must index alike.
      const double number = CDbl(key) + 0.0;
      // All numeric kinds, dates and booleans share the 'D' tag, so an Integer 1 and a Double 1.0
      // are the same key.
      return Tagged('D', number);
    }
    default:
      RaiseRuntimeError(kInvalidProcedureCall, "An array cannot be a key.");
  }
}

void Dictionary::SetCompareMode(VbCompareMethod mode) {
  if (mode != vbBinaryCompare && mode != vbTextCompare) RaiseRuntimeError(kInvalidProcedureCall);
  // The existing index keys were built under the current mode, so switching while entries are
  // present would strand them.
  if (!entries_.empty()) RaiseRuntimeError(kInvalidProcedureCall);
  compareMode_ = mode;
}

void Dictionary::Add(const Variant& key, const Variant& item) {
  std::string indexKey = IndexKeyOf(key);
  if (index_.count(indexKey)) RaiseRuntimeError(kDuplicateKey);
  entries_.push_back(Entry{key, item});
  try {
    index_.emplace(std::move(indexKey), std::prev(entries_.end()));
  } catch (...) {
    // If emplace throws, the pushed entry is dropped so entries_ and index_ stay one-to-one.
    entries_.pop_back();
    throw;
  }
}

Variant Dictionary::Item(const Variant& key) {
  std::string indexKey = IndexKeyOf(key);
  auto found = index_.find(indexKey);
  if (found != index_.end()) return found->second->item;
  // A missing key is added with an Empty item, so reading an absent key grows the dictionary and
  // returns Empty.
  entries_.push_back(Entry{key, Variant()});
  try {
    index_.emplace(std::move(indexKey), std::prev(entries_.end()));
  } catch (...) {
    entries_.pop_back();
    throw;
  }
  return Variant();
}

void Dictionary::SetItem(const Variant& key, const Variant& item) {
  auto found = index_.find(IndexKeyOf(key));
  if (found != index_.end())
    found->second->item = item;
  else
    Add(key, item);
}

bool Dictionary::Exists(const Variant& key) const { return index_.count(IndexKeyOf(key)) != 0; }

const Variant* Dictionary::Find(const Variant& key) const {
  auto found = index_.find(IndexKeyOf(key));
  return found == index_.end() ? nullptr : &found->second->item;
}

VariantArray Dictionary::Keys() const {
  VariantArray keys;
  keys.items.reserve(entries_.size());
  for (const Entry& entry : entries_) keys.items.push_back(entry.key);
  return keys;
}

VariantArray Dictionary::Items() const {
  VariantArray items;
  items.items.reserve(entries_.size());
  for (const Entry& entry : entries_) items.items.push_back(entry.item);
  return items;
}

void Dictionary::Remove(const Variant& key) {
  auto found = index_.find(IndexKeyOf(key));
  if (found == index_.end()) RaiseNotFound();
  // The entry is erased first because its iterator is read from the index node, which erasing the
  // node would destroy.
  entries_.erase(found->second);
  index_.erase(found);
}

void Dictionary::RemoveAll() {
  index_.clear();
  entries_.clear();
}

void Dictionary::SetKey(const Variant& key, const Variant& newKey) {
  auto found = index_.find(IndexKeyOf(key));
  if (found == index_.end()) RaiseNotFound();
  std::string newIndexKey = IndexKeyOf(newKey);
  // Keys that index alike, such as "a" and "A" under text compare, only replace the stored key.
  if (newIndexKey == found->first) {
    found->second->key = newKey;
    return;
  }
  if (index_.count(newIndexKey)) RaiseRuntimeError(kDuplicateKey);
  // Re-keying the index node in place allocates nothing, so nothing can fail half-way.
  auto node = index_.extract(found);
  node.key() = std::move(newIndexKey);
  node.mapped()->key = newKey;
  index_.insert(std::move(node));
}

}  // namespace cvkit
