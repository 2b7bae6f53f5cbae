/*
 * Tests cvTableCollection with contact rows, through its public members only. Each test checks the
 * collection's state and the events that a RecordingOwner writes down. The fixture sets the item
 * class name and subscribes the owner before each test. Tests call Take() to read and clear the
 * events, so each assertion sees only the events of the step under test. Failures are checked two
 * ways: through the thrown Error's number, source and description, and through LibraryTest's
 * errorLog, which holds logged failures (raised as cvAbort) but not refusals such as
 * cvWorkflowViolation or cvNoClassNameSet.
 */
#include "cvkit/records/cv_table_collection.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/conversions.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/testing/test_helpers.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

using Strings = std::vector<std::string>;
using RowPtr = std::shared_ptr<cvTableObject>;

// The registered class name that every fixture collection creates its rows under; it also appears
// in the expected log texts.
constexpr const char* kContact = "CVKit.cvAgencyContact";

// A value as the event log shows it: a column as "col=" + its value.
std::string Shown(const Variant& value) {
  // A column is shown as "col=" plus its value, applied recursively. A marker that holds the key
  // column itself therefore reads "col=1", while a plain value reads "1", so tests can tell which
  // kind the collection stored.
  if (auto column = value.ObjectAs<cvColumn>()) return "col=" + Shown(column->Value());
  if (value.IsNull()) return "Null";
  return CStr(value);
}

// Writes down every event, and refuses removals while `refusal` is set.
class RecordingOwner : public cvTableCollectionListener {
 public:
  void ItemAdded(int16_t nIndex) override { Note("ItemAdded(" + std::to_string(nIndex) + ")"); }
  // questions counts every CanRemoveItem call. A call whose 0-based count is at least refuseFrom
  // gets the refusal text. While refusal is empty this writes an empty text, which refuses
  // nothing.
  void CanRemoveItem(int16_t nIndex, std::string& ErrorMessage) override {
    Note("CanRemoveItem(" + std::to_string(nIndex) + ")");
    if (questions++ >= refuseFrom) ErrorMessage = refusal;
  }
  // Reads the column named "SeqNo" directly, not ItemKeyName, so it still shows a value (Null for
  // an unnumbered row) after the key name is emptied.
  void ItemRemovedEx(int16_t nRemovedIndex, const RowPtr& objItem) override {
    Note("ItemRemovedEx(" + std::to_string(nRemovedIndex) + ", " +
         Shown(objItem->Column(Variant("SeqNo"))->Value()) + ")");
  }
  // vKeyValue is the removed row's key column object, so it is shown with the "col=" prefix.
  void ItemRemoved(const Variant& vKeyValue) override {
    Note("ItemRemoved(" + Shown(vKeyValue) + ")");
  }
  void IndexChanged(int16_t nIndex) override {
    Note("IndexChanged(" + std::to_string(nIndex) + ")");
  }
  void PrimaryStatusChanged(const Variant& vPrimarySeqNo) override {
    Note("PrimaryStatusChanged(" + Shown(vPrimarySeqNo) + ")");
    // The raw Variant is kept so a test can compare the stored column with a row's column by
    // identity.
    lastPrimary = vPrimarySeqNo;
  }

  // Returns the events so far and forgets them.
  Strings Take() {
    Strings taken;
    // Swapping hands over the events and leaves the list empty in one step.
    taken.swap(events);
    return taken;
  }

  std::string refusal;
  // With the default 0, every question is refused as soon as refusal is non-empty.
  int refuseFrom = 0;  // the first question (0-based) that is refused
  // Take does not reset this count; a test that wants to count again sets it to 0 itself.
  int questions = 0;
  Variant lastPrimary;

 private:
  void Note(std::string event) { events.push_back(std::move(event)); }
  Strings events;
};

// Returns the document element, the <Contacts> wrapper whose child elements become rows.
XmlNodePtr Parse(const std::string& xml) { return XmlDocument::FromText(xml)->DocumentElement(); }

