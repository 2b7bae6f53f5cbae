/*
 * Implements the base column, which holds all of a column's state and stores assignments without
 * conversion or checks. SetValue records the old value, overwrites it, marks the column dirty and
 * reports ColumnChanged. NotifyColumnChanging is left to typed columns to call before they store.
 * Both notifications reach the listener through a weak reference, and only when the listener is
 * still alive and events are not suppressed. IsActivated and IsRequired ask the system info
 * singleton, keyed by module key, table name and column name. Initialize resets the metadata and
 * loads the global default for the given attribute.
 */
#include "cvkit/columns/cv_base_column.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/columns/cv_column_change_listener.h"
#include "cvkit/columns/weak_reference.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/singletons.h"

namespace cvkit {

void cvBaseColumn::SetChangeListener(
    const std::shared_ptr<cvColumnChangeListener>& changeListener) {
  // NewWeakReference throws on a null listener before listener_ is assigned, so the previous
  // listener stays in place.
  listener_ = NewWeakReference(changeListener);
}

void cvBaseColumn::SetValue(const Variant& value) {
  // The old value is copied before the overwrite so the listener can receive both values. No
  // equality check is made, so equal values also notify.
  Variant old = value_;
  value_ = value;
  dirty_ = true;
  NotifyColumnChanged(old, value);
}

bool cvBaseColumn::IsFrozen() const {
  if (!frozen_ || value_.IsEmpty() || value_.IsNull()) return false;
  // Only a text can be blank.
  const std::string* text = value_.GetIf<std::string>();
  // For example, a frozen "   " trims to "" and reads as not frozen. A frozen number, or any other
  // non-text value, reads as frozen.
  return !text || Trim(*text) != "";
}

bool cvBaseColumn::IsActivated() {
  return Singletons::CorvaneCore()->SystemInfo()->FieldIsActivated(moduleKey_, tableName_, name_);
}

bool cvBaseColumn::IsRequired() {
  // Disabling overrides the required_ flag, and the configuration is asked only when the column is
  // not marked required.
  if (!enabled_) return false;
  if (required_) return true;
  return Singletons::CorvaneCore()->SystemInfo()->FieldIsRequired(moduleKey_, tableName_, name_,
                                                                  "");
}

void cvBaseColumn::Initialize(const std::string& sName, bool bIsPrimaryKey, bool bRequired,
                              int16_t nTableNo, int16_t nMaxLength,
                              const std::string& sGlobalDefaultAttr,
                              const std::string& sDisplayFormat, const std::string& sDescription) {
  name_ = sName;
  primaryKey_ = bIsPrimaryKey;
  required_ = bRequired;
  tableNumber_ = nTableNo;
  maxLength_ = nMaxLength;
  displayFormat_ = sDisplayFormat;
  // The description feeds validation messages, so it falls back to the name when none is given.
  description_ = sDescription.empty() ? sName : sDescription;
  dirty_ = false;
  if (sGlobalDefaultAttr.empty()) {
    value_ = Variant::Null();
    return;
  }
  Variant defaultValue = cvCommon::Global()->GetGlobalDefaultValue(sGlobalDefaultAttr);
  // VariantEquals treats Empty as equal to "", so an Empty default also becomes Null. Table
  // numbers below 1 keep the default as given; otherwise "12" becomes Long 12, and a non-numeric
  // default makes CLng throw.
  if (VariantEquals(defaultValue, Variant("")))
    value_ = Variant::Null();
  else if (tableNumber_ < 1)
    value_ = defaultValue;
  else
    value_ = Variant(CLng(defaultValue));
}

void cvBaseColumn::NotifyColumnChanging(const Variant& newValue) {
  if (auto listener = ListenerToNotify())
    listener->ColumnChanging(std::dynamic_pointer_cast<cvColumn>(shared_from_this()), newValue);
}

void cvBaseColumn::NotifyColumnChanged(const Variant& oldValue, const Variant& newValue) {
  if (auto listener = ListenerToNotify())
    listener->ColumnChanged(std::dynamic_pointer_cast<cvColumn>(shared_from_this()), oldValue,
                            newValue);
}

std::shared_ptr<cvColumnChangeListener> cvBaseColumn::ListenerToNotify() const {
  if (!listener_ || suppress_) return nullptr;
  // Target is null once the listener is destroyed, and casting null yields null, so nothing is
  // called.
  return std::dynamic_pointer_cast<cvColumnChangeListener>(listener_->Target());
}

CVKIT_REGISTER_CLASS(cvBaseColumn, "CVKit.cvColumn", "cvColumn");

}  // namespace cvkit
