/*
 * Implements the Boolean column, which holds false instead of Null from construction on and again
 * after an Initialize that left it Null. Candidates are validated and converted with CBool.
 */
#include "cvkit/columns/cv_boolean.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"

namespace cvkit {

// The dirty flag is cleared so that the default false does not count as an edit.
cvBoolean::cvBoolean() {
  BaseColumn()->SetValue(Variant(false));
  BaseColumn()->SetIsDirty(false);
}

void cvBoolean::Initialize(const std::string& sName, bool bIsPrimaryKey, bool bRequired,
                           int16_t nTableNo, int16_t nMaxLength,
                           const std::string& sGlobalDefaultAttr, const std::string& sDisplayFormat,
                           const std::string& sDescription) {
  TypedColumn::Initialize(sName, bIsPrimaryKey, bRequired, nTableNo, nMaxLength, sGlobalDefaultAttr,
                          sDisplayFormat, sDescription);
  // A failure while restoring false is logged with procedure cvColumn_Initialize and raised as an
  // abort.
  try {
    if (BaseColumn()->Value().IsNull()) {
      BaseColumn()->SetValue(Variant(false));
      BaseColumn()->SetIsDirty(false);
    }
  } catch (...) {
    LogAndAbort({TypeName(), "cvColumn_Initialize", 2});
  }
}

int32_t cvBoolean::InvalidValueCode() const { return cvInvalidBooleanValue; }

bool cvBoolean::CheckValue(const Variant& candidate) {
  // CBool throws for values it cannot convert. Otherwise its result is unused and the value is
  // accepted.
  CBool(candidate);
  return true;
}

Variant cvBoolean::ToStorage(const Variant& candidate) { return Variant(CBool(candidate)); }

CVKIT_REGISTER_CLASS(cvBoolean, "CVKit.cvBoolean", "cvColumn");

}  // namespace cvkit
