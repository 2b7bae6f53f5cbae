/*
 * Builds the per-thread library state at start-up. It opens the error log first, then creates the
 * shared objects and caches one at a time in a fixed order, ending with the UI list cache. An
 * error from opening the log escapes to the caller. A failure in any later creation is logged
 * together with the step that failed and stops the sequence, so the remaining members stay unset.
 * AssignVariant is a plain assignment helper.
 */
#include "cvkit/core/base_module.h"

#include "cvkit/common/cv_common.h"
#include "cvkit/common/cv_common_events.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/error_log.h"
#include "cvkit/reference/cv_agencies_cache.h"
#include "cvkit/reference/cv_attachment_folders_cache.h"
#include "cvkit/reference/cv_employees_cache.h"
#include "cvkit/reference/cv_k9s_cache.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/reference/cv_modules_cache.h"
#include "cvkit/reference/cv_offenses_cache.h"
#include "cvkit/reference/cv_streets_cache.h"
#include "cvkit/reference/cv_tables_cache.h"
#include "cvkit/reference/cv_user_groups_cache.h"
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
  // This call sits outside the try block, so an error from opening the log is not caught here and
  // reaches the caller of Main.
  state.errorLog->Open("", "CVCOMLog", true, 0, 0, true, openText, openFlag);

  int step = 0;
  try {
    step = 1;
    state.common = std::make_shared<cvCommon>();
    step = 2;
    state.commonEvents = std::make_shared<cvCommonEvents>();
    step = 3;
    state.masterListCache = std::make_shared<cvMasterListCache>();
    step = 4;
    state.agenciesCache = std::make_shared<cvAgenciesCache>();
    step = 5;
    state.employeesCache = std::make_shared<cvEmployeesCache>();
    step = 6;
    state.attachmentFoldersCache = std::make_shared<cvAttachmentFoldersCache>();
    step = 7;
    state.k9sCache = std::make_shared<cvK9sCache>();
    step = 8;
    state.modulesCache = std::make_shared<cvModulesCache>();
    step = 9;
    state.offensesCache = std::make_shared<cvOffensesCache>();
    step = 10;
    state.streetsCache = std::make_shared<cvStreetsCache>();
    step = 11;
    state.tablesCache = std::make_shared<cvTablesCache>();
    step = 12;
    state.userGroupsCache = std::make_shared<cvUserGroupsCache>();
    step = 13;
    InitializeUIListCache();
  } catch (...) {
    // The error is logged and swallowed, so Main returns normally; every object after the failing
    // step is left unset.
    LogOnce({"BaseModule", "Main", step, LogStyle::kLineColon, "Error initializing CVKit: "},
            CurrentError());
  }
}

void AssignVariant(Variant& destination, const Variant& value) { destination = value; }

}  // namespace cvkit
