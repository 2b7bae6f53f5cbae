#pragma once
// The ordered set of columns a record owns, and the record XML: one element per record with
// one child element per column, in a display form (for a user interface, with the columns'
// metadata as attributes) and a persist form (for the server component).
//
//   auto columns = std::make_shared<cvColumns>();
//   columns->SetTableName("Agency");            // given to the columns added from now on
//   columns->Add(agencyNo);                      // under agencyNo->Name()
//   columns->Item(Variant("agencyno"));          // names compare without regard to case
//   columns->Item(Variant(1));                   // positions start at 1
//   for (const auto& column : *columns) ...      // in the order they were added
//   columns->FillXMLElement(element, true);      // persist form
//   columns->FillColumns(element);               // loads the values back, every column clean
//
// Written dates are the configuration service's date text; moment columns other than
// cvTimestamp write a date without a time as midnight and a time of exactly midnight as
// 00:00:01, and reading undoes both. Binary values travel as the BinaryCodec's text. A text
// loses its control characters except tab, line feed and carriage return when written, and
// a cvString gets its line breaks back as CR LF when read (XML parsers turn CR LF into LF;
// a line feed that already follows a carriage return stays as it is).
//
// The set owns its columns; it belongs to the thread that created it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/variant.h"
#include "cvkit/columns/cv_column.h"
#include "cvkit/xml/xml_node.h"

namespace cvkit {

class BinaryCodec;

class cvColumns : public virtual Object {
 public:
  using const_iterator = std::vector<std::shared_ptr<cvColumn>>::const_iterator;

  // The module key given to columns added from now on; columns already added keep theirs.
  std::string ModuleKey() const { return moduleKey_; }
  void SetModuleKey(const std::string& value) { moduleKey_ = value; }

  // The table name given to columns added from now on; columns already added keep theirs.
  std::string TableName() const { return tableName_; }
  void SetTableName(const std::string& value) { tableName_ = value; }

  // The column named `vItem` (a text, compared without regard to case) or at position
  // `vItem` (a number, 1-based). Throws cvColumnNotFound (source "cvColumns") for a name
  // that is not in the set, and any other failure of the lookup (Error 9 for a position
  // outside 1..Count) with its own number; either description ends in " Item: " + the item
  // ("<Null>" for Null) + ", Table: " + TableName(). Writes no log entry.
  std::shared_ptr<cvColumn> Item(const Variant& vItem) const;

  // The number of columns.
  int32_t Count() const { return static_cast<int32_t>(ordered_.size()); }

  // Appends `TheColumn` under its Name, then gives it the set's ModuleKey and TableName.
  // Throws Error 457 (duplicate key) when the set already holds a column of that name, and
  // Error 91 for a null column; the set is unchanged then.
  void Add(const std::shared_ptr<cvColumn>& TheColumn);

  // True as soon as one column is dirty (the scan stops there); false for an empty set.
  // An unexpected failure is logged once and raised as cvAbort.
  bool IsDirty() const;
  // Sets the dirty flag of every column, in order. Failures as for IsDirty.
  void SetIsDirty(bool value);

  // Loads the columns from the child elements of `oElement` that name them (the others,
  // and text and comment nodes, are skipped), with validation and change events off, and
  // leaves every loaded column clean, validating and notifying again. Columns without an
  // element keep their values and flags; nothing happens for a null element or one without
  // children. A date that is no date, a value a workflow rule refuses and a missing required
  // value leave the column as the failed assignment left it and the fill goes on. Any other
  // failure stops the fill (the columns loaded before it keep their values, the failing
  // column keeps validation and events off) and is raised, without a log entry of its own,
  // with the run-time context's number for error 5, the failure's source and the
  // description "cvColumns.FillColumns (line n): " + its description. A binary text the
  // BinaryCodec refuses fails the fill so.
  void FillColumns(const XmlNodePtr& oElement);

