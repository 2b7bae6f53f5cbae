#pragma once
// The data behind the drop-down lists hosts fill their controls from: an item, a list of
// items keyed by their stored values, and the cache of full lists by list number.
//
//   auto item = std::make_shared<cvUIListItem>();
//   item->SetValue(Variant("12"));
//   item->SetDisplayText("Patrol");
//   item->SetActiveFlag(true);
//   auto list = std::make_shared<cvUIList>();
//   list->AddItem(item);
//   list->Item(Variant(12))->DisplayText();      // "Patrol": items are keyed by their value's text
//   list->AddItem(item);                         // throws Error 457 (duplicate key)
//
//   auto cache = std::make_shared<cvUIListCache>();
//   cache->SetList(9998, list);                  // stored
//   cache->SetList(9998, other);                 // ignored: the first list stays
//   cache->GetList(9998);                        // list
//
// Copies of a list made by Clone share its item objects, so a change to an item's
// StdValueCode shows in every copy and in the cache.

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/dictionary.h"
#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

// One entry of a list.
class cvUIListItem : public virtual Object {
 public:
  cvUIListItem() = default;

  // A second identifier of the entry: the user-facing id of a person, dog or offense, else
  // the display text.
  Variant ID() const { return id_; }

  // The stored value: a number or code, as text.
  Variant Value() const { return value_; }

  // The text the control shows.
  std::string DisplayText() const { return displayText_; }

  // Whether the entry may be chosen for new data.
  bool ActiveFlag() const { return activeFlag_; }

  // The code table's standard value code; "" for other lists.
  std::string StdValueCode() const { return stdValueCode_; }
  void SetStdValueCode(const std::string& sStdValueCode) { stdValueCode_ = sStdValueCode; }

  // For the library's own use.

  void SetID(const Variant& vID) { id_ = vID; }
  void SetValue(const Variant& vValue) { value_ = vValue; }
  void SetDisplayText(const std::string& sDisplayText) { displayText_ = sDisplayText; }
  void SetActiveFlag(bool bActiveFlag) { activeFlag_ = bActiveFlag; }

 private:
  Variant id_;
  Variant value_;
  std::string displayText_;
  bool activeFlag_ = false;
  std::string stdValueCode_;
};

// The items of one list in the order they were added, keyed by "K" + the text of their value.
class cvUIList : public virtual Object {
 public:
  cvUIList() = default;

  // The number of items.
  int32_t Count() const;

  // The items in order, as an array (lower bound 0) of cvUIListItem objects.
  VariantArray Items() const;

  // The item whose value has the text of `vValue`, or nullptr when there is none; the list
  // never changes by being asked. Throws Error 94 when `vValue` is Null.
  std::shared_ptr<cvUIListItem> Item(const Variant& vValue) const;

  // A new list holding the same item objects in the same order.
  std::shared_ptr<cvUIList> Clone() const;

  // For the library's own use.

  // Appends `oItem`. Throws Error 457 when an item with the same value is in the list, Error
  // 424 when `oItem` is null, and Error 94 when its value is Null.
  void AddItem(const std::shared_ptr<cvUIListItem>& oItem);

  // Removes the item with the value of `oItem`. Throws Error 32811 when there is none, Error
  // 424 when `oItem` is null.
  void RemoveItem(const std::shared_ptr<cvUIListItem>& oItem);

 private:
  Dictionary items_;
};

// Full lists by list number (a cvTableNumbers value), built once and handed out as copies.
class cvUIListCache : public virtual Object {
 public:
  cvUIListCache() = default;

  // Forgets the list of `nTableNo`, if one is stored.
  void Invalidate(int16_t nTableNo);

  // The list stored for `nTableNo`, or nullptr.
  std::shared_ptr<cvUIList> GetList(int16_t nTableNo) const;

  // Stores `oList` for `nTableNo` unless a list is stored for it already, which then stays.
  // A null `oList` stores nothing. Returns Empty.
  Variant SetList(int16_t nTableNo, const std::shared_ptr<cvUIList>& oList);

  // Forgets every list.
  void Clear();

 private:
  Dictionary lists_;
};

}  // namespace cvkit