// A stored contact row of agency 1.
std::string StoredContact(int seqNo, const std::string& lastName) {
  // Builds one stored row of agency 1. seqNo is written as decimal text, which the collection must
  // read back as a number when it numbers new rows.
  return "<Contact><AgencyNo>1</AgencyNo><SeqNo>" + std::to_string(seqNo) + "</SeqNo><LastName>" +
         lastName + "</LastName><LastUpdated>2024-04-01T08:00:00.000</LastUpdated></Contact>";
}

// CLng turns the numbering column's 16-bit Integer into a 32-bit value, so numbers compare with
// int32_t expectations.
int32_t SeqNoOf(const RowPtr& row) { return CLng(row->Column(Variant("SeqNo"))->Value()); }

class TableCollectionTest : public LibraryTest {
 protected:
  // The collection holds its listeners weakly, so the owner stays alive only through the fixture's
  // member below.
  TableCollectionTest() {
    contacts->SetItemClassName(kContact);
    contacts->Subscribe(owner);
  }

  // The SeqNo of every row, in order.
  std::vector<int32_t> SeqNos() const {
    std::vector<int32_t> numbers;
    // NewEnum returns a snapshot, so walking it does not move the current position.
    for (const RowPtr& row : contacts->NewEnum()) numbers.push_back(SeqNoOf(row));
    return numbers;
  }

  // Adds `count` rows and forgets their events.
  void AddRows(int count) {
    for (int i = 0; i < count; ++i) contacts->Add();
    // Discards the PrimaryStatusChanged and ItemAdded events of the setup, so the next assertions
    // see only their own step.
    owner->Take();
  }

  std::shared_ptr<cvTableCollection> contacts = std::make_shared<cvTableCollection>();
  std::shared_ptr<RecordingOwner> owner = std::make_shared<RecordingOwner>();
};

TEST_F(TableCollectionTest, AFreshCollectionIsEmpty) {
  // Built without the fixture, so no class name is set and no listener is subscribed.
  auto fresh = std::make_shared<cvTableCollection>();
  EXPECT_EQ(fresh->ItemKeyName(), "SeqNo");
  EXPECT_EQ(fresh->ItemClassName(), "");
  EXPECT_EQ(fresh->Count(), 0);
  EXPECT_EQ(fresh->Index(), 0);
  EXPECT_EQ(fresh->PrimaryIndex(), 0);
  EXPECT_FALSE(fresh->ItemIsPrimary());
  EXPECT_FALSE(fresh->IsDirty());
  EXPECT_EQ(fresh->LastRemovedItem(), nullptr);
  // Removing from an empty collection must do nothing and raise nothing.
  fresh->RemoveCurrent();
  fresh->RemoveAll();
  EXPECT_EQ(fresh->RemovedItems()->Count(), 0);
  // Creating by the registered name must give a cvTableCollection.
  EXPECT_EQ(std::dynamic_pointer_cast<cvTableCollection>(CreateObject("CVKit.cvTableCollection"))
                ->TypeName(),
            "cvTableCollection");
}

TEST_F(TableCollectionTest, AddNumbersRowsAndMakesTheFirstPrimary) {
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(contacts->Add()->IsNew());
  EXPECT_EQ(SeqNos(), (std::vector<int32_t>{1, 2, 3}));
  // Numbering writes a 16-bit Integer (vbInteger), not the Long that SeqNoOf turns it into.
  EXPECT_EQ(contacts->Item(Variant(2))->Column(Variant("SeqNo"))->Value().VarType(), vbInteger);
  EXPECT_EQ(contacts->Index(), 3);
  EXPECT_EQ(contacts->PrimaryIndex(), 1);
  // The last row added (position 3) is current, but the primary row is position 1.
  EXPECT_FALSE(contacts->ItemIsPrimary());
  // PrimaryStatusChanged comes before ItemAdded(1), because AddItem marks the first row primary
  // before it raises ItemAdded.
  EXPECT_EQ(owner->Take(), (Strings{"PrimaryStatusChanged(col=1)", "ItemAdded(1)", "ItemAdded(2)",
                                    "ItemAdded(3)"}));
  // What the collection stored is the first row's key column itself.
  EXPECT_EQ(owner->lastPrimary.ObjectAs<cvColumn>(),
            contacts->Item(Variant(1))->Column(Variant("SeqNo")));
  EXPECT_TRUE(contacts->IsDirty());  // new rows are dirty
}

