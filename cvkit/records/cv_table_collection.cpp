/*
 * Keeps an ordered, 1-based list of table records created from a registered class name, together
 * with a current position, an optional primary row, and the records removed since the last save.
 * Rows come in through Add and AddItem, which renumber the key column when ItemKeyName is set, or
 * through FillColumns and FillColumnsFromCollection, which rebuild the whole list through Refill.
 * SetItemClassName must be called before any path that creates rows. RemoveCurrent asks listeners
 * for consent, keeps non-new rows as deleted for the persist form of FillXMLElement, and moves the
 * current position and the primary mark; SaveCompleted then forgets those removals. Failures are
 * logged with the procedure and the step reached.
 */
#include "cvkit/records/cv_table_collection.h"

#include <limits>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/conversions.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

constexpr const char* kClassName = "cvTableCollection";

// Where a failure of `procedure` at `step` is logged; `suffix` follows the description.
LogSite Site(const char* procedure, int step, std::string suffix = "") {
  // The step number tells which stage of the procedure was running when the failure was caught.
  return {kClassName, procedure, step, LogStyle::kSpaceLineColon, "", std::move(suffix)};
}

// The value a primary marker or a candidate stands for: a column counts by its Value, so a
// marker holding a key column follows its row when the row is renumbered.
Variant MarkerValue(const Variant& marker) {
  if (auto column = marker.ObjectAs<cvColumn>()) return column->Value();
  return marker;
}

}  // namespace

cvTableCollection::cvTableCollection()
    : items_(std::make_shared<Collection>()),
      removedItems_(std::make_shared<Collection>()),
      primary_(Variant::Null()) {}

// An empty name turns off key numbering in AddItem, primary tracking in IsPrimary, and the
// ItemRemoved event.
void cvTableCollection::SetItemKeyName(const std::string& value) { itemKeyName_ = Trim(value); }

void cvTableCollection::SetItemClassName(const std::string& value) {
  // A blank name is rejected after trimming, but the accepted value is stored untrimmed.
  if (Trim(value).empty())
    throw Error(cvInvalidClassName, kClassName, MessageText(cvInvalidClassName));
  itemClassName_ = value;
  classNameSet_ = true;
}

// Guards every path that creates rows by name: CreateNewItem and, through it, Refill.
void cvTableCollection::RequireClassName() const {
  if (!classNameSet_) throw Error(cvNoClassNameSet, kClassName, MessageText(cvNoClassNameSet));
}

std::shared_ptr<cvTableObject> cvTableCollection::CreateNewItem() {
  RequireClassName();
  int step = 0;
  try {
    step = 1;
    // Step 1 covers creation by name, and step 2 the check that the object is a cvTableObject;
    // either failure is logged under "Add".
    const ObjectPtr created = CreateObject(itemClassName_);
    step = 2;
    auto record = std::dynamic_pointer_cast<cvTableObject>(created);
    if (!record) RaiseRuntimeError(kTypeMismatch);
    return record;
  } catch (...) {
    LogAndAbort(
        Site("Add", step,
             " (failed while creating a '" + itemClassName_ + "' object for the collection"));
  }
}

std::shared_ptr<cvTableObject> cvTableCollection::Add() { return AddItem(CreateNewItem()); }

// AddItem itself does not require a class name, so a caller can add rows it built itself.
std::shared_ptr<cvTableObject> cvTableCollection::AddItem(
    const std::shared_ptr<cvTableObject>& objItem) {
  int step = 0;
  try {
    step = 1;
    if (!objItem) RaiseObjectVariableNotSet();
    if (!itemKeyName_.empty()) {
      // The new key is the largest non-Null key plus one, and it overwrites any key the item
      // already had: keys 1, 4 and Null give 5, and an empty list or only negative keys give 1.
      double largest = 0;
      for (const Variant& row : *items_) {
        const Variant number = KeyColumn(row.ObjectAs<cvTableObject>())->Value();
        if (!number.IsNull() && CDbl(number) > largest) largest = CDbl(number);
      }
      KeyColumn(objItem)->SetValue(Variant(CInt(Variant(largest + 1))));
    }
    step = 2;
    Append(objItem);
    step = 3;
    // The appended row becomes the current row.
    index_ = static_cast<int16_t>(Count());
    step = 4;
    // The first row added becomes primary. The marker is the key column object, not its value, so
    // it still matches after that row is renumbered.
    if (!itemKeyName_.empty() && Count() == 1) SetAsPrimary(Variant(KeyColumn(objItem)));
    step = 5;
    const int16_t added = index_;
    listeners_.Raise([&](cvTableCollectionListener& l) { l.ItemAdded(added); });
    return objItem;
  } catch (...) {
    LogAndAbort(Site("Add", step,
                     " (failed while adding a '" + itemClassName_ + "' object to the collection"));
  }
}

