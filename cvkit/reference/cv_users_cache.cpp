/*
 * Reads single fields of user accounts from the thread's master-list users document, looked up by
 * user id. GetUserValue is the one path every member takes: it builds an XPath with Literal to
 * find the UserAccount row whose UserId equals the id's text, throws the invalid-procedure-call
 * error when no row matches, and maps a field marked type="Null" to Null and a missing field to
 * "". The typed members wrap it, using TextOf to turn Null into "" and the thread's tables cache
 * to turn suffix and title numbers into codes.
 */
#include "cvkit/reference/cv_users_cache.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/reference/cv_table_numbers.h"
#include "cvkit/reference/cv_tables_cache.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

// A field read for a text member: Null (a field marked type="Null") reads as nothing.
std::string TextOf(const Variant& value) { return value.IsNull() ? "" : CStr(value); }

}  // namespace

// Registration lets CreateObject build this class from the name "CVKit.cvUsersCache".
CVKIT_REGISTER_CLASS(cvUsersCache, "CVKit.cvUsersCache");

std::shared_ptr<XmlDocument> cvUsersCache::GetList() { return ThreadMasterListCache()->GetUsers(); }

std::string cvUsersCache::Literal(const std::string& s) {
  // Text without an apostrophe can sit inside single quotes unchanged, so no concat() is needed.
  if (s.find('\'') == std::string::npos) return "'" + s + "'";
  // Each apostrophe closes the quoted piece before it, stands alone in double quotes, and
  // opens the next piece: O'Brien gives concat('O', "'", 'Brien').
  std::string joined;
  for (char c : s) {
    if (c == '\'') {
      // The leading "concat('" and trailing "')" open the first piece and close the last, so a
      // lone apostrophe gives concat('', "'", '') with empty pieces at both ends.
      joined += "', \"'\", '";
    } else {
      joined += c;
    }
  }
  return "concat('" + joined + "')";
}

Variant cvUsersCache::GetUserValue(const Variant& userId, const std::string& field) {
  // A Null id returns before any server read or row lookup, so it never raises the no-such-user
  // error.
  if (userId.IsNull()) return Variant("");
  const std::string id = CStr(userId);
  XmlNodePtr row =
      GetList()->DocumentElement()->SelectSingleNode("UserAccount[UserId=" + Literal(id) + "]");
  if (!row) {
    throw Error(RuntimeErrorNumber(kInvalidProcedureCall), LogSource("cvUsersCache"),
                "Could not retrieve " + field + " for user. There is no user with a UserId of '" +
                    id + "'.");
  }
  XmlNodePtr value = row->SelectSingleNode(field);
  if (!value) return Variant("");
  const Variant type = value->GetAttribute("type");
  // The attribute decides, not the text: a field whose text is "0" but is marked type="Null" still
  // reads as Null.
  if (type.IsString() && type.StringRef() == "Null") return Variant::Null();
  return Variant(value->Text());
}

std::string cvUsersCache::GetUserGroupNo(const Variant& userId) {
  return TextOf(GetUserValue(userId, "UserGroupNo"));
}

Variant cvUsersCache::GetOfficerNo(const Variant& userId) {
  return GetUserValue(userId, "OfficerNo");
}

std::string cvUsersCache::GetName(const Variant& userId) {
  const std::string first = TextOf(GetUserValue(userId, "FirstName"));
  const std::string last = TextOf(GetUserValue(userId, "LastName"));
  // Trim removes only the leading and trailing blanks left by empty parts, so a user with no
  // suffix gets no trailing blank.
  return Trim(first + " " + last + " " + GetSuffix(userId));
}

std::string cvUsersCache::GetSuffix(const Variant& userId) {
  // A Null or missing Suffix is passed to GetCode, and TextOf turns the Null it gives back into
  // "".
  return TextOf(ThreadTablesCache()->GetCode(cvTblNameSfx, GetUserValue(userId, "Suffix")));
}

std::string cvUsersCache::GetTitle(const Variant& userId) {
  return TextOf(ThreadTablesCache()->GetCode(cvTblPersnlTitle, GetUserValue(userId, "TitleNo")));
}

std::string cvUsersCache::GetEmailAddress(const Variant& userId) {
  return TextOf(GetUserValue(userId, "EmailAddress"));
}

bool cvUsersCache::IsActive(const Variant& userId) {
  // CBool gets the raw Variant, so a Null-marked flag or a missing one ("") raises rather than
  // reading as false.
  return CBool(GetUserValue(userId, "IsActive"));
}

}  // namespace cvkit