TEST_F(TableCollectionTest, NewRowsFollowTheHighestNumberAndReuseOnlyATopGap) {
  struct Case {
    int16_t removed;
    std::vector<int32_t> after;
  };
  // Removing row 3 leaves a highest of 2, so the new row takes 3 again. Removing 2 or 1 leaves a
  // highest of 3, so the new row takes 4 and the gap stays.
  for (const Case& c : {Case{3, {1, 2, 3}}, Case{2, {1, 3, 4}}, Case{1, {2, 3, 4}}}) {
    SCOPED_TRACE(c.removed);
    // RemoveAll drops the new rows, and FillColumns(nullptr) also forgets the marker and removed
    // rows, so each case starts empty.
    contacts->RemoveAll();
    contacts->FillColumns(nullptr);
    AddRows(3);
    contacts->MoveTo(c.removed);
    contacts->RemoveCurrent();
    contacts->Add();
    EXPECT_EQ(SeqNos(), c.after);
  }
  // Stored rows count too, whatever their order and whatever text their number came as.
  contacts->FillColumns(
      Parse("<Contacts>" + StoredContact(5, "Ames") + StoredContact(2, "Bell") + "</Contacts>"));
  // The stored numbers are 5, then 2. The new number is the highest plus one (6), not the last
  // row's number plus one.
  EXPECT_EQ(SeqNoOf(contacts->Add()), 6);
}

TEST_F(TableCollectionTest, ANumberBeyondSixteenBitsFailsTheAdd) {
  // 32767 is the largest 16-bit value, so the next number cannot be stored.
  contacts->FillColumns(Parse("<Contacts>" + StoredContact(32767, "Ames") + "</Contacts>"));
  // The row is created beforehand, so the failure can only come from AddItem's numbering.
  const RowPtr extra = contacts->CreateNewItem();
  EXPECT_EQ(ErrorNumberOf([&] { contacts->AddItem(extra); }), cvAbort);
  // The row that failed to number is not appended.
  EXPECT_EQ(contacts->Count(), 1);
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  EXPECT_EQ(errorLog->Entries()[0].number, kOverflow);
  // The entry names "Add" as its procedure although AddItem was called.
  EXPECT_EQ(errorLog->Entries()[0].procedure, "Add");
  EXPECT_EQ(errorLog->Entries()[0].detail,
            " Line: 1 >> Overflow (failed while adding a 'CVKit.cvAgencyContact' object to the "
            "collection");
}

TEST_F(TableCollectionTest, RemovingMakesThePreviousRowCurrent) {
  struct Case {
    int rows;
    int16_t removed;
    int16_t index;
    std::vector<int32_t> left;
  };
  // Each case is rows, position removed, expected current position and remaining numbers. Removing
  // position 1 of 3 leaves the new first row current (1); removing the only row leaves 0.
  for (const Case& c :
       {Case{3, 2, 1, {1, 3}}, Case{3, 1, 1, {2, 3}}, Case{3, 3, 2, {1, 2}}, Case{1, 1, 0, {}}}) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, removing " << c.removed);
    // A fresh, unsubscribed collection per case, so earlier cases leave no rows or marker behind.
    auto rows = std::make_shared<cvTableCollection>();
    rows->SetItemClassName(kContact);
    for (int i = 0; i < c.rows; ++i) rows->Add();
    rows->MoveTo(c.removed);
    rows->RemoveCurrent();
    EXPECT_EQ(rows->Index(), c.index);
    std::vector<int32_t> left;
    for (const RowPtr& row : rows->NewEnum()) left.push_back(SeqNoOf(row));
    EXPECT_EQ(left, c.left);
    // Every row here came from Add and is new, so none is kept in RemovedItems.
    EXPECT_EQ(rows->RemovedItems()->Count(), 0);  // new rows vanish
  }
}