void cvTableCollection::RemoveAll() {
  while (Count() > 0) RemoveCurrent(false);
}

void cvTableCollection::RemoveCurrent(bool SkipRemovalCheck) {
  // An empty collection makes this a silent no-op, with no listener call and no error.
  if (Count() == 0) return;
  int step = 0;
  std::string message;
  try {
    step = 1;
    if (!SkipRemovalCheck) {
      const int16_t at = index_;
      listeners_.Raise([&](cvTableCollectionListener& l) { l.CanRemoveItem(at, message); });
    }
  } catch (...) {
    LogAndAbort(Site("RemoveCurrent", step));
  }
  // A refusal is the owner's answer, not a failure: raised as it is, unlogged.
  if (!message.empty())
    throw Error(cvWorkflowViolation,
                std::string(kLibrarySource) + "." + kClassName + ".RemoveCurrent", message);
  try {
    step = 2;
    const int16_t removedAt = index_;
    const std::shared_ptr<cvTableObject> row = Row(removedAt);
    step = 3;
    // A new row was never stored, so it is simply dropped; a stored row is flagged deleted and
    // kept so that persisting can send its deletion.
    if (!row->IsNew()) {
      row->SetIsDeleted(true);
      removedItems_->Add(Variant(row));
    }
    step = 4;
    // The primary check must run before removal, because afterwards Row(removedAt) is a different
    // row.
    const bool wasPrimary = IsPrimary(removedAt);
    step = 5;
    items_->Remove(Variant(static_cast<int32_t>(removedAt)));
    step = 6;
    // The current position steps back by one. For example, removing position 2 of 3 leaves 1;
    // removing position 1 of 2 gives 0, which is raised to 1; removing the last row leaves 0.
    index_ = static_cast<int16_t>(index_ - 1);
    if (Count() > 0 && index_ == 0) index_ = 1;
    step = 7;
    // The primary mark passes to the new current row, or becomes Null once the list is empty.
    if (wasPrimary) {
      if (index_ >= 1 && index_ <= Count())
        SetAsPrimary(Variant(KeyColumn(Row(index_))));
      else
        SetAsPrimary(Variant::Null());
    }
    step = 8;
    listeners_.Raise([&](cvTableCollectionListener& l) { l.ItemRemovedEx(removedAt, row); });
    step = 9;
    if (!itemKeyName_.empty()) {
      // Listeners receive the key column object of the removed row, not a copy of its value.
      const Variant key(KeyColumn(row));
      listeners_.Raise([&](cvTableCollectionListener& l) { l.ItemRemoved(key); });
    }
  } catch (...) {
    LogAndAbort(Site("RemoveCurrent", step));
  }
}

bool cvTableCollection::IsDirty() const {
  try {
    // Pending removals make the collection dirty even when every remaining row is clean.
    if (removedItems_->Count() > 0) return true;
    for (const Variant& row : *items_)
      if (row.ObjectAs<cvTableObject>()->IsDirty()) return true;
    return false;
  } catch (...) {
    LogAndAbort(Site("Get IsDirty", 1));
  }
}

void cvTableCollection::SetIsDirty(bool value) {
  try {
    // Only current rows are reset; removed rows stay pending, so IsDirty can still return true
    // after SetIsDirty(false).
    for (const Variant& row : *items_) row.ObjectAs<cvTableObject>()->SetIsDirty(value);
  } catch (...) {
    LogAndAbort(Site("Let IsDirty", 1));
  }
}

std::shared_ptr<cvTableObject> cvTableCollection::Item(const Variant& vItem) const {
  try {
    return items_->Item(vItem).ObjectAs<cvTableObject>();
  } catch (...) {
    // Any lookup failure, whether a bad index or a bad key, is reported as cvTableObjectNotFound
    // without being logged.
    throw Error(cvTableObjectNotFound, kClassName, MessageText(cvTableObjectNotFound));
  }
}

