/*
 * Fills cvPhoneNo's defaults: an empty display format becomes the phone mask, and an empty default
 * attribute becomes "Area Code". Ten characters is the shortest number the column accepts.
 */
#include "cvkit/columns/cv_phone_no.h"

namespace cvkit {

void cvPhoneNo::Initialize(const std::string& sName, bool bIsPrimaryKey, bool bRequired,
                           int16_t nTableNo, int16_t nMaxLength,
                           const std::string& sGlobalDefaultAttr, const std::string& sDisplayFormat,
                           const std::string& sDescription) {
  TypedColumn::Initialize(sName, bIsPrimaryKey, bRequired, nTableNo, nMaxLength,
                          sGlobalDefaultAttr.empty() ? "Area Code" : sGlobalDefaultAttr,
                          sDisplayFormat.empty() ? "(&&&) &&&-&&&&!" : sDisplayFormat,
                          sDescription);
  // Clears any dirty flag the default value raised, so a new column reads clean.
  SetIsDirty(false);
}

int32_t cvPhoneNo::MinimumLength() const { return 10; }

CVKIT_REGISTER_CLASS(cvPhoneNo, "CVKit.cvPhoneNo", "cvColumn");

}  // namespace cvkit
