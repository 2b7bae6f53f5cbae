#pragma once
// The record contract: one row of one database table, held as a set of typed columns.
// Record collections, business objects and the common facade use records only through
// it. Every member does nothing here and returns an empty value, so this class is also the
// do-nothing record (registered as "CVKit.cvTableObject"); the library's record classes
// (cvAgency, cvUserTask, ...) derive from it.
//
//   auto agency = std::dynamic_pointer_cast<cvTableObject>(CreateObject("CVKit.cvAgency"));
//   agency->FillColumns(row);                   // loaded: clean, not new
//   agency->Column(Variant("AgencyName"))->SetValue(Variant("County Sheriff"));
//   agency->FillXMLElement(element, true);      // DBAction="2" OldLastUpdated="..."
//   agency->SaveCompleted(Variant(int16_t{5})); // clean again
//
// The persist form of a record element carries its DBAction (a cvPersistAction as
// "0".."3") and, for an update, the OldLastUpdated stamp the row was read with; the columns
// follow as child elements. A record belongs to the thread that created it.

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/variant.h"
#include "cvkit/columns/cv_column.h"
#include "cvkit/xml/xml_node.h"

namespace cvkit {

// What the server component is to do with a record element (its DBAction).
enum cvPersistAction : int32_t {
  cvNoAction = 0,
  cvInsert = 1,
  cvUpdate = 2,
  cvDelete = 3,
  cvSearch = 4,
};

class cvTableObject : public virtual Object {
 public:
  // The column named `vColumn` (without regard to case) or at position `vColumn` (1-based).
  // Throws what cvColumns::Item throws (cvColumnNotFound for an unknown name). Here:
  // nullptr.
  virtual std::shared_ptr<cvColumn> Column(const Variant& vColumn) const;

  // The number of columns. Here: 0.
  virtual int32_t ColumnCount() const;

  // The database table of the record class. Here: "".
  virtual std::string SQLTableName() const;

  // Whether the record has not been stored yet. Here: false.
  virtual bool IsNew() const;

  // True when the record is new or deleted, else whether a column is dirty. Here: false.
  virtual bool IsDirty() const;
  // Sets the dirty flag of every column. Here: ignored.
  virtual void SetIsDirty(bool value);

  // Whether the record is marked for deletion. Here: false.
  virtual bool IsDeleted() const;
  // Marks the record for deletion (or not). Here: ignored.
  virtual void SetIsDeleted(bool value);

  // Loads the columns from the child elements of `oElement` (see cvColumns::FillColumns);
  // records that keep the LastUpdated they were read with take it from there. Here: ignored.
  virtual void FillColumns(const XmlNodePtr& oElement);

  // Appends the record's columns to `oElement`: the display form, or with `bForPersist` the
  // persist form with the record's DBAction (and the OldLastUpdated of an update) set on
  // `oElement` and LastUpdated set to the present time when there is something to do. Here:
  // ignored.
  virtual void FillXMLElement(const XmlNodePtr& oElement, bool bForPersist = false);

  // Tells the record that its save went through, with the primary-key value the server
  // gave; the record stores it where it has a key, takes its LastUpdated as the stamp it
  // was read with, and is clean afterwards. Here: ignored.
  virtual void SaveCompleted(const Variant& vPKValue);
};

}  // namespace cvkit
