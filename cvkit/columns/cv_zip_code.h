#pragma once
// A ZIP code or, under the Canadian setting, a postal code, stored as text without the mask
// characters. A code of fewer than 5 characters counts as missing: a required column refuses
// it with cvValueRequired, any other column stores it as it is. (Stored codes have 5 or 9
// characters, Canadian ones 6.)
//
//   auto zip = std::make_shared<cvZipCode>();
//   zip->Initialize("Zip");
//   zip->DisplayFormat();                 // " " while empty
//   zip->SetValue(Variant("627011234"));
//   zip->DisplayFormat();                 // "&&&&&-&&&&!"; "" for "62701"; "&&& &&&!" under
//                                         // the Canadian setting

#include <string>

#include "cvkit/columns/minimum_length_text_column.h"

namespace cvkit {

class cvZipCode : public MinimumLengthTextColumn {
 public:
  // The base column's Initialize; the column is left clean. An unexpected failure is logged
  // once and raised as cvAbort.
  void Initialize(const std::string& sName, bool bIsPrimaryKey = false, bool bRequired = false,
                  int16_t nTableNo = 0, int16_t nMaxLength = 0,
                  const std::string& sGlobalDefaultAttr = "",
                  const std::string& sDisplayFormat = "",
                  const std::string& sDescription = "") override;

  // The mask for the value held: " " when Null; "&&& &&&!" under the Canadian setting;
  // "&&&&&-&&&&!" for more than 5 characters; "" otherwise. Passes configuration errors up.
  std::string DisplayFormat() const override;

 protected:
  int32_t MinimumLength() const override;
};

}  // namespace cvkit
