#include "cvkit/reference/cv_user_groups_cache.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/core/system_info_module.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {

CVKIT_REGISTER_CLASS(cvUserGroupsCache, "CVKit.cvUserGroupsCache");

std::shared_ptr<XmlDocument> cvUserGroupsCache::GetList() {
  return ThreadMasterListCache()->GetUserGroups();
}

std::string cvUserGroupsCache::GetName(const Variant& lNo) {
  return ThreadMasterListCache()->GetUserGroupNameForNo(lNo);
}

bool cvUserGroupsCache::ActionPermitted(const Variant& lNo, const std::string& sModuleKey,
                                        cvPermissionConstants lAction) {
  try {
    LibraryState& state = ThreadState();
    if (!state.installOptions) LoadInstallOptions();
    const std::shared_ptr<XmlDocument> options = state.installOptions;
    if (!options) return false;

    // The module key and group number are bound as values, so neither can reshape the
    // queries; the action is one of our own numbers.
    const std::string action = std::to_string(static_cast<int32_t>(lAction));
    XmlNodePtr activeFlag = options->DocumentElement()->SelectSingleNode(
        "Module[ModuleKey = $moduleKey]/Permissions/Permission[OrderNum = " + action +
            "]/ActiveFlag",
        {{"moduleKey", sModuleKey}});
    if (!activeFlag) return false;

    XmlNodePtr permissions =
        ThreadMasterListCache()->GetUserGroupPermissions()->DocumentElement()->SelectSingleNode(
            "UserGroup[UserGroupNo = number($groupNo) and ModuleKey = $moduleKey]"
            "/PermissionsValue",
            {{"groupNo", CStr(lNo)}, {"moduleKey", sModuleKey}});
    if (!permissions) return false;

    // A permission value is a 32-bit set with one bit per action; action 31 is the sign
    // bit, which the unsigned mask reaches without overflow.
    if (lAction < 0 || lAction > 31) return false;
    const uint32_t mask = uint32_t{1} << static_cast<uint32_t>(lAction);
    const bool defined = CBool(Variant(activeFlag->Text()));
    const auto granted = static_cast<uint32_t>(CLng(Variant(permissions->Text())));
    return defined && (granted & mask) != 0;
  } catch (...) {
    const Error error = CurrentError();
    // Reading the install options or the permissions failed and was logged: pass it up.
    // Anything else (an unreadable value, a Null group number) denies the action.
    if (error.Number() == cvAbort) throw error;
    return false;
  }
}

std::shared_ptr<cvUserGroupsCache> ThreadUserGroupsCache() {
  return RequireObject(ThreadState().userGroupsCache);
}

}  // namespace cvkit
