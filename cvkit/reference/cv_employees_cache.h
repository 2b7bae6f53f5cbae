#pragma once
// Typed access to the personnel list, by officer number. Every member forwards to the
// thread's master-list cache, which reads the personnel from the server on each call; this
// class holds nothing.
//
//   auto employees = ThreadEmployeesCache();
//   employees->GetName(Variant(7));            // "Sgt. Dana Keller"; "" for an unknown officer
//   employees->GetTitle(Variant(7));           // the code of the officer's title: "SGT"
//   employees->AllowSelection(Variant(7));     // the active flag; throws Error 13 when unknown
//   employees->GetK9ForEmployee(Variant(7));   // the dog the officer handles, or Null
//
// The text members give "" for a Null number, an unknown officer or a missing field.
// Failures of the personnel read reach the caller as cvAbort, already logged.

#include <memory>
#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class XmlDocument;

class cvEmployeesCache : public virtual Object {
 public:
  cvEmployeesCache() = default;

  // The personnel, fresh from the server: one "Employee" row per officer. Throws cvAbort
  // when the server fails.
  std::shared_ptr<XmlDocument> GetList();

  // The officer's id (OfficerId).
  std::string GetId(const Variant& lNo);
  // The officer's name (Name).
  std::string GetName(const Variant& lNo);
  // The code of the officer's title in the title table (cvTblPersnlTitle); "" when the
  // officer has no title or the title has no code.
  std::string GetTitle(const Variant& lNo);
  // The badge number (BadgeNo).
  std::string GetBadgeNo(const Variant& lNo);
  // The police-training certificate number (MptNo).
  std::string GetMPTNo(const Variant& lNo);
  // The current status number (CurrStatusNo), as text.
  std::string GetStatus(const Variant& lNo);
  // The division number (DeptDivNo) as text in a Variant; "" when unknown.
  Variant GetEmployeeDivision(const Variant& lNo);
  // The team number (DeptTeamNo) as text in a Variant; "" when unknown.
  Variant GetEmployeeTeam(const Variant& lNo);
  // Whether the officer handles a dog (IsK9Handler); false when unknown or unreadable.
  bool EmployeeIsK9Handler(const Variant& lNo);
  // Whether the officer may be chosen for new data: the active flag (ActiveFlag) as a
  // Boolean. Throws Error 13 for an unknown officer, a missing flag or one that is no
  // Boolean.
  bool AllowSelection(const Variant& lNo);
  // The number of the dog the officer handles, as a Long; Null when there is none or the
  // number is Null.
  Variant GetK9ForEmployee(const Variant& lNo);
  // A Boolean: whether some dog names the officer as its handler (false for Null).
  Variant EmployeeHasK9(const Variant& lNo);
};

// The thread's employees cache, created by start-up. Throws Error 91 when start-up could not
// create it.
std::shared_ptr<cvEmployeesCache> ThreadEmployeesCache();

}  // namespace cvkit
