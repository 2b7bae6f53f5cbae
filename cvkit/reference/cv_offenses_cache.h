#pragma once
// Typed access to the offense list (statutes with their reporting codes), by offense
// number. Every member forwards to the thread's master-list cache, which memoises the answers
// until a refresh; this class holds nothing.
//
//   auto offenses = ThreadOffensesCache();
//   offenses->GetDesc(Variant(12));              // "Retail Theft"; "" for an unknown offense
//   offenses->GetOffenseNo(Variant("18-3929"));  // 12; 0 when no offense has that id
//   offenses->GetFormattedUCRCode(Variant(12));  // "06F": report code 6, sub-code F
//
// The text members give "" for a Null number, an unknown offense or a missing field.
// Failures of the offense read reach the caller as cvAbort, already logged.

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class XmlDocument;

class cvOffensesCache : public virtual Object {
 public:
  cvOffensesCache() = default;

  // The offenses, fresh from the server: one "Offense" row per offense. Throws cvAbort when
  // the server fails.
  std::shared_ptr<XmlDocument> GetList();

  // The offense's id (OffenseId), the statute citation users type.
  std::string GetId(const Variant& lNo);
  // The statute chapter (Chapter).
  std::string GetChapter(const Variant& lNo);
  // The description (Description).
  std::string GetDesc(const Variant& lNo);
  // The campus-crime reporting code (CleryCode).
  std::string GetCleryCode(const Variant& lNo);
  // The crime-reporting code (RptCode).
  std::string GetRptCode(const Variant& lNo);
  // The crime-reporting sub-code (RptSubCode).
  std::string GetRptSubCode(const Variant& lNo);
  // The statute sub-section (SubSection) as text in a Variant.
  Variant GetSubSection(const Variant& lNo);
  // The statute text from the server, as text in a Variant; "" for a Null number. The
  // server's errors pass through unchanged.
  Variant GetText(const Variant& lNo);
  // The statute section (Section).
  std::string GetSection(const Variant& lNo);
  // The incident-based reporting code (IBRCode).
  std::string GetIBRCode(const Variant& lNo);
  // The number of the offense whose id is `lID`; 0 when there is none.
  int16_t GetOffenseNo(const Variant& lID);
  // The degree (Degree).
  std::string GetDegree(const Variant& lNo);
  // The category (Category).
  std::string GetCategory(const Variant& lNo);
  // The national crime-information code number (NCICCodeNo).
  std::string GetNCIC(const Variant& lNo);

  // The three-character crime-reporting code: the report code as two digits followed by the
  // sub-code, padded with "0" and cut to three characters. Report code 9 with sub-code A
  // gives "09A", 13 without sub-code "130", 120 with sub-code B "20B". "" when the report
  // code is not numeric.
  std::string GetFormattedUCRCode(const Variant& lNo);
};

// The thread's offenses cache, created by start-up. Throws Error 91 when start-up could not
// create it.
std::shared_ptr<cvOffensesCache> ThreadOffensesCache();

}  // namespace cvkit
