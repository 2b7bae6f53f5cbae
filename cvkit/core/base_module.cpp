#include "cvkit/core/base_module.h"

#include "cvkit/common/cv_common.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/error_log.h"
#include "cvkit/reference/ui_list_helper.h"

namespace cvkit {

void Main() {
  // Called from ThreadState() while the state is being built, so it fills the state it is
  // given rather than asking for it again.
  LibraryState& state = ThreadState();

  // A log that cannot be opened fails start-up as a whole.
  state.errorLog = CreateComponent<ErrorLog>();
  std::string openText;
  bool openFlag = true;
  state.errorLog->Open("", "CVCOMLog", true, 0, 0, true, openText, openFlag);

  int step = 0;
  try {
    step = 1;
    state.common = std::make_shared<cvCommon>();
    step = 2;
    InitializeUIListCache();
  } catch (...) {
    LogOnce({"BaseModule", "Main", step, LogStyle::kLineColon, "Error initializing CVKit: "},
            CurrentError());
  }
}

void AssignVariant(Variant& destination, const Variant& value) { destination = value; }

}  // namespace cvkit
