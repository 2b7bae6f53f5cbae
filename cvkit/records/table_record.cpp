/*
 * Shared base for the record classes: a column set, a deleted flag and the LastUpdated value as
 * last read or saved, each steered by the RecordTraits given to the constructor. FillColumns loads
 * the columns from XML. FillXMLElement writes either the plain column form or the persist form
 * with a DBAction and stamps. SaveCompleted runs once the server has stored the record: it stores
 * the key, keeps the new LastUpdated and clears the dirty flags. Members with an effect track a
 * step number and pass it to LogAndAbortAt on any exception, and LogAndAbortAt does not return.
 */
#include "cvkit/records/table_record.h"

#include <optional>

#include "cvkit/automation/conversions.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/clock.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/configuration_service.h"

namespace cvkit {
namespace {

// IsNew, ConcurrencyStamp, FillXMLElement and SaveCompleted all find the stamp column by exactly
// this name.
constexpr const char* kLastUpdated = "LastUpdated";

}  // namespace

// columns_ is created here and is never null afterwards; subclass constructors run after this one
// and add their columns to it through Declare.
TableRecord::TableRecord(RecordTraits traits)
    : traits_(std::move(traits)), columns_(std::make_shared<cvColumns>()) {}

void TableRecord::LogAndAbortAt(const char* procedure, int step) const {
  LogAndAbort(
      {traits_.className, procedure, step, LogStyle::kSpaceLineColon, "", "", traits_.logSource});
}

std::shared_ptr<cvColumn> TableRecord::Column(const Variant& vColumn) const {
  return columns_->Item(vColumn);
}

int32_t TableRecord::ColumnCount() const { return columns_->Count(); }

std::string TableRecord::SQLTableName() const { return traits_.sqlTableName; }

// kNever answers before any column is read. kWhileNotStamped looks only at LastUpdated. Any other
// rule looks at the key column, so a key of Null or Integer 0 counts as new and a key of 17 does
// not.
bool TableRecord::IsNew() const {
  if (traits_.newRule == NewRule::kNever) return false;
  int step = 0;
  try {
    step = 1;
    if (traits_.newRule == NewRule::kWhileNotStamped)
      return columns_->Item(Variant(kLastUpdated))->Value().IsNull();
    step = 2;
    const Variant key = columns_->Item(Variant(traits_.keyColumn))->Value();
    return key.IsNull() || VariantEquals(key, Variant(int32_t{0}));
  } catch (...) {
    LogAndAbortAt("cvTableObject_IsNew", step);
  }
}

// A new record and a deleted record both count as dirty without the columns being asked.
bool TableRecord::IsDirty() const {
  int step = 0;
  try {
    step = 1;
    if (IsNew() || deleted_) return true;
    step = 2;
    return columns_->IsDirty();
  } catch (...) {
    LogAndAbortAt("Get cvTableObject_IsDirty", step);
  }
}

// Only the columns' flags change and deleted_ is left as it is, so a deleted record still reports
// dirty after SetIsDirty(false).
void TableRecord::SetIsDirty(bool value) {
  try {
    columns_->SetIsDirty(value);
  } catch (...) {
    LogAndAbortAt("Let cvTableObject_IsDirty", 1);
  }
}

void TableRecord::FillColumns(const XmlNodePtr& oElement) {
  int step = 0;
  try {
    step = 1;
    columns_->FillColumns(oElement);
    step = 2;
    // The value is captured right after loading, before any edit, because ConcurrencyStamp later
    // sends it as OldLastUpdated.
    if (traits_.keepsLastUpdated)
      loadedLastUpdated_ = columns_->Item(Variant(kLastUpdated))->Value();
  } catch (...) {
    LogAndAbortAt("cvTableObject_FillColumns", step);
  }
}

// This has no try block of its own; a failure of the lookup or of CDate surfaces in
// FillXMLElement's catch at step 3. For kLoadedOrZero the Null test reads the live column, not
// loadedLastUpdated_.
Date TableRecord::ConcurrencyStamp() const {
  if (traits_.stampRule == StampRule::kLoadedOrZero &&
      columns_->Item(Variant(kLastUpdated))->Value().IsNull())
    return Date(0.0);
  // A stamp never read is Empty, which converts to date-time 0; Null fails (error 94).
  return CDate(loadedLastUpdated_);
}

void TableRecord::FillXMLElement(const XmlNodePtr& oElement, bool bForPersist) {
  // With kNoProtocol the element is left untouched in both the display and the persist form.
  if (traits_.stampRule == StampRule::kNoProtocol) return;
  int step = 0;
  try {
    // The display form writes only the columns: no DBAction and no stamps.
    if (!bForPersist) {
      step = 1;
      columns_->FillXMLElement(oElement, false);
      return;
    }
    step = 2;
    if (!oElement) RaiseObjectVariableNotSet();
    // One reading of the clock serves the insert defaults and the new LastUpdated.
    std::optional<Date> now;
    // The clock is created only on the first call. An insert reads it in ApplyInsertDefaults and
    // reuses that time at step 5, and a record with no action never creates it.
    auto present = [&now] {
      if (!now) now = CreateComponent<Clock>()->Now();
      return *now;
    };
    cvPersistAction action = cvNoAction;
    const bool isNew = IsNew();
    // A record that is both new and deleted keeps cvNoAction. Step 5 is then skipped, but the
    // columns are still written at step 6.
    if (!(isNew && deleted_)) {
      step = 3;
      if (isNew) {
        action = cvInsert;
        ApplyInsertDefaults(present());
      } else if (deleted_) {
        action = cvDelete;
      } else if (IsDirty()) {
        action = cvUpdate;
        if (traits_.stampRule != StampRule::kNone) {
          // The old stamp must be read before step 5 overwrites the LastUpdated column, since
          // kLoadedOrZero tests that column for Null.
          const std::string stamp = ThreadConfigurationService().FormatDate(ConcurrencyStamp());
          oElement->SetAttribute("OldLastUpdated", Variant(stamp));
        }
      }
    }
    step = 4;
    oElement->SetAttribute("DBAction", Variant(static_cast<int32_t>(action)));
    step = 5;
    if (action != cvNoAction && traits_.stampRule != StampRule::kNone)
      columns_->Item(Variant(kLastUpdated))->SetValue(Variant(present()));
    step = 6;
    // The columns are written last, so the persisted element carries the new LastUpdated.
    columns_->FillXMLElement(oElement, true);
  } catch (...) {
    LogAndAbortAt("cvTableObject_FillXMLElement", step);
  }
}

void TableRecord::SaveCompleted(const Variant& vPKValue) {
  int step = 0;
  try {
    step = 1;
    // An empty keyColumn skips the key store; otherwise vPKValue replaces the key, so a later
    // IsNew under kByKey sees a non-zero key.
    if (!traits_.keyColumn.empty()) columns_->Item(Variant(traits_.keyColumn))->SetValue(vPKValue);
    step = 2;
    if (traits_.keepsLastUpdated)
      loadedLastUpdated_ = columns_->Item(Variant(kLastUpdated))->Value();
    step = 3;
    SetIsDirty(false);
  } catch (...) {
    LogAndAbortAt("SaveCompleted", step);
  }
}

// Subclasses override this to fill insert-only columns from the given time.
void TableRecord::ApplyInsertDefaults(Date) {}

}  // namespace cvkit
