// cvCommon's record helpers: filling a record from a dictionary, the record classes of the
// event library and of this one, and the columns that hold a value of a given list.

#include <algorithm>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/conversions.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/columns/cv_non_persistent.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/records/cv_table_object.h"

namespace cvkit {
namespace {

// The record contract, and the name of its own do-nothing class.
constexpr const char* kRecordContract = "cvTableObject";

// The classes through which GetAllTableObjects finds the two libraries of record classes.
constexpr const char* kEventLibraryAnchor = "CVEvent.cvIncident";
constexpr const char* kOwnLibraryAnchor = "CVKit.cvAgency";

// Assigns `value` to the column's Value as it stands (no date and time split).
// cvInvalidDateValue, cvWorkflowViolation and cvValueRequired leave the column as the
// assignment left it; any other failure is logged under the column set's name and raised
// as cvAbort.
void TrySetColumnValue(const std::shared_ptr<cvColumn>& column, const Variant& value) {
  try {
    column->SetValue(value);
  } catch (...) {
    const Error error = CurrentError();
    const int32_t number = error.Number();
    if (number == cvInvalidDateValue || number == cvWorkflowViolation || number == cvValueRequired)
      return;
    LogOnce({"cvColumns", "TrySetColumnValue", 1, LogStyle::kSpaceLineColon, "",
             "; Column=" + column->Name() + "; vValue = '" + MessageValueText(value) + "'"},
            error);
    RaiseAbort(error);
  }
}

bool ImplementsRecordContract(const ClassInfo& info) {
  return info.className != kRecordContract &&
         std::find(info.contracts.begin(), info.contracts.end(), kRecordContract) !=
             info.contracts.end();
}

Variant TextPair(const std::string& first, const std::string& second) {
  return Variant(VariantArray{{Variant(first), Variant(second)}, 0});
}

}  // namespace

std::shared_ptr<cvTableObject> cvCommon::ToTableObject(const std::shared_ptr<cvTableObject>& RHS) {
  return RHS;
}

void cvCommon::FillTableObject(const std::shared_ptr<cvTableObject>& tbl,
                               const std::shared_ptr<Dictionary>& dict) {
  int step = 0;
  try {
    RequireObject(tbl);
    RequireObject(dict);
    const int32_t count = tbl->ColumnCount();
    for (int32_t position = 1; position <= count; ++position) {
      step = 1;
      const std::shared_ptr<cvColumn> column = RequireObject(tbl->Column(Variant(position)));
      column->SetDisableValidation(true);
      column->SetSupressChangeEvents(true);
      step = 2;
      const Variant value = dict->Item(Variant(column->Name()));
      step = 3;
      TrySetColumnValue(column, value);
      step = 4;
      column->SetIsDirty(false);
      column->SetSupressChangeEvents(false);
      column->SetDisableValidation(false);
    }
  } catch (...) {
    // Logged again although the assignment logged it already: this entry says which fill
    // failed. The fill reports nothing to its caller, so not even a failing log may escape.
    try {
      LogEntry({"cvCommon", "FillTableObject", step, LogStyle::kInProcedure}, CurrentError());
    } catch (...) {
    }
  }
}

std::shared_ptr<Collection> cvCommon::GetTableObjects(const LibraryInfo& tlib) {
  auto records = std::make_shared<Collection>();
  for (const ClassInfo& info : tlib.classes)
    if (ImplementsRecordContract(info))
      records->Add(Variant(CreateObject(tlib.name + "." + info.className)));
  return records;
}

std::shared_ptr<Collection> cvCommon::GetAllTableObjects() {
  if (tableObjects_) return tableObjects_;
  auto records = std::make_shared<Collection>();
  for (const char* anchor : {kEventLibraryAnchor, kOwnLibraryAnchor}) {
    const std::shared_ptr<Collection> library = GetTableObjects(LibraryOfClass(anchor));
    for (const Variant& record : *library) records->Add(record);
  }
  tableObjects_ = records;
  return tableObjects_;
}

std::shared_ptr<Collection> cvCommon::GetColumnsUsingList(cvTableNumbers listId) {
  auto columns = std::make_shared<Collection>();
  const std::shared_ptr<Collection> records = GetAllTableObjects();
  for (const Variant& entry : *records) {
    const auto record = entry.ObjectAs<cvTableObject>();
    const std::string table = record->SQLTableName();
    const int32_t count = record->ColumnCount();
    for (int32_t position = 1; position <= count; ++position) {
      const std::shared_ptr<cvColumn> column = RequireObject(record->Column(Variant(position)));
      if (std::dynamic_pointer_cast<cvNonPersistent>(column)) continue;
      if (column->TableNumber() != listId) continue;
      columns->Add(TextPair(table, column->Name()));
      // Adults and juveniles share one set of person columns.
      if (table == "PersJuvenile") columns->Add(TextPair("PersAdult", column->Name()));
    }
  }
  // Lists used by tables that no record class of either library covers.
  if (listId == cvTblStreetEnding) columns->Add(TextPair("StreetName", "StreetTypeNo"));
  if (listId == cvTblNameSfx) columns->Add(TextPair("UserAccount", "Suffix"));
  if (listId == cvTblNCICCode) columns->Add(TextPair("OffenseCode", "NCICCodeNo"));
  return columns;
}

}  // namespace cvkit