std::shared_ptr<cvTableObject> cvTableCollection::LastRemovedItem() const {
  try {
    const int32_t count = removedItems_->Count();
    if (count == 0) return nullptr;
    // Removals are appended in order, so the last entry is the most recent removal; nullptr means
    // there is none.
    return removedItems_->Item(Variant(count)).ObjectAs<cvTableObject>();
  } catch (...) {
    LogAndAbort(Site("LastRemovedItem", 1));
  }
}

void cvTableCollection::FillXMLElement(const XmlNodePtr& oParentNode,
                                       const std::string& sItemElemName, bool bForPersist) {
  int step = 0;
  try {
    step = 1;
    if (!oParentNode) RaiseObjectVariableNotSet();
    std::vector<std::shared_ptr<cvTableObject>> rows;
    // In the persist form, removed rows are written first, ahead of the current rows; otherwise
    // only current rows are written.
    if (bForPersist)
      for (const Variant& row : *removedItems_) rows.push_back(row.ObjectAs<cvTableObject>());
    for (const Variant& row : *items_) rows.push_back(row.ObjectAs<cvTableObject>());
    step = 2;
    const XmlDocumentPtr document = oParentNode->OwnerDocument();
    for (const auto& row : rows) {
      const XmlNodePtr element = oParentNode->AppendChild(document->CreateElement(sItemElemName));
      row->FillXMLElement(element, bForPersist);
    }
  } catch (...) {
    LogAndAbort(Site("FillXMLElement", step));
  }
}

void cvTableCollection::Clear() {
  // Both collections are replaced rather than emptied. No events are raised and no rows are marked
  // deleted.
  items_ = std::make_shared<Collection>();
  removedItems_ = std::make_shared<Collection>();
  index_ = 0;
  primary_ = Variant::Null();
}

void cvTableCollection::Refill(const char* procedure, const std::vector<RowFiller>& fillers) {
  RequireClassName();
  int step = 0;
  try {
    step = 1;
    // Clearing happens first, so a failure partway through leaves only the rows filled so far. The
    // primary stays Null and no ItemAdded events are raised.
    Clear();
    for (const RowFiller& fill : fillers) {
      step = 2;
      const std::shared_ptr<cvTableObject> row = CreateNewItem();
      step = 3;
      fill(row);
      step = 4;
      Append(row);
    }
    step = 5;
    // With rows present, the first row becomes current; otherwise the position stays at 0 from
    // Clear.
    if (Count() > 0) index_ = 1;
  } catch (...) {
    LogAndAbort(
        Site(procedure, step, ", (failed on a collection of '" + itemClassName_ + "' objects)"));
  }
}

void cvTableCollection::FillColumns(const XmlNodePtr& oParentNode) {
  std::vector<RowFiller> fillers;
  // A null parent still goes through Refill, which clears the collection and still requires a
  // class name.
  if (oParentNode) {
    for (const XmlNodePtr& node : oParentNode->ChildNodes()) {
      // Rows are elements; a comment or stray text between them is no row.
      if (node->NodeType() == NODE_ELEMENT)
        fillers.push_back(
            [node](const std::shared_ptr<cvTableObject>& row) { row->FillColumns(node); });
    }
  }
  Refill("FillColumns", fillers);
}

void cvTableCollection::FillColumnsFromCollection(const std::shared_ptr<Collection>& coll) {
  std::vector<RowFiller> fillers;
  if (coll) {
    for (const Variant& entry : *coll) {
      fillers.push_back([entry](const std::shared_ptr<cvTableObject>& row) {
        const std::shared_ptr<Dictionary> values = entry.ObjectAs<Dictionary>();
        // Each entry must hold a Dictionary; any other entry stops the refill with a type
        // mismatch.
        if (!values) RaiseRuntimeError(kTypeMismatch);
        RequireObject(cvCommon::Global())->FillTableObject(row, values);
      });
    }
  }
  // The procedure name logged here is "FillColumnsFromDictionary", not the method's own name.
  Refill("FillColumnsFromDictionary", fillers);
}

