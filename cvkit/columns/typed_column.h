#pragma once
// The value assignment pipeline that every typed column shares. A typed column derives from
// TypedColumn, which owns its base column and forwards every member to it, and plugs in
// its own rules through these hooks:
//
//   Normalize      the type's normalisation, applied before the common blank-to-Null rule;
//   CheckValue     the type's check of a non-Null candidate (a type mismatch or overflow
//                  thrown here makes the value invalid with InvalidValueCode());
//   ToStorage      the conversion to the stored type;
//   ValidationErrorDescription  the description of the error a failed validation raises
//                  (the catalogue text and the column description, or a rule's own text);
//   the alias step (AcceptsAlias) and the lookup rule (IsLookupColumn) for the types that
//   have them.
//
//   class cvLong : public TypedColumn {
//     int32_t InvalidValueCode() const override { return cvInvalidLongValue; }
//     bool CheckValue(const Variant& v) override { CLng(v); return true; }
//     Variant ToStorage(const Variant& v) override { return Variant(CLng(v)); }
//   };
//
// Assignment errors carry the typed column's class name as source and are not logged.

#include <memory>

#include "cvkit/columns/cv_base_column.h"

namespace cvkit {

class cvColumnRef;

class TypedColumn : public cvColumn {
 public:
  TypedColumn();

  void SetChangeListener(const std::shared_ptr<cvColumnChangeListener>& changeListener) override;
  void SetSupressChangeEvents(bool value) override;
  bool SupressChangeEvents() const override;
  void SetDisableValidation(bool value) override;
  bool DisableValidation() const override;
  // The stored value, or the aliased column's value while an alias is held.
  Variant Value() const override;
  // Normalises, validates, converts and stores `value`; see the class comment.
  void SetValue(const Variant& value) override;
  std::string DisplayFormat() const override;
  std::string Name() const override;
  bool IsDirty() const override;
  void SetIsDirty(bool value) override;
  bool IsPrimaryKey() const override;
  void Freeze() override;
  void UnFreeze() override;
  bool IsFrozen() const override;
  bool IsActivated() override;
  bool IsRequired() override;
  void SetIsRequired(bool value) override;
  int16_t TableNumber() const override;
  void SetModuleKey(const std::string& value) override;
  std::string ModuleKey() const override;
  void SetTableName(const std::string& value) override;
  // The base column's Initialize; an unexpected failure is logged once and raised as cvAbort.
  void Initialize(const std::string& sName, bool bIsPrimaryKey = false, bool bRequired = false,
                  int16_t nTableNo = 0, int16_t nMaxLength = 0,
                  const std::string& sGlobalDefaultAttr = "", const std::string& sDisplayFormat = "",
                  const std::string& sDescription = "") override;
  int16_t MaxLength() const override;
  void Enable() override;
  void Disable() override;

  // Whether `candidate` may be stored; sets the error code (0 when valid). With validation
  // off everything is valid and the error code keeps its value. Null is invalid only for a
  // required column. An unexpected failure is logged once and raised as cvAbort.
  virtual bool IsValid(const Variant& candidate);

  // For the library's own use.
  // The code of the last failed validation, 0 after a passing one.
  int32_t ErrorCode() const { return errorCode_; }
  const std::shared_ptr<cvBaseColumn>& BaseColumn() const { return base_; }

 protected:
  // The type's normalisation of an assigned value (before the blank-to-Null rule).
  virtual void Normalize(Variant& candidate);
  // The type's check of a non-Null candidate: false (after SetErrorCode) when invalid.
  virtual bool CheckValue(const Variant& candidate) = 0;
  // The code of an unconvertible or out-of-range value (cvInvalidLongValue, ...).
  virtual int32_t InvalidValueCode() const = 0;
  // The candidate converted to the stored type.
  virtual Variant ToStorage(const Variant& candidate);
  // The description of the error a failed validation raises: the catalogue text of the
  // error code directly followed by the column's description. Types whose rules carry texts
  // of their own give those instead.
  virtual std::string ValidationErrorDescription() const;
  // Lookup columns store Null instead of failing when a value is not in their list.
  virtual bool IsLookupColumn() const { return false; }
  // Columns that accept a cvColumnRef as an alias.
  virtual bool AcceptsAlias() const { return false; }

  void SetErrorCode(int32_t code) { errorCode_ = code; }

 private:
  void Assign(const Variant& value);

  std::shared_ptr<cvBaseColumn> base_;
  std::shared_ptr<cvColumnRef> alias_;
  int32_t errorCode_ = 0;
};

// True for a value the pipeline treats as no value: "" or a text of spaces only.
bool IsBlankText(const Variant& value);

// True for a value that reads as the number 0: a number, Boolean or Date equal to 0, or text
// that reads as 0 once trimmed (" 0 ", "0.0"). Text that is no number is not 0.
bool ReadsAsZero(const Variant& value);

}  // namespace cvkit
