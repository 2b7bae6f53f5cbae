#pragma once
// What the library's twelve record classes share: the column set, the deleted flag, the
// LastUpdated a record was read with, and the persist protocol. Each class describes itself
// once (RecordTraits) and declares its columns in its constructor.
//
//   class cvCustomValue : public TableRecord {
//    public:
//     cvCustomValue() : TableRecord({"cvCustomValue", "", NewRule::kByKey, "IdNo"}) {
//       Declare<cvLong>("IdNo", true);
//       ...
//     }
//   };
//
// Persist protocol (FillXMLElement with bForPersist): the record element gets DBAction 0
// for a record that is both new and deleted, else 1 for a new record (after the class's
// insert defaults), 3 for a deleted one, 2 for a dirty one (after an OldLastUpdated
// attribute holding the date text of the class's concurrency stamp), 0 otherwise; when the
// action is not 0, the LastUpdated column takes the clock's present time; then the columns
// follow in persist form.
//
// Members with an effect log an unexpected failure once (source "cvKit: " + the class
// name) and raise cvAbort.

#include <memory>
#include <string>
#include <utility>

#include "cvkit/records/cv_columns.h"
#include "cvkit/records/cv_table_object.h"

namespace cvkit {

class TableRecord : public cvTableObject {
 public:
  std::shared_ptr<cvColumn> Column(const Variant& vColumn) const override;
  int32_t ColumnCount() const override;
  std::string SQLTableName() const override;
  bool IsNew() const override;
  bool IsDirty() const override;
  void SetIsDirty(bool value) override;
  bool IsDeleted() const override { return deleted_; }
  void SetIsDeleted(bool value) override { deleted_ = value; }
  void FillColumns(const XmlNodePtr& oElement) override;
  void FillXMLElement(const XmlNodePtr& oElement, bool bForPersist = false) override;
  void SaveCompleted(const Variant& vPKValue) override;

  // For the library's own use.
  const std::shared_ptr<cvColumns>& Columns() const { return columns_; }
  // The LastUpdated value as last read from XML or saved; Empty until then, and always in
  // records that do not keep it.
  const Variant& LoadedLastUpdated() const { return loadedLastUpdated_; }

 protected:
  // When a record counts as new.
  enum class NewRule {
    kNever,            // rows of configuration tables are never inserted from here
    kByKey,            // the key column is Null or 0
    kWhileNotStamped,  // the LastUpdated column is Null
  };
  // Which stamp an update carries as OldLastUpdated.
  enum class StampRule {
    kNoProtocol,    // the record writes nothing at all, in either form
    kLoaded,        // the LastUpdated the record was read with (Null fails)
    kLoadedOrZero,  // date-time 0 while the LastUpdated column is Null, else as kLoaded
    kNone,          // no OldLastUpdated and no new LastUpdated (no such column)
  };
  struct RecordTraits {
    std::string className;
    std::string sqlTableName;
    NewRule newRule = NewRule::kNever;
    // The column IsNew reads and SaveCompleted stores the key into ("" for none).
    std::string keyColumn = {};
    // Whether FillColumns and SaveCompleted keep the LastUpdated column's value.
    bool keepsLastUpdated = false;
    StampRule stampRule = StampRule::kNoProtocol;
    // The log source when it is not "cvKit: " + className.
    std::string logSource = {};
  };

  explicit TableRecord(RecordTraits traits);

  // Initializes `column` with the arguments given and adds it to the column set; returns
  // it for any further set-up.
  template <class Column>
  std::shared_ptr<Column> DeclareColumn(std::shared_ptr<Column> column, const std::string& sName,
                                        bool bIsPrimaryKey = false, bool bRequired = false,
                                        int16_t nTableNo = 0, int16_t nMaxLength = 0,
                                        const std::string& sGlobalDefaultAttr = "",
                                        const std::string& sDisplayFormat = "",
                                        const std::string& sDescription = "") {
    column->Initialize(sName, bIsPrimaryKey, bRequired, nTableNo, nMaxLength, sGlobalDefaultAttr,
                       sDisplayFormat, sDescription);
    columns_->Add(column);
    return column;
  }
  // The same for a new column of class `Column`.
  template <class Column, class... Arguments>
  std::shared_ptr<Column> Declare(const std::string& sName, Arguments&&... arguments) {
    return DeclareColumn(std::make_shared<Column>(), sName, std::forward<Arguments>(arguments)...);
  }

  // The values a new record takes before it is written for insertion, `now` being the
  // present time. Nothing by default.
  virtual void ApplyInsertDefaults(Date now);

 private:
  // Where a failure of `procedure` at `step` is logged.
  [[noreturn]] void LogAndAbortAt(const char* procedure, int step) const;
  // The OldLastUpdated of an update.
  Date ConcurrencyStamp() const;

  RecordTraits traits_;
  std::shared_ptr<cvColumns> columns_;
  bool deleted_ = false;
  Variant loadedLastUpdated_;
};

}  // namespace cvkit
