#pragma once
// The child rows of a business object: an ordered list of records of one record class (the
// contacts of an agency, say), with a current position, numbering of new rows, a primary
// row, the stored rows removed since the last save, and the record XML of all of them. One
// collection class serves every record class, since rows are created by their registered
// class name. Registered as "CVKit.cvTableCollection".
//
//   auto contacts = std::make_shared<cvTableCollection>();
//   contacts->SetItemClassName("CVKit.cvAgencyContact");
//   contacts->Subscribe(owner);                  // held weakly
//   contacts->FillColumns(contactsElement);      // the stored rows; no events
//   contacts->Add();                             // SeqNo = highest + 1; ItemAdded(Count)
//   contacts->MoveTo(1);                         // IndexChanged(1)
//   contacts->RemoveCurrent();                   // CanRemoveItem first: the owner may refuse
//   contacts->FillXMLElement(element, "Contact", true);  // removed rows first, DBAction 3
//   contacts->SaveCompleted(Variant(agencyNo));  // forgets the removed rows
//
// Positions start at 1; Index() is 0 while there is no current row. The numbering column
// ("SeqNo" unless set) numbers added rows and marks the primary row; an empty ItemKeyName
// switches both off.
//
// The primary marker is the value the primary row's key column must equal. When the
// collection chooses the primary row itself (the first row added, or the row that becomes
// current when the primary row is removed) it keeps that row's key column, so the marker
// follows the row when its number changes; a host may give SetAsPrimary a plain value.
//
// Failures: ItemClassName, CreateNewItem and the fills refuse a missing class name with
// cvInvalidClassName or cvNoClassNameSet, Item a missing position with
// cvTableObjectNotFound, and a refused removal raises cvWorkflowViolation; none of these is
// logged. Any other failure is logged once (source "cvKit: cvTableCollection") and raised as
// cvAbort. A collection owns its rows and belongs to the thread that created it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/events.h"
#include "cvkit/automation/variant.h"
#include "cvkit/records/cv_table_object.h"
#include "cvkit/xml/xml_node.h"

namespace cvkit {

// The observer of a cvTableCollection (usually its owner). Every member does nothing by
// default. Events are raised synchronously, before the operation that raises them returns;
// an observer that throws ends the operation with its error, logged and raised as cvAbort
// (IndexChanged's error reaches MoveTo's caller unchanged).
class cvTableCollectionListener {
 public:
  virtual ~cvTableCollectionListener() = default;

  // A row was added at position `nIndex`, which is now current.
  virtual void ItemAdded(int16_t nIndex) { (void)nIndex; }

  // The current row, at `nIndex`, is about to be removed. Setting `ErrorMessage` to a
  // non-empty text refuses the removal; it holds what earlier observers left.
  virtual void CanRemoveItem(int16_t nIndex, std::string& ErrorMessage) {
    (void)nIndex;
    (void)ErrorMessage;
  }

  // `objItem` was removed from position `nRemovedIndex`.
  virtual void ItemRemovedEx(int16_t nRemovedIndex, const std::shared_ptr<cvTableObject>& objItem) {
    (void)nRemovedIndex;
    (void)objItem;
  }

  // A row was removed; `vKeyValue` holds its key column (the column object itself). Not
  // raised while ItemKeyName is empty.
  virtual void ItemRemoved(const Variant& vKeyValue) { (void)vKeyValue; }

  // MoveTo made `nIndex` current.
  virtual void IndexChanged(int16_t nIndex) { (void)nIndex; }

  // The primary marker changed to `vPrimarySeqNo`: what was stored, a key column (object)
  // when the collection chose the row, else the host's value (Null for none).
  virtual void PrimaryStatusChanged(const Variant& vPrimarySeqNo) { (void)vPrimarySeqNo; }
};

class cvTableCollection : public virtual Object {
 public:
  cvTableCollection();

  // The numbering column of the rows; "SeqNo" unless set. The setter removes leading and
  // trailing blanks; an empty name switches numbering and the primary row off.
  void SetItemKeyName(const std::string& value);
  std::string ItemKeyName() const { return itemKeyName_; }

  // A new record of the item class, not added. Throws cvNoClassNameSet (not logged) while
  // no class name is set; a name the class registry does not know (Error 429) or a class
  // that is no record (Error 13) is logged and raised as cvAbort.
  std::shared_ptr<cvTableObject> CreateNewItem();

  // CreateNewItem, then AddItem with it; returns the new record.
  std::shared_ptr<cvTableObject> Add();

  // Appends `objItem` and makes it current. With a key name, its key column is numbered
  // highest present + 1 (as a 16-bit integer; a gap left by a removal is reused only when
  // it was the highest), and the first row becomes primary (PrimaryStatusChanged). Then
  // raises ItemAdded. Returns `objItem`.
  std::shared_ptr<cvTableObject> AddItem(const std::shared_ptr<cvTableObject>& objItem);

  // RemoveCurrent() until the collection is empty; stops with the first refusal.
  void RemoveAll();

