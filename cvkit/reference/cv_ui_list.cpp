/*
 * cvUIList keeps its items in a Dictionary keyed by "K" plus the text of each item's value.
 * cvUIListCache keeps whole lists in a Dictionary keyed by "K" plus the list number. The helpers
 * here build both kinds of key, so adding, finding and removing always compute the same key. A
 * stored list leaves the cache only through Invalidate or Clear.
 */
#include "cvkit/reference/cv_ui_list.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"

namespace cvkit {
namespace {

// The key is always text, so Variant(12) and Variant("12") both give "K12" and find the same item.
Variant ItemKey(const Variant& value) { return Variant("K" + CStr(value)); }

Variant ListKey(int16_t tableNo) { return Variant("K" + CStr(Variant(tableNo))); }

// AddItem and RemoveItem read the item's value to build the key, so a null item must raise here
// first.
const cvUIListItem& Required(const std::shared_ptr<cvUIListItem>& item) {
  if (!item) RaiseRuntimeError(kObjectRequired);
  return *item;
}

}  // namespace

CVKIT_REGISTER_CLASS(cvUIListItem, "CVKit.cvUIListItem");
CVKIT_REGISTER_CLASS(cvUIList, "CVKit.cvUIList");
CVKIT_REGISTER_CLASS(cvUIListCache, "CVKit.cvUIListCache");

int32_t cvUIList::Count() const { return items_.Count(); }

VariantArray cvUIList::Items() const { return items_.Items(); }

std::shared_ptr<cvUIListItem> cvUIList::Item(const Variant& vValue) const {
  // Find, not Dictionary::Item: reading an absent key would add it.
  const Variant* found = items_.Find(ItemKey(vValue));
  return found ? found->ObjectAs<cvUIListItem>() : nullptr;
}

std::shared_ptr<cvUIList> cvUIList::Clone() const {
  auto copy = std::make_shared<cvUIList>();
  // This copies the item Variants, not the items. Removing from the copy leaves this list whole,
  // while changing an item shows in both lists.
  for (const Dictionary::Entry& entry : items_) copy->items_.Add(entry.key, entry.item);
  return copy;
}

void cvUIList::AddItem(const std::shared_ptr<cvUIListItem>& oItem) {
  items_.Add(ItemKey(Required(oItem).Value()), Variant(oItem));
}

void cvUIList::RemoveItem(const std::shared_ptr<cvUIListItem>& oItem) {
  items_.Remove(ItemKey(Required(oItem).Value()));
}

void cvUIListCache::Invalidate(int16_t nTableNo) {
  const Variant key = ListKey(nTableNo);
  // Checking first means Invalidate on a number with no stored list does nothing instead of
  // raising from Remove.
  if (lists_.Exists(key)) lists_.Remove(key);
}

std::shared_ptr<cvUIList> cvUIListCache::GetList(int16_t nTableNo) const {
  const Variant* found = lists_.Find(ListKey(nTableNo));
  return found ? found->ObjectAs<cvUIList>() : nullptr;
}

Variant cvUIListCache::SetList(int16_t nTableNo, const std::shared_ptr<cvUIList>& oList) {
  // An entry holding no list would block every later list for the number.
  if (!oList) return Variant();
  const Variant key = ListKey(nTableNo);
  // The first list stored wins: a later SetList for the same number leaves the stored list as it
  // is.
  if (!lists_.Exists(key)) lists_.Add(key, Variant(oList));
  return Variant();
}

void cvUIListCache::Clear() { lists_.RemoveAll(); }

}  // namespace cvkit
