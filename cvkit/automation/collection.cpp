/*
 * Implements Collection with two structures that are kept in step. `entries_` holds the items in
 * order, each in its own heap-allocated Entry, and `keys_` maps each folded key to its Entry.
 * Because every Entry is owned by a unique_ptr, its address stays the same when the vector grows
 * or shifts, so the raw pointers in `keys_` remain valid. PositionOf turns a number or a key into
 * a 0-based index. Add, Item and Remove all go through it, and every error is raised before
 * anything is changed.
 */
#include "cvkit/automation/collection.h"

#include <algorithm>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/text_functions.h"

namespace cvkit {
namespace {

// Keys compare as text compare does, so they are indexed by their case-folded form.
std::string FoldedKey(const std::string& key) { return LCase(UCase(key)); }

// Only these numeric kinds count as positions. Date and Boolean are included, so True (-1) rounds
// to -1 and raises Error 9. Text, Empty and Null are not positions and fall through to the key
// path.
bool IsPosition(const Variant& value) {
  switch (value.VarType()) {
    case vbInteger:
    case vbLong:
    case vbSingle:
    case vbDouble:
    case vbCurrency:
    case vbDate:
    case vbBoolean:
    case vbByte:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::size_t Collection::PositionOf(const Variant& indexOrKey) const {
  if (IsPosition(indexOrKey)) {
    // Rounded as CLng rounds, but a number beyond the Long range is just a bad position.
    const double position = RoundHalfEven(CDbl(indexOrKey));
    // The range check is done on the double, before any cast. A value such as 1e12 or a negative
    // number therefore raises Error 9 instead of being converted to size_t.
    if (position < 1 || position > static_cast<double>(entries_.size()))
      RaiseRuntimeError(kSubscriptOutOfRange);
    return static_cast<std::size_t>(position) - 1;
  }
  if (!indexOrKey.IsString()) RaiseRuntimeError(kInvalidProcedureCall);
  // Text that is a key is folded in the same way Add folds it, so "GAMMA" finds the key "Gamma".
  auto found = keys_.find(FoldedKey(indexOrKey.StringRef()));
  if (found == keys_.end()) RaiseRuntimeError(kInvalidProcedureCall);
  // The map holds only the Entry pointer, not its index, so finding the index takes a linear
  // search, and its cost grows with Count.
  auto at = std::find_if(entries_.begin(), entries_.end(),
                         [&](const std::unique_ptr<Entry>& e) { return e.get() == found->second; });
  return static_cast<std::size_t>(at - entries_.begin());
}

void Collection::Add(const Variant& item, const Variant& key, const Variant& before,
                     const Variant& after) {
  auto entry = std::make_unique<Entry>();
  entry->item = item;
  if (!key.IsMissing()) {
    // The type check and the duplicate check both run before any insertion, so a failing Add
    // leaves the collection unchanged.
    if (!key.IsString()) RaiseRuntimeError(kTypeMismatch);
    entry->key = FoldedKey(key.StringRef());
    entry->hasKey = true;
    if (keys_.count(entry->key)) RaiseRuntimeError(kDuplicateKey);
  }
  std::size_t at = entries_.size();
  // Both arguments are validated before PositionOf can raise. With both given, the result is Error
  // 5 even when either position is out of range.
  if (!before.IsMissing() && !after.IsMissing()) RaiseRuntimeError(kInvalidProcedureCall);
  if (!before.IsMissing()) at = PositionOf(before);
  // If `after` names the last position, `at` equals size() and the new item is appended.
  if (!after.IsMissing()) at = PositionOf(after) + 1;

  // The pointer is taken before the move, because `entry` is empty once it has been moved.
  Entry* added = entry.get();
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
  if (added->hasKey) {
    // If emplace throws, the item just inserted is erased again, so `entries_` and `keys_` never
    // disagree.
    try {
      keys_.emplace(added->key, added);
    } catch (...) {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
      throw;
    }
  }
}

Variant Collection::Item(const Variant& indexOrKey) const {
  // A key is looked up in the map directly, so reading by key avoids the linear search in
  // PositionOf.
  if (indexOrKey.IsString()) {
    auto found = keys_.find(FoldedKey(indexOrKey.StringRef()));
    if (found == keys_.end()) RaiseRuntimeError(kInvalidProcedureCall);
    return found->second->item;
  }
  // Any other kind of argument, such as Empty or Null, reaches PositionOf and raises Error 5
  // there.
  return entries_[PositionOf(indexOrKey)]->item;
}

void Collection::Remove(const Variant& indexOrKey) {
  const std::size_t at = PositionOf(indexOrKey);
  const Entry& entry = *entries_[at];
  // The key is erased first, while the Entry that holds the key string is still alive. Erasing
  // from the vector destroys that Entry.
  if (entry.hasKey) keys_.erase(entry.key);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
}

// The argument is folded as Add folds keys, so Exists("Alpha") finds the key "alpha".
bool Collection::Exists(const std::string& key) const { return keys_.count(FoldedKey(key)) != 0; }

}  // namespace cvkit
