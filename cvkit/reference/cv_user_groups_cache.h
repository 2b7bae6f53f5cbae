#pragma once
// Typed access to the user groups, by group number, and the permission check behind every
// action a user may take.
//
//   auto groups = ThreadUserGroupsCache();
//   groups->GetName(Variant(2));                                // "Patrol"
//   groups->ActionPermitted(Variant(2), "Incident", prmtEdit);  // bit 2 of the group's value
//
// Holds nothing; the thread's master-list cache keeps the user-groups document after its
// first read, and the permission catalogue is the thread's install options.

#include <memory>
#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"
#include "cvkit/reference/cv_permission_constants.h"

namespace cvkit {

class XmlDocument;

class cvUserGroupsCache : public virtual Object {
 public:
  cvUserGroupsCache() = default;

  // The user groups: one "UserGroup" row per group, read once and then held until a
  // refresh. Throws cvAbort when the server fails.
  std::shared_ptr<XmlDocument> GetList();

  // The group's name (UserGroupName); "" for a Null number, an unknown group or a missing
  // field.
  std::string GetName(const Variant& lNo);

  // Whether group `lNo` may perform `lAction` in module `sModuleKey`: true exactly when the
  // install options define that action for the module with an active flag that reads true,
  // and the group's permission value for the module (a 32-bit bit set, read fresh from the
  // server) has bit `lAction` set. Action 31 is the sign bit, so the value -2147483648
  // grants action 31 alone. False when the definition or the group's value is missing and
  // on any failure other than cvAbort, which passes up (failures to read the install
  // options or the permissions, already logged). The module key and group number are
  // matched as values: no text of theirs changes the query.
  bool ActionPermitted(const Variant& lNo, const std::string& sModuleKey,
                       cvPermissionConstants lAction);
};

// The thread's user-groups cache, created by start-up. Throws Error 91 when start-up could
// not create it.
std::shared_ptr<cvUserGroupsCache> ThreadUserGroupsCache();

}  // namespace cvkit
