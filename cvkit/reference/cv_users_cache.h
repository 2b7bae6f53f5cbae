#pragma once
// Typed access to the user accounts, by user id.
//
//   auto users = std::make_shared<cvUsersCache>();
//   users->GetName(Variant("dkeller"));        // "Dana Keller" (no trailing blank without a
//                                              // suffix)
//   users->GetOfficerNo(Variant("admin"));     // Null: the field is marked type="Null"
//   users->GetEmailAddress(Variant::Null());   // ""
//   users->GetName(Variant("nobody"));         // throws the invalid-argument error
//
// Holds nothing; the thread's master-list cache reads the accounts from the server on each
// call. A field element whose attribute type is "Null" stands for Null, whatever its text.

#include <memory>
#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class XmlDocument;

class cvUsersCache : public virtual Object {
 public:
  cvUsersCache() = default;

  // The user accounts, fresh from the server: one "UserAccount" row per user. Throws cvAbort
  // when the server fails.
  std::shared_ptr<XmlDocument> GetList();

  // Every member below reads one field of the account whose UserId equals the text of
  // `userId` exactly (case and all). For a Null `userId` the field reads as "". When no
  // account matches they throw the invalid-argument error (the run-time context's number
  // for code 5, source "cvKit: cvUsersCache") with the description "Could not retrieve " +
  // field + " for user. There is no user with a UserId of '" + userId + "'."; cvAbort when
  // the server fails. The text members give "" for a Null or missing field.

  // The user's group number (UserGroupNo), as text.
  std::string GetUserGroupNo(const Variant& userId);
  // The user's officer number (OfficerNo) as text in a Variant, or Null.
  Variant GetOfficerNo(const Variant& userId);
  // First name, last name and the code of the name suffix, separated by blanks, without
  // leading or trailing blanks.
  std::string GetName(const Variant& userId);
  // The code of the user's name suffix (cvTblNameSfx); "" when there is none.
  std::string GetSuffix(const Variant& userId);
  // The code of the user's title (cvTblPersnlTitle); "" when there is none.
  std::string GetTitle(const Variant& userId);
  // The e-mail address (EmailAddress).
  std::string GetEmailAddress(const Variant& userId);
  // Whether the account is active (IsActive as a Boolean). Throws Error 94 for a Null flag
  // and Error 13 for a missing flag or one that is no Boolean.
  bool IsActive(const Variant& userId);

  // For the library's own use.

  // The XPath string literal of `s`: 's' when it holds no apostrophe, otherwise a concat()
  // of its pieces around each apostrophe: O'Brien gives concat('O', "'", 'Brien'). Any text
  // gives a valid literal that stands for exactly that text.
  static std::string Literal(const std::string& s);

  // The field `field` of the account `userId`: Null when the field is marked type="Null",
  // "" when `userId` is Null or the field is missing, otherwise its text. Throws as the
  // members above.
  Variant GetUserValue(const Variant& userId, const std::string& field);
};

}  // namespace cvkit