// Returns a snapshot, so later additions and removals do not change the returned vector.
std::vector<std::shared_ptr<cvTableObject>> cvTableCollection::NewEnum() const {
  std::vector<std::shared_ptr<cvTableObject>> rows;
  rows.reserve(static_cast<std::size_t>(Count()));
  for (const Variant& row : *items_) rows.push_back(row.ObjectAs<cvTableObject>());
  return rows;
}

void cvTableCollection::SaveCompleted(const Variant& vPKValue) {
  int step = 0;
  try {
    step = 1;
    while (removedItems_->Count() > 0) removedItems_->Remove(Variant(removedItems_->Count()));
    step = 2;
    for (const Variant& row : *items_) row.ObjectAs<cvTableObject>()->SaveCompleted(vPKValue);
  } catch (...) {
    LogAndAbort(Site("SaveCompleted", step));
  }
}

void cvTableCollection::MoveTo(int16_t nIndex) {
  // Out-of-range positions and the current position are ignored silently, with no IndexChanged
  // event.
  if (nIndex < 1 || nIndex > Count() || nIndex == index_) return;
  index_ = nIndex;
  listeners_.Raise([&](cvTableCollectionListener& l) { l.IndexChanged(nIndex); });
}

bool cvTableCollection::ItemIsPrimary() const {
  try {
    return IsPrimary(index_);
  } catch (...) {
    LogAndAbort(Site("ItemIsPrimary", 1));
  }
}

bool cvTableCollection::IsPrimary(int32_t nIndex) const {
  try {
    // Position 0, which an empty list leaves as current, is never primary.
    if (itemKeyName_.empty() || nIndex < 1 || nIndex > Count() || primary_.IsNull()) return false;
    return VariantEquals(MarkerValue(primary_), KeyColumn(Row(nIndex))->Value());
  } catch (...) {
    LogAndAbort(Site("IsPrimary", 1, ", nIndex = " + std::to_string(nIndex)));
  }
}

void cvTableCollection::SetAsPrimary(const Variant& vSeqNo) {
  try {
    // Null against Null is settled here before values are compared, so clearing an already empty
    // mark raises no event.
    if (primary_.IsNull() && vSeqNo.IsNull()) return;
    if (VariantEquals(MarkerValue(primary_), MarkerValue(vSeqNo))) return;
    // The argument is stored as given, either a column object or a plain value, and MarkerValue
    // unwraps it when compared.
    primary_ = vSeqNo;
    listeners_.Raise([&](cvTableCollectionListener& l) { l.PrimaryStatusChanged(vSeqNo); });
  } catch (...) {
    LogAndAbort(Site("SetAsPrimary", 1));
  }
}

int32_t cvTableCollection::PrimaryIndex() const {
  try {
    // The scan returns the first matching position, so with duplicate keys later matches are never
    // reported; 0 means no primary.
    for (int32_t position = 1; position <= Count(); ++position)
      if (IsPrimary(position)) return position;
    return 0;
  } catch (...) {
    LogAndAbort(Site("PrimaryIndex (getter)", 1));
  }
}

void cvTableCollection::Subscribe(const std::shared_ptr<cvTableCollectionListener>& listener) {
  listeners_.Subscribe(listener);
}

void cvTableCollection::Unsubscribe(const cvTableCollectionListener* listener) {
  listeners_.Unsubscribe(listener);
}

void cvTableCollection::Append(const std::shared_ptr<cvTableObject>& row) {
  // Positions are 16-bit: refuse a row no position could reach, before adding it.
  if (Count() >= std::numeric_limits<int16_t>::max()) RaiseRuntimeError(kOverflow);
  items_->Add(Variant(row));
}

// Positions are 1-based, matching index_ and Count().
std::shared_ptr<cvTableObject> cvTableCollection::Row(int32_t position) const {
  return items_->Item(Variant(position)).ObjectAs<cvTableObject>();
}

std::shared_ptr<cvColumn> cvTableCollection::KeyColumn(
    const std::shared_ptr<cvTableObject>& row) const {
  // A key name that matches no column fails here through RequireObject.
  return RequireObject(row->Column(Variant(itemKeyName_)));
}

// Registers the class under "CVKit.cvTableCollection".
CVKIT_REGISTER_CLASS(cvTableCollection, "CVKit.cvTableCollection");

}  // namespace cvkit
