/*
 * Implements the assignment pipeline that typed columns share. Each TypedColumn owns a
 * cvBaseColumn that keeps the stored value and the column's state, and its plain members forward
 * to it. SetValue runs Assign, which first handles a cvColumnRef alias for types that accept one.
 * Assign then applies the subclass's Normalize, turns blank text into Null, validates through
 * IsValid and CheckValue, converts with ToStorage and stores only a changed value. IsValid leaves
 * its outcome in errorCode_, which the error text and ErrorCode() read afterwards.
 */
#include "cvkit/columns/typed_column.h"

#include <optional>

#include "cvkit/automation/conversions.h"
#include "cvkit/columns/cv_column_ref.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"

namespace cvkit {

// Only spaces count: a tab makes text non-blank. "" qualifies because find_first_not_of finds
// nothing in it. Values other than text and Empty are never blank.
bool IsBlankText(const Variant& value) {
  // Empty reads as "" too, so an Empty assignment stores Null.
  if (value.IsEmpty()) return true;
  const std::string* text = value.GetIf<std::string>();
  return text && text->find_first_not_of(' ') == std::string::npos;
}

// Null and Empty are no number, so neither reads as 0. Text goes through ParseNumberText: "0.0"
// parses to 0 and gives true, while "abc" parses to nothing and gives false. Objects, arrays and
// errors are excluded before CDbl, which then handles numbers, Booleans and dates.
bool ReadsAsZero(const Variant& value) {
  if (value.IsNull() || value.IsEmpty()) return false;
  if (const std::string* text = value.GetIf<std::string>()) {
    const std::optional<double> number = ParseNumberText(*text);
    return number && *number == 0;
  }
  if (value.IsObject() || value.IsArray() || value.IsError()) return false;
  return CDbl(value) == 0;
}

TypedColumn::TypedColumn() : base_(std::make_shared<cvBaseColumn>()) {}

void TypedColumn::SetChangeListener(const std::shared_ptr<cvColumnChangeListener>& listener) {
  base_->SetChangeListener(listener);
}
void TypedColumn::SetSupressChangeEvents(bool value) { base_->SetSupressChangeEvents(value); }
bool TypedColumn::SupressChangeEvents() const { return base_->SupressChangeEvents(); }
void TypedColumn::SetDisableValidation(bool value) { base_->SetDisableValidation(value); }
bool TypedColumn::DisableValidation() const { return base_->DisableValidation(); }
std::string TypedColumn::DisplayFormat() const { return base_->DisplayFormat(); }
std::string TypedColumn::Name() const { return base_->Name(); }
bool TypedColumn::IsDirty() const { return base_->IsDirty(); }
void TypedColumn::SetIsDirty(bool value) { base_->SetIsDirty(value); }
bool TypedColumn::IsPrimaryKey() const { return base_->IsPrimaryKey(); }
void TypedColumn::Freeze() { base_->Freeze(); }
void TypedColumn::UnFreeze() { base_->UnFreeze(); }
bool TypedColumn::IsFrozen() const { return base_->IsFrozen(); }
bool TypedColumn::IsActivated() { return base_->IsActivated(); }
bool TypedColumn::IsRequired() { return base_->IsRequired(); }
void TypedColumn::SetIsRequired(bool value) { base_->SetIsRequired(value); }
int16_t TypedColumn::TableNumber() const { return base_->TableNumber(); }
void TypedColumn::SetModuleKey(const std::string& value) { base_->SetModuleKey(value); }
std::string TypedColumn::ModuleKey() const { return base_->ModuleKey(); }
void TypedColumn::SetTableName(const std::string& value) { base_->SetTableName(value); }
int16_t TypedColumn::MaxLength() const { return base_->MaxLength(); }
void TypedColumn::Enable() { base_->Enable(); }
void TypedColumn::Disable() { base_->Disable(); }

void TypedColumn::Initialize(const std::string& sName, bool bIsPrimaryKey, bool bRequired,
                             int16_t nTableNo, int16_t nMaxLength,
                             const std::string& sGlobalDefaultAttr,
                             const std::string& sDisplayFormat, const std::string& sDescription) {
  try {
    base_->Initialize(sName, bIsPrimaryKey, bRequired, nTableNo, nMaxLength, sGlobalDefaultAttr,
                      sDisplayFormat, sDescription);
  } catch (...) {
    LogAndAbort({TypeName(), "cvColumn_Initialize", 1});
  }
}

Variant TypedColumn::Value() const {
  // Reading follows the alias without touching base_, so the column's own stored value shows again
  // once the alias is dropped.
  if (alias_) return alias_->Column()->Value();
  return base_->Value();
}

void TypedColumn::SetValue(const Variant& value) {
  try {
    Assign(value);
  } catch (const Error& e) {
    throw e.WithSource(TypeName());
  }
}

void TypedColumn::Assign(const Variant& value) {
  // For an aliasing type, any assignment other than a cvColumnRef drops the alias. Assigning a
  // reference stores nothing and runs no validation.
  if (AcceptsAlias()) {
    if (auto ref = value.ObjectAs<cvColumnRef>()) {
      alias_ = std::move(ref);
      return;
    }
    alias_.reset();
  }

  Variant candidate = value;
  Normalize(candidate);
  // Empty and space-only text both become Null here. A required column therefore rejects them with
  // cvValueRequired, and they never reach CheckValue.
  if (!candidate.IsNull() && IsBlankText(candidate)) candidate = Variant::Null();

  if (!IsValid(candidate)) {
    // A lookup column whose value is not in its list stores Null directly through the base column.
    // This skips the changing notification and the equality check below.
    if (IsLookupColumn() && errorCode_ == cvTableValueNotFound) {
      base_->SetValue(Variant::Null());
      return;
    }
    throw Error(errorCode_, TypeName(), ValidationErrorDescription());
  }

  // The changing notification goes out before the equality checks, so it is sent even for an
  // assignment that ends up storing nothing.
  base_->NotifyColumnChanging(candidate);
  const Variant old = base_->Value();
  if (old.IsNull() && candidate.IsNull()) return;
  if (!candidate.IsNull()) {
    // The comparison happens after ToStorage. For a type that stores text "5" as the number 5,
    // assigning "5" over an old 5 stores nothing.
    candidate = ToStorage(candidate);
    if (VariantEquals(candidate, old))
      return;
  }
  base_->SetValue(candidate);
}

bool TypedColumn::IsValid(const Variant& candidate) {
  if (base_->DisableValidation()) return true;
  try {
    errorCode_ = 0;
    if (candidate.IsNull()) {
      if (!IsRequired()) return true;
      errorCode_ = cvValueRequired;
      return false;
    }
    try {
      return CheckValue(candidate);
    } catch (const Error& e) {
      // Any other Error from CheckValue is rethrown to the outer handler, which logs it and raises
      // cvAbort. Only conversion failures make a value invalid.
      if (e.Number() != kTypeMismatch && e.Number() != kOverflow) throw;
      errorCode_ = InvalidValueCode();
      return false;
    }
  } catch (...) {
    LogAndAbort({TypeName(), "IsValid", 0});
  }
}

void TypedColumn::Normalize(Variant&) {}

Variant TypedColumn::ToStorage(const Variant& candidate) { return candidate; }

std::string TypedColumn::ValidationErrorDescription() const {
  return MessageText(errorCode_) + base_->Description();
}

}  // namespace cvkit
