#pragma once
// The column contract: one typed field of a record with its value, its metadata and its
// dirty flag, telling one weakly held listener about value changes. Records and column sets
// hold columns only through this contract. The base column (cvBaseColumn) stores the state;
// every typed column owns one base column and adds normalisation, validation and conversion.
//
//   auto col = std::dynamic_pointer_cast<cvColumn>(CreateObject("CVKit.cvColumn"));
//   col->Initialize("ReportNo", false, true);     // required
//   col->SetValue(Variant("2024-0001"));           // dirty, listener told ColumnChanged
//
// Columns belong to the thread that created them.

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/variant.h"

namespace cvkit {

class cvColumnChangeListener;

class cvColumn : public virtual Object {
 public:
  // Replaces the listener by a weak reference to `changeListener`. A null listener fails
  // with error 5 and keeps the previous one; there is no way to remove a listener.
  virtual void SetChangeListener(const std::shared_ptr<cvColumnChangeListener>& changeListener) = 0;

  // While true, the listener hears nothing; values and the dirty flag still change.
  virtual void SetSupressChangeEvents(bool value) = 0;
  virtual bool SupressChangeEvents() const = 0;

  // While true, every value is accepted as valid.
  virtual void SetDisableValidation(bool value) = 0;
  virtual bool DisableValidation() const = 0;

  // The value (a copy). Null when nothing is stored.
  virtual Variant Value() const = 0;
  // Stores a value: a typed column normalises, validates and converts it first and raises a
  // validation error (its class name as source) when it is not acceptable.
  virtual void SetValue(const Variant& value) = 0;

  virtual std::string DisplayFormat() const = 0;
  virtual std::string Name() const = 0;

  // Set by every change of the value; cleared by SetIsDirty(false) and by Initialize.
  virtual bool IsDirty() const = 0;
  virtual void SetIsDirty(bool value) = 0;

  virtual bool IsPrimaryKey() const = 0;

  // Freezing is advisory: a frozen column still accepts assignments. IsFrozen is false for
  // a blank value even when frozen.
  virtual void Freeze() = 0;
  virtual void UnFreeze() = 0;
  virtual bool IsFrozen() const = 0;

  // Whether the field is switched on in the configuration of its module and table.
  virtual bool IsActivated() = 0;
  // False when disabled; true when marked required; otherwise the configuration's answer.
  virtual bool IsRequired() = 0;
  virtual void SetIsRequired(bool value) = 0;

  // The code-table or list number (a cvTableNumbers value), 0 when none.
  virtual int16_t TableNumber() const = 0;

  virtual void SetModuleKey(const std::string& value) = 0;
  virtual std::string ModuleKey() const = 0;
  // The database table the column belongs to (there is no getter).
  virtual void SetTableName(const std::string& value) = 0;

  // Sets name and metadata, clears the dirty flag and sets the value to Null or to the
  // system-wide default of `sGlobalDefaultAttr` (as a number when the column has a table
  // number). Never notifies. The description defaults to the name.
  virtual void Initialize(const std::string& sName, bool bIsPrimaryKey = false,
                          bool bRequired = false, int16_t nTableNo = 0, int16_t nMaxLength = 0,
                          const std::string& sGlobalDefaultAttr = "",
                          const std::string& sDisplayFormat = "",
                          const std::string& sDescription = "") = 0;

  // 0 means no limit.
  virtual int16_t MaxLength() const = 0;

  // Disabling only makes IsRequired false; neither switch blocks assignment.
  virtual void Enable() = 0;
  virtual void Disable() = 0;
};

}  // namespace cvkit