  // Appends one child element per column to `oElement`, in set order: the display form
  // when `bForSave` is false (every column, with the attributes isDirty, isPrimaryKey,
  // isRequired, isActivated="0", tableNo, maxLength, displayFormat where they apply), the
  // persist form when true (cvNonPersistent columns left out; isPersistable, isDirty,
  // isPrimaryKey, disableValidation, isString, isBinary where they apply). A Null value
  // gives an element without text. A failure is logged once and raised as cvAbort.
  void FillXMLElement(const XmlNodePtr& oElement, bool bForSave);

  // The columns in the order they were added (a snapshot): what a host's For Each walks.
  std::vector<std::shared_ptr<cvColumn>> NewEnum() const { return ordered_; }
  const_iterator begin() const { return ordered_.begin(); }
  const_iterator end() const { return ordered_.end(); }

  // For the library's own use.

  // The column named `name` (without regard to case), or nullptr when there is none.
  std::shared_ptr<cvColumn> TryGetColumn(const std::string& name) const;

  // Assigns `value` as read from record XML: moment columns other than cvTimestamp through
  // their date and time parts (00:00:01 reads as midnight, midnight as a date without a
  // time). cvInvalidDateValue, cvWorkflowViolation and cvValueRequired are swallowed; any
  // other failure is logged once (procedure "TrySetColumnValue", with the column's name and
  // the value) and raised as cvAbort.
  static void TrySetColumnValue(const std::shared_ptr<cvColumn>& column, const Variant& value);

  // The date-time written for a moment column with a value: a cvTimestamp's value; for the
  // other moment columns the date at midnight when there is no time part, the date at
  // 00:00:01 when the time is exactly midnight, else the value (a missing date counts as
  // date-time 0). Throws the failure's own number, source "cvColumns.SerializeMoment (line
  // n)", when the column's value is no date.
  static Date SerializeMoment(const std::shared_ptr<cvColumn>& column);

  // `value` when it holds a byte array. Otherwise throws the run-time context's number for
  // error 5: "ToByteArray: v is not a byte array. It is a " + its type name + ".".
  static ByteArray ToByteArray(const Variant& value);

  // `text` without the characters 0-8, 11, 12 and 14-31 (tab, line feed and carriage
  // return stay).
  static std::string RemoveControlCharacters(const std::string& text);

  // `value` read as a cvTimestamp named `columnName` reads it: a Date, or Null. The name
  // carries the date-of-birth rule (a name holding "DOB" accepts dates from 1850). Throws
  // what cvTimestamp throws.
  static Variant ParseDateTimeText(const Variant& value, const std::string& columnName = "");

 private:
  // What the record XML treats differently, found once when a column is added.
  enum class ColumnKind : uint8_t {
    kOther,
    kString,         // cvString: line breaks restored when read; isString
    kPhoneNo,        // isString
    kBinary,         // BinaryCodec text; isBinary
    kTimestamp,      // written and read as one date-time
    kMoment,         // the other date columns: through their date and time parts
    kNonPersistent,  // left out of the persist form
  };
  static ColumnKind KindOf(const cvColumn& column);

  static void TrySetColumnValue(const std::shared_ptr<cvColumn>& column, ColumnKind kind,
                                const Variant& value);
  static Date SerializeMoment(const std::shared_ptr<cvColumn>& column, ColumnKind kind);
  // Sets `text` to what is written for `column`'s value and returns true; returns false for
  // Null (no text at all). `codec` is created on first need.
  static bool ColumnText(const std::shared_ptr<cvColumn>& column, ColumnKind kind,
                         std::shared_ptr<BinaryCodec>& codec, std::string& text);
  // The position (0-based) of the column named `name`, or -1.
  std::ptrdiff_t PositionOf(std::string_view name) const;

  Collection columns_;
  std::vector<std::shared_ptr<cvColumn>> ordered_;
  std::vector<ColumnKind> kinds_;
  std::unordered_map<std::string, size_t> positions_;  // by name folded as the keys are
  std::string moduleKey_;
  std::string tableName_;
};

}  // namespace cvkit