TEST_F(TableCollectionTest, RemovingThePrimaryRowPassesTheMarkerOn) {
  AddRows(3);
  contacts->MoveTo(1);
  // Drops the IndexChanged event raised by MoveTo.
  owner->Take();
  contacts->RemoveCurrent();
  // The former second row is current and primary now; events in their documented order.
  EXPECT_EQ(owner->Take(), (Strings{"CanRemoveItem(1)", "PrimaryStatusChanged(col=2)",
                                    "ItemRemovedEx(1, 1)", "ItemRemoved(col=1)"}));
  // The former row 2 (SeqNo 2) now sits at position 1 and holds the marker.
  EXPECT_EQ(contacts->PrimaryIndex(), 1);
  EXPECT_TRUE(contacts->ItemIsPrimary());

  // Removing a row that is not primary leaves the marker alone.
  contacts->MoveTo(2);
  owner->Take();
  // The rows are now SeqNo 2 and 3, and position 2 holds SeqNo 3. The marker is SeqNo 2's column,
  // so no PrimaryStatusChanged is raised.
  contacts->RemoveCurrent();
  EXPECT_EQ(owner->Take(),
            (Strings{"CanRemoveItem(2)", "ItemRemovedEx(2, 3)", "ItemRemoved(col=3)"}));

  // The last row takes the marker with it.
  contacts->RemoveCurrent();
  EXPECT_EQ(owner->Take(), (Strings{"CanRemoveItem(1)", "PrimaryStatusChanged(Null)",
                                    "ItemRemovedEx(1, 2)", "ItemRemoved(col=2)"}));
  EXPECT_EQ(contacts->PrimaryIndex(), 0);
  EXPECT_EQ(contacts->Index(), 0);
}

TEST_F(TableCollectionTest, TheMarkerFollowsItsRowWhenRenumbered) {
  AddRows(3);
  const RowPtr first = contacts->Item(Variant(1));
  // The marker is this row's own column, so it still matches after the value changes from 1 to 7.
  first->Column(Variant("SeqNo"))->SetValue(Variant(int16_t{7}));
  EXPECT_EQ(contacts->PrimaryIndex(), 1);
  contacts->MoveTo(1);
  EXPECT_TRUE(contacts->ItemIsPrimary());
  // Setting the same row again, or its number as a plain value of another type, changes
  // nothing.
  contacts->SetAsPrimary(Variant(first->Column(Variant("SeqNo"))));
  contacts->SetAsPrimary(Variant(int32_t{7}));
  EXPECT_EQ(owner->Take(), Strings{"IndexChanged(1)"});

  // A host's plain value is kept as it is: it no longer follows a renumbered row.
  contacts->SetAsPrimary(Variant(int16_t{2}));
  EXPECT_EQ(contacts->PrimaryIndex(), 2);
  contacts->Item(Variant(2))->Column(Variant("SeqNo"))->SetValue(Variant(int16_t{9}));
  EXPECT_EQ(contacts->PrimaryIndex(), 0);
  EXPECT_FALSE(contacts->ItemIsPrimary());

  contacts->SetAsPrimary(Variant::Null());
  // Null equals a Null marker, so the second call raises nothing.
  contacts->SetAsPrimary(Variant::Null());
  EXPECT_EQ(owner->Take(), (Strings{"PrimaryStatusChanged(2)", "PrimaryStatusChanged(Null)"}));
}

