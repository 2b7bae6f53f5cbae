#pragma once
// The library's general-purpose facade. Its members are instance members, but every
// instance shares the thread's state, so code without an instance calls
// `cvCommon::Global()->Member(...)`.
//
//   cvCommon::Global()->IsValidationError(cvValueRequired);      // true
//   cvCommon::Global()->GetGlobalDefaultValue("Alternate State Label");  // "State"

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/variant.h"
#include "cvkit/reference/cv_table_numbers.h"

namespace cvkit {

class cvCommon : public virtual Object {
 public:
  // The thread's cvCommon (created by start-up).
  static std::shared_ptr<cvCommon> Global();

  // True for the column validation codes (cvFirstValidationError to cvLastValidationError),
  // the errors a user can correct by entering another value.
  bool IsValidationError(int32_t nErrNumber);

  // The system-wide default value of `sAttribute` as text. An unset "Alternate ... Label"
  // gives its plain name ("Alternate Site Type Label" gives "Site Type"); with the Canadian
  // format on, "State" reads "Province" and "Zip Code" reads "Postal Code". Any failure
  // gives Empty; nothing is logged or raised.
  Variant GetGlobalDefaultValue(const std::string& sAttribute);

  // Whether the installation uses Canadian postal codes and SINs. Passes configuration
  // errors up unchanged.
  bool UseCanadianFormat();

  // `vUCRCode` when it is one of the crime-reporting codes the reporting standard fixes for
  // table `nTableNo`, else Null. Codes compare exactly: "a" is not "A", and the number 1 is
  // not the code "1". Passes configuration errors up unchanged.
  //   ValidUCRCodeOrNull(cvTblOffnForceUsed, Variant("A"));   // "A"
  //   ValidUCRCodeOrNull(cvTblOffnForceUsed, Variant("E"));   // Null
  Variant ValidUCRCodeOrNull(cvTableNumbers nTableNo, const Variant& vUCRCode);
};

}  // namespace cvkit
