/*
 * Sets the ZIP code column up through the base Initialize and picks its display mask from the
 * value held and the Canadian setting. The class is registered by name so CreateObject can build
 * it.
 */
#include "cvkit/columns/cv_zip_code.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/common/cv_common.h"

namespace cvkit {

void cvZipCode::Initialize(const std::string& sName, bool bIsPrimaryKey, bool bRequired,
                           int16_t nTableNo, int16_t nMaxLength,
                           const std::string& sGlobalDefaultAttr, const std::string& sDisplayFormat,
                           const std::string& sDescription) {
  TypedColumn::Initialize(sName, bIsPrimaryKey, bRequired, nTableNo, nMaxLength, sGlobalDefaultAttr,
                          sDisplayFormat, sDescription);
  // The base Initialize may store a configured default value, such as "62701" under "Default Zip",
  // so the dirty flag is cleared afterwards to leave the column clean.
  SetIsDirty(false);
}

std::string cvZipCode::DisplayFormat() const {
  const Variant value = Value();
  if (value.IsNull()) return " ";
  if (cvCommon::Global()->UseCanadianFormat()) return "&&& &&&!";
  // "627011234" (9 characters) gets the ZIP+4 mask and "62701" gets none. The Canadian check runs
  // first, so under that setting even "12345" shows "&&& &&&!".
  if (Len(CStr(value)) > 5) return "&&&&&-&&&&!";
  return "";
}

// Long enough for a five-digit ZIP code (and so for ZIP+4 and Canadian codes too).
int32_t cvZipCode::MinimumLength() const { return 5; }

CVKIT_REGISTER_CLASS(cvZipCode, "CVKit.cvZipCode", "cvColumn");

}  // namespace cvkit