TEST_F(TableCollectionTest, AnEmptyKeyNameSwitchesNumberingAndThePrimaryRowOff) {
  // Blanks alone trim to an empty name, which switches numbering and the primary row off.
  contacts->SetItemKeyName("  ");
  EXPECT_EQ(contacts->ItemKeyName(), "");
  const RowPtr row = contacts->CreateNewItem();
  row->Column(Variant("SeqNo"))->SetValue(Variant(int16_t{40}));
  // AddItem keeps the 40 the caller set, and Add's row gets no number, so its SeqNo stays Null.
  contacts->AddItem(row);
  contacts->Add();
  EXPECT_EQ(contacts->Item(Variant(1))->Column(Variant("SeqNo"))->Value(), Variant(int16_t{40}));
  EXPECT_TRUE(contacts->Item(Variant(2))->Column(Variant("SeqNo"))->Value().IsNull());
  EXPECT_EQ(contacts->PrimaryIndex(), 0);
  // With no key column to compare, PrimaryIndex stays 0 whatever value is given.
  contacts->SetAsPrimary(Variant(int16_t{40}));
  EXPECT_EQ(contacts->PrimaryIndex(), 0);
  owner->Take();
  contacts->RemoveCurrent();
  // No ItemRemoved is raised without a key name. The removed row is position 2, the unnumbered
  // one.
  EXPECT_EQ(owner->Take(), (Strings{"CanRemoveItem(2)", "ItemRemovedEx(2, Null)"}));

  contacts->SetItemKeyName(" SeqNo  ");
  EXPECT_EQ(contacts->ItemKeyName(), "SeqNo");
}

TEST_F(TableCollectionTest, AnOwnerCanRefuseARemoval) {
  AddRows(3);
  // With refuseFrom 0, every question is refused from now on.
  owner->refusal = "Contact is in use";
  try {
    contacts->RemoveCurrent();
    ADD_FAILURE() << "removed";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvWorkflowViolation);
    EXPECT_EQ(e.Source(), "CVKit.cvTableCollection.RemoveCurrent");
    EXPECT_EQ(e.Description(), "Contact is in use");
  }
  EXPECT_EQ(contacts->Count(), 3);
  // Nothing was removed, so the last row (position 3) is still current.
  EXPECT_EQ(contacts->Index(), 3);
  EXPECT_EQ(owner->Take(), Strings{"CanRemoveItem(3)"});
  // A refusal is raised, not logged.
  EXPECT_TRUE(errorLog->Entries().empty());

  // Skipping the question removes without asking.
  contacts->RemoveCurrent(true);
  EXPECT_EQ(contacts->Count(), 2);
  EXPECT_EQ(owner->Take(), (Strings{"ItemRemovedEx(3, 3)", "ItemRemoved(col=3)"}));

  // RemoveAll asks for every row and stops at the first refusal.
  owner->questions = 0;
  // The first question (row 2) passes; the second (row 1) is refused, so one row stays.
  owner->refuseFrom = 1;
  // RemoveAll passes on the refusal's cvWorkflowViolation unchanged.
  EXPECT_EQ(ErrorNumberOf([&] { contacts->RemoveAll(); }), cvWorkflowViolation);
  EXPECT_EQ(contacts->Count(), 1);
  owner->refusal.clear();
  contacts->RemoveAll();
  EXPECT_EQ(contacts->Count(), 0);
}

