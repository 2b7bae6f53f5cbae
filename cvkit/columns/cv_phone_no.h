#pragma once
// A telephone number, stored as text without the mask characters a user interface adds.
// A number of fewer than 10 characters counts as missing: a required column refuses it with
// cvValueRequired, any other column stores it as it is.
//
//   auto phone = std::make_shared<cvPhoneNo>();
//   phone->Initialize("Phone");          // starts with the configured "Area Code", not dirty
//   phone->DisplayFormat();              // "(&&&) &&&-&&&&!"
//   phone->SetValue(Variant("2175551234"));
//   phone->SetIsRequired(true);
//   phone->SetValue(Variant("555-1234")); // throws cvValueRequired, source "cvPhoneNo"

#include <string>

#include "cvkit/columns/minimum_length_text_column.h"

namespace cvkit {

class cvPhoneNo : public MinimumLengthTextColumn {
 public:
  // The base column's Initialize, with "(&&&) &&&-&&&&!" for an empty `sDisplayFormat` and
  // the default of "Area Code" for an empty `sGlobalDefaultAttr`; the column is left clean.
  // An unexpected failure is logged once and raised as cvAbort.
  void Initialize(const std::string& sName, bool bIsPrimaryKey = false, bool bRequired = false,
                  int16_t nTableNo = 0, int16_t nMaxLength = 0,
                  const std::string& sGlobalDefaultAttr = "",
                  const std::string& sDisplayFormat = "",
                  const std::string& sDescription = "") override;

 protected:
  int32_t MinimumLength() const override;
};

}  // namespace cvkit