  // Removes the current row; nothing happens when the collection is empty. Unless
  // `SkipRemovalCheck`, raises CanRemoveItem first, and a refusal raises cvWorkflowViolation
  // (source "CVKit.cvTableCollection.RemoveCurrent", the observer's text as description)
  // with nothing removed. A stored row is marked deleted and kept in RemovedItems; a new row
  // is dropped. The row before it becomes current (the new first row when the first was
  // removed); a removed primary row passes the marker to it (Null when none is left). Then
  // raises ItemRemovedEx and, with a key name, ItemRemoved.
  void RemoveCurrent(bool SkipRemovalCheck = false);

  // The number of rows.
  int32_t Count() const { return items_->Count(); }

  // True when a stored row was removed since the last save, or as soon as a row is dirty.
  bool IsDirty() const;
  // Sets IsDirty of every row.
  void SetIsDirty(bool value);

  // The row at the 1-based position `vItem`. Throws cvTableObjectNotFound (source
  // "cvTableCollection", not logged) for a position that does not exist or any other
  // failure of the lookup.
  std::shared_ptr<cvTableObject> Item(const Variant& vItem) const;

  // The stored row removed most recently, or nullptr.
  std::shared_ptr<cvTableObject> LastRemovedItem() const;

  // The stored rows removed since the last save, in removal order: the list itself.
  std::shared_ptr<Collection> RemovedItems() const { return removedItems_; }

  // Appends one element named `sItemElemName` per row to `oParentNode`, each filled by the
  // row's FillXMLElement. In persist form the removed rows come first (with DBAction 3).
  void FillXMLElement(const XmlNodePtr& oParentNode, const std::string& sItemElemName,
                      bool bForPersist = false);

  // Replaces the rows with one record per child element of `oParentNode` (none for a null
  // node) and makes the first current; forgets the removed rows and the primary marker.
  // Raises no events and numbers nothing. Throws cvNoClassNameSet without a class name; a
  // failure part way keeps the rows read before it.
  void FillColumns(const XmlNodePtr& oParentNode);

  // As FillColumns, with one record per dictionary of `coll`, filled by
  // cvCommon::FillTableObject. A null `coll` leaves the collection empty; an item that is no
  // dictionary fails the fill with Error 13 (logged, raised as cvAbort).
  void FillColumnsFromCollection(const std::shared_ptr<Collection>& coll);

  // The registered class name rows are created under. The setter refuses an empty or blank
  // name with cvInvalidClassName (not logged) and stores any other name as given, blanks
  // included.
  std::string ItemClassName() const { return itemClassName_; }
  void SetItemClassName(const std::string& value);

  // The rows in order (a snapshot): what a host's For Each walks.
  std::vector<std::shared_ptr<cvTableObject>> NewEnum() const;

  // Forgets the removed rows, then calls SaveCompleted(`vPKValue`) on every row, in order.
  void SaveCompleted(const Variant& vPKValue);

  // The current position; 0 when there is no current row.
  int16_t Index() const { return index_; }

  // Makes `nIndex` current and raises IndexChanged, when it is a position other than the
  // current one; otherwise nothing happens.
  void MoveTo(int16_t nIndex);

  // Whether the current row is the primary row.
  bool ItemIsPrimary() const;

  // Sets the primary marker to `vSeqNo` (a value, or a key column whose Value counts) and
  // raises PrimaryStatusChanged with it, unless it equals the marker already (both Null,
  // or equal values; Null never equals a value).
  void SetAsPrimary(const Variant& vSeqNo);

  // The position of the first primary row; 0 when there is none.
  int32_t PrimaryIndex() const;

  // Adds `listener` after the others; held weakly, so an owner listening to the collection
  // it owns makes no cycle. Subscribing twice changes nothing.
  void Subscribe(const std::shared_ptr<cvTableCollectionListener>& listener);
  // Removes `listener`; nothing happens when it is not subscribed.
  void Unsubscribe(const cvTableCollectionListener* listener);

 private:
  // Appends `row`; Error 6 (overflow) when 32767 rows are there already.
  void Append(const std::shared_ptr<cvTableObject>& row);
  // The row at `position` (1-based, in range).
  std::shared_ptr<cvTableObject> Row(int32_t position) const;
  // The key column of `row`.
  std::shared_ptr<cvColumn> KeyColumn(const std::shared_ptr<cvTableObject>& row) const;
  // Whether the row at `nIndex` is the primary row.
  bool IsPrimary(int32_t nIndex) const;
  // Throws cvNoClassNameSet while no class name is set.
  void RequireClassName() const;
  // Starts the fills afresh: no rows, no removed rows, no current row, no marker.
  void Clear();
  // Fills one new row.
  using RowFiller = std::function<void(const std::shared_ptr<cvTableObject>&)>;
  // Starts afresh, then appends one new row per filler; `procedure` names the fill in a log
  // entry.
  void Refill(const char* procedure, const std::vector<RowFiller>& fillers);

  std::shared_ptr<Collection> items_;
  std::shared_ptr<Collection> removedItems_;
  std::string itemClassName_;
  bool classNameSet_ = false;
  std::string itemKeyName_ = "SeqNo";
  int16_t index_ = 0;
  Variant primary_;
  EventSource<cvTableCollectionListener> listeners_;
};

}  // namespace cvkit