TEST_F(TableCollectionTest, StoredRowsAreRemovedForDeletionAndWrittenFirst) {
  // Stored rows are read as they are: the first becomes current, none is dirty, and no marker is
  // set.
  contacts->FillColumns(Parse("<Contacts>" + StoredContact(1, "Ames") + StoredContact(2, "Bell") +
                              StoredContact(3, "Cole") + "</Contacts>"));
  EXPECT_EQ(contacts->Index(), 1);
  EXPECT_FALSE(contacts->IsDirty());
  EXPECT_TRUE(owner->Take().empty());  // the fill raises nothing
  EXPECT_EQ(contacts->PrimaryIndex(), 0);

  contacts->Add();  // SeqNo 4, new
  contacts->MoveTo(2);
  contacts->RemoveCurrent();  // Bell, stored
  contacts->MoveTo(3);
  contacts->RemoveCurrent();  // the new row: gone without trace
  const std::shared_ptr<Collection> removed = contacts->RemovedItems();
  ASSERT_EQ(removed->Count(), 1);
  const RowPtr bell = contacts->LastRemovedItem();
  EXPECT_EQ(removed->Item(Variant(1)).ObjectAs<cvTableObject>(), bell);
  EXPECT_EQ(CStr(bell->Column(Variant("LastName"))->Value()), "Bell");
  EXPECT_TRUE(bell->IsDeleted());
  EXPECT_TRUE(contacts->IsDirty());

  contacts->Item(Variant(2))->Column(Variant("LastName"))->SetValue(Variant("Cole-Hart"));
  contacts->Add();  // SeqNo 4 again: the highest left is 3

  auto document = std::make_shared<XmlDocument>();
  const XmlNodePtr persisted = document->AppendChild(document->CreateElement("Contacts"));
  // Persist form writes the removed row first with DBAction 3. The other values come from each
  // row's own FillXMLElement: the unchanged stored row 0, the edited row 2, the new row 1 with an
  // empty LastName.
  contacts->FillXMLElement(persisted, "Contact", true);
  Strings written;
  for (const XmlNodePtr& row : persisted->ChildNodes())
    written.push_back(row->NodeName() + " " + row->SelectSingleNode("LastName")->Text() + " " +
                      CStr(row->GetAttribute("DBAction")));
  EXPECT_EQ(written,
            (Strings{"Contact Bell 3", "Contact Ames 0", "Contact Cole-Hart 2", "Contact  1"}));

  // The display form has the rows alone.
  const XmlNodePtr shown = document->CreateElement("Contacts");
  // Display form (bForPersist false) writes only the three present rows, with no DBAction
  // attribute.
  contacts->FillXMLElement(shown, "Row");
  EXPECT_EQ(shown->ChildNodes()->Length(), 3);
  EXPECT_TRUE(shown->FirstChild()->GetAttribute("DBAction").IsNull());

  // After the save: no removed rows (the same list, emptied), every row clean and keyed.
  contacts->SaveCompleted(Variant(int16_t{1}));
  EXPECT_EQ(removed->Count(), 0);
  // The list is emptied, not replaced, so a reference taken earlier sees the save.
  EXPECT_EQ(contacts->RemovedItems(), removed);
  EXPECT_EQ(contacts->LastRemovedItem(), nullptr);
  EXPECT_FALSE(contacts->IsDirty());
  // After SaveCompleted even the row added last is no longer new.
  EXPECT_FALSE(contacts->Item(Variant(3))->IsNew());

  // SetIsDirty reaches each row.
  contacts->SetIsDirty(true);
  EXPECT_TRUE(contacts->Item(Variant(1))->IsDirty());
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(TableCollectionTest, FillsStartAfreshAndRaiseNothing) {
  AddRows(2);
  // The comment and the blank text between the rows make no row; only the two elements do.
  contacts->FillColumns(Parse("<Contacts>" + StoredContact(1, "Ames") + "<!-- no row --> " +
                              StoredContact(2, "Bell") + "</Contacts>"));
  EXPECT_EQ(contacts->Count(), 2);
  EXPECT_EQ(contacts->Index(), 1);
  // The fill drops the marker that the two added rows had set.
  EXPECT_EQ(contacts->PrimaryIndex(), 0);
  EXPECT_TRUE(owner->Take().empty());
  // Removes a stored row, so RemovedItems holds one row until the next fill.
  contacts->RemoveCurrent(true);
  owner->Take();
  contacts->FillColumns(nullptr);
  EXPECT_EQ(contacts->Count(), 0);
  EXPECT_EQ(contacts->Index(), 0);
  EXPECT_EQ(contacts->RemovedItems()->Count(), 0);

  auto rows = std::make_shared<Collection>();
  for (const char* name : {"Ames", "Bell"}) {
    // Each dictionary maps column names to values for cvCommon::FillTableObject.
    auto values = std::make_shared<Dictionary>();
    values->Add(Variant("LastName"), Variant(name));
    values->Add(Variant("AgencyNo"), Variant(int16_t{1}));
    rows->Add(Variant(values));
  }
  contacts->FillColumnsFromCollection(rows);
  ASSERT_EQ(contacts->Count(), 2);
  EXPECT_EQ(CStr(contacts->Item(Variant(2))->Column(Variant("LastName"))->Value()), "Bell");
  // Rows filled from dictionaries are not dirty.
  EXPECT_FALSE(contacts->IsDirty());
  EXPECT_EQ(contacts->Index(), 1);
  contacts->FillColumnsFromCollection(nullptr);
  EXPECT_EQ(contacts->Count(), 0);
  EXPECT_TRUE(owner->Take().empty());
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(TableCollectionTest, AFailedFillKeepsTheRowsReadAndSaysWhichCollection) {
  auto rows = std::make_shared<Collection>();
  // An empty dictionary still makes a row; the string that follows is no dictionary and fails the
  // fill.
  rows->Add(Variant(std::make_shared<Dictionary>()));
  rows->Add(Variant("not a dictionary"));
  EXPECT_EQ(ErrorNumberOf([&] { contacts->FillColumnsFromCollection(rows); }), cvAbort);
  // The row read before the failure is kept.
  EXPECT_EQ(contacts->Count(), 1);
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  EXPECT_EQ(errorLog->Entries()[0].source, "cvKit: cvTableCollection");
  // The entry's procedure is "FillColumnsFromDictionary", not the name of the method called.
  EXPECT_EQ(errorLog->Entries()[0].procedure, "FillColumnsFromDictionary");
  EXPECT_EQ(errorLog->Entries()[0].detail,
            " Line: 3 >> Type mismatch, (failed on a collection of 'CVKit.cvAgencyContact' "
            "objects)");
}

TEST_F(TableCollectionTest, MoveToIgnoresPositionsThatChangeNothing) {
  AddRows(3);
  // 0, -1 and 4 are not positions among 3 rows, and 3 is already current, so none raises
  // IndexChanged.
  for (int16_t position : {0, 4, 3, -1}) contacts->MoveTo(position);
  EXPECT_TRUE(owner->Take().empty());
  contacts->MoveTo(1);
  EXPECT_EQ(contacts->Index(), 1);
  EXPECT_EQ(owner->Take(), Strings{"IndexChanged(1)"});
}

TEST_F(TableCollectionTest, ItemRefusesPositionsThatDoNotExist) {
  AddRows(2);
  // A fractional position of 2.4 still reaches row 2.
  EXPECT_EQ(SeqNoOf(contacts->Item(Variant(2.4))), 2);
  // 0 and 3 are out of range. The text "1" and Null are refused as well, all with
  // cvTableObjectNotFound and none logged.
  for (const Variant& position : {Variant(0), Variant(3), Variant("1"), Variant::Null()}) {
    SCOPED_TRACE(TypeName(position));
    try {
      contacts->Item(position);
      ADD_FAILURE();
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), cvTableObjectNotFound);
      EXPECT_EQ(e.Source(), "cvTableCollection");
      EXPECT_EQ(e.Description(), MessageText(cvTableObjectNotFound));
    }
  }
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(TableCollectionTest, ClassNameErrors) {
  // No class name is set on this collection, so every action below is refused before anything is
  // created.
  auto rows = std::make_shared<cvTableCollection>();
  struct Refusal {
    const char* what;
    std::function<void()> action;
    int32_t number;
  };
  for (const Refusal& r : {
           Refusal{"blank name", [&] { rows->SetItemClassName("   "); }, cvInvalidClassName},
           Refusal{"no name", [&] { rows->CreateNewItem(); }, cvNoClassNameSet},
           Refusal{"Add", [&] { rows->Add(); }, cvNoClassNameSet},
           Refusal{"FillColumns", [&] { rows->FillColumns(nullptr); }, cvNoClassNameSet},
           Refusal{"from dictionaries", [&] { rows->FillColumnsFromCollection(nullptr); },
                   cvNoClassNameSet},
       }) {
    SCOPED_TRACE(r.what);
    try {
      r.action();
      ADD_FAILURE();
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), r.number);
      EXPECT_EQ(e.Source(), "cvTableCollection");
      EXPECT_EQ(e.Description(), MessageText(r.number));
    }
  }
  EXPECT_TRUE(errorLog->Entries().empty());

  rows->SetItemClassName(" CVKit.cvAgencyContact ");
  // A name with blanks is accepted and stored as given.
  EXPECT_EQ(rows->ItemClassName(), " CVKit.cvAgencyContact ");

  // A name nothing is registered under, and a class that is no record: logged once each.
  struct Unmade {
    const char* name;
    int32_t number;
  };
  for (const Unmade& u : {Unmade{"CVKit.NoSuchRecord", kCannotCreateObject},
                          Unmade{"CVKit.cvColumn", kTypeMismatch}}) {
    SCOPED_TRACE(u.name);
    errorLog->Clear();
    rows->SetItemClassName(u.name);
    EXPECT_EQ(ErrorNumberOf([&] { rows->Add(); }), cvAbort);
    ASSERT_EQ(errorLog->Entries().size(), 1u);
    const auto entry = errorLog->Entries()[0];
    EXPECT_EQ(entry.number, u.number);
    EXPECT_EQ(entry.source, "cvKit: cvTableCollection");
    EXPECT_EQ(entry.procedure, "Add");
    EXPECT_EQ(entry.detail, " Line: " + std::string(u.number == kTypeMismatch ? "2" : "1") +
                                " >> " + entry.description + " (failed while creating a '" +
                                u.name + "' object for the collection");
  }
  // A row that could not be created is never appended.
  EXPECT_EQ(rows->Count(), 0);
}

