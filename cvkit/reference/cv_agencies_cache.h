#pragma once
// Typed access to the agency list, by agency number (1 is the home agency). Every member
// forwards to the thread's master-list cache, which reads the agencies from the server on
// each call; this class holds nothing.
//
//   auto agencies = ThreadAgenciesCache();
//   agencies->GetName(Variant(1));        // "Millbrook Township Police"
//   agencies->GetState(Variant(1));       // the state's code: "PA"
//   agencies->GetStateName(Variant(1));   // the state's description: "Pennsylvania"
//   agencies->GetPopulation(Variant(9));  // throws Error 13 for an unknown agency
//
// The text members give "" for a Null number, an unknown agency or a missing field.
// Failures of the agency read reach the caller as cvAbort, already logged.

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class XmlDocument;

class cvAgenciesCache : public virtual Object {
 public:
  cvAgenciesCache() = default;

  // The agencies, fresh from the server: one "Agency" row per agency. Throws cvAbort when
  // the server fails.
  std::shared_ptr<XmlDocument> GetList();

  // The agency's id (AgencyId).
  std::string GetId(const Variant& lNo);
  // The agency's name (AgencyName).
  std::string GetName(const Variant& lNo);
  // The first and second address lines (Address, Address2).
  std::string GetAddress(const Variant& lNo);
  std::string GetAddress2(const Variant& lNo);
  // The city (City).
  std::string GetCity(const Variant& lNo);
  // The code of the agency's state in the state table (cvTblState).
  std::string GetState(const Variant& lNo);
  // The description of the agency's state in the state table.
  std::string GetStateName(const Variant& lNo);
  // The zip code (ZipCode).
  std::string GetZip(const Variant& lNo);
  // The phone number (PhoneNo).
  std::string GetPhone(const Variant& lNo);
  // The description of the agency's county in the county table (cvTblCountyCode).
  std::string GetCounty(const Variant& lNo);
  // The code of the agency's jurisdiction in the jurisdiction table (cvTblJurisdictionNo).
  std::string GetJurisdiction(const Variant& lNo);
  // The originating agency identifier (ORINbr).
  std::string GetORINbr(const Variant& lNo);
  // The population served (Population); 0 for a Null number. Throws Error 13 when the
  // agency or the field is missing and the conversion's error for a value that is no
  // Integer.
  int16_t GetPopulation(const Variant& lNo);
  // Whether the agency has a logo (HasLogo); false for a Null number. Throws Error 13 when
  // the agency or the field is missing or the value is no Boolean.
  bool GetHasLogo(const Variant& lNo);
};

// The thread's agencies cache, created by start-up. Throws Error 91 when start-up could not
// create it.
std::shared_ptr<cvAgenciesCache> ThreadAgenciesCache();

}  // namespace cvkit
