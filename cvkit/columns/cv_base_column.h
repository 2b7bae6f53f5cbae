#pragma once
// The base column: stores a column's whole state and applies no type rules. Created
// directly (registered as "CVKit.cvColumn") it marks itself dirty and notifies its listener
// on every assignment, also of an equal value. Every typed column owns one.

#include <memory>
#include <string>

#include "cvkit/columns/cv_column.h"

namespace cvkit {

class WeakReference;

class cvBaseColumn : public cvColumn {
 public:
  // "cvColumn": hosts know the base column by the contract's name, under which it is
  // registered.
  std::string TypeName() const override { return "cvColumn"; }

  void SetChangeListener(const std::shared_ptr<cvColumnChangeListener>& changeListener) override;
  void SetSupressChangeEvents(bool value) override { suppress_ = value; }
  bool SupressChangeEvents() const override { return suppress_; }
  void SetDisableValidation(bool value) override { validationOff_ = value; }
  bool DisableValidation() const override { return validationOff_; }
  Variant Value() const override { return value_; }
  // Stores `value` unchanged, sets the dirty flag and tells the listener ColumnChanged.
  void SetValue(const Variant& value) override;
  std::string DisplayFormat() const override { return displayFormat_; }
  std::string Name() const override { return name_; }
  bool IsDirty() const override { return dirty_; }
  void SetIsDirty(bool value) override { dirty_ = value; }
  bool IsPrimaryKey() const override { return primaryKey_; }
  void Freeze() override { frozen_ = true; }
  void UnFreeze() override { frozen_ = false; }
  bool IsFrozen() const override;
  bool IsActivated() override;
  bool IsRequired() override;
  void SetIsRequired(bool value) override { required_ = value; }
  int16_t TableNumber() const override { return static_cast<int16_t>(tableNumber_); }
  void SetModuleKey(const std::string& value) override { moduleKey_ = value; }
  std::string ModuleKey() const override { return moduleKey_; }
  void SetTableName(const std::string& value) override { tableName_ = value; }
  void Initialize(const std::string& sName, bool bIsPrimaryKey = false, bool bRequired = false,
                  int16_t nTableNo = 0, int16_t nMaxLength = 0,
                  const std::string& sGlobalDefaultAttr = "", const std::string& sDisplayFormat = "",
                  const std::string& sDescription = "") override;
  int16_t MaxLength() const override { return maxLength_; }
  void Enable() override { enabled_ = true; }
  void Disable() override { enabled_ = false; }

  // For the library's own use.
  // The description used in validation messages (the name when none was given).
  std::string Description() const { return description_; }
  // Tells the listener ColumnChanging(this, newValue) under the notification rule.
  void NotifyColumnChanging(const Variant& newValue);

 private:
  void NotifyColumnChanged(const Variant& oldValue, const Variant& newValue);
  // The listener, when one is set, still alive and not silenced.
  std::shared_ptr<cvColumnChangeListener> ListenerToNotify() const;

  Variant value_ = Variant::Null();
  bool required_ = false;
  bool enabled_ = true;
  std::string name_;
  std::string moduleKey_;
  std::string tableName_;
  bool dirty_ = false;
  std::string description_;
  int32_t tableNumber_ = 0;
  bool primaryKey_ = false;
  int16_t maxLength_ = 0;
  std::string displayFormat_;
  bool frozen_ = false;
  std::shared_ptr<WeakReference> listener_;
  bool suppress_ = false;
  bool validationOff_ = false;
};

}  // namespace cvkit