TEST_F(TableCollectionTest, AKeyColumnTheRowsLackFailsTheirOperations) {
  AddRows(2);
  contacts->SetItemKeyName("Nope");
  EXPECT_EQ(ErrorNumberOf([&] { contacts->PrimaryIndex(); }), cvAbort);
  EXPECT_EQ(ErrorNumberOf([&] { contacts->Add(); }), cvAbort);
  const auto entries = errorLog->Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].number, cvColumnNotFound);
  EXPECT_EQ(entries[0].procedure, "IsPrimary");
  EXPECT_EQ(entries[0].detail.substr(entries[0].detail.size() - 12), ", nIndex = 1");
  EXPECT_EQ(entries[1].procedure, "Add");
  EXPECT_EQ(entries[1].detail.rfind(" Line: 1 >> ", 0), 0u);
  // The failed Add appends nothing.
  EXPECT_EQ(contacts->Count(), 2);
}

TEST_F(TableCollectionTest, ObserversAreHeldWeakly) {
  // An owner that holds its collection and listens to it makes no cycle.
  struct Owner : cvTableCollectionListener {
    // The owner holds its collection strongly, and the collection holds the owner only weakly.
    std::shared_ptr<cvTableCollection> rows = std::make_shared<cvTableCollection>();
  };
  auto holder = std::make_shared<Owner>();
  holder->rows->Subscribe(holder);
  std::weak_ptr<cvTableCollection> rows = holder->rows;
  // Releasing the last strong reference frees both, so the weak pointer expires.
  holder.reset();
  EXPECT_TRUE(rows.expired());

  // A listener that is gone is skipped.
  owner.reset();
  contacts->Add();
  EXPECT_EQ(contacts->Count(), 1);
}

}  // namespace
}  // namespace cvkit
