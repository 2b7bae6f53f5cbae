#include "cvkit/common/cv_common.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/library_state.h"
#include "cvkit/core/singletons.h"

namespace cvkit {
namespace {

std::string TrimmedLower(const std::string& text) { return LCase(Trim(text)); }

}  // namespace

std::shared_ptr<cvCommon> cvCommon::Global() {
  auto& state = ThreadState();
  if (!state.common) state.common = std::make_shared<cvCommon>();
  return state.common;
}

bool cvCommon::IsValidationError(int32_t nErrNumber) {
  return nErrNumber >= cvFirstValidationError && nErrNumber <= cvLastValidationError;
}

Variant cvCommon::GetGlobalDefaultValue(const std::string& sAttribute) {
  try {
    std::string value =
        Singletons::CorvaneCore()->SystemInfo()->GetDefaultValue("_Global", sAttribute);
    const std::string alternate = "Alternate ";
    if (value.empty() && sAttribute.compare(0, alternate.size(), alternate) == 0)
      value = Replace(Replace(sAttribute, alternate, ""), " Label", "");
    if (UseCanadianFormat()) {
      const std::string folded = TrimmedLower(value);
      if (folded == "state") value = "Province";
      else if (folded == "zip code") value = "Postal Code";
    }
    return Variant(std::move(value));
  } catch (...) {
    return Variant();
  }
}

bool cvCommon::UseCanadianFormat() {
  return Singletons::CorvaneCore()->SystemInfo()->ModuleOptionOn(
      "_Global", "Use Canadian Format for Postal Codes and SINs");
}

CVKIT_REGISTER_CLASS(cvCommon, "CVKit.cvCommon");

}  // namespace cvkit
