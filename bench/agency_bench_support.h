#pragma once
// The agency the record-save benchmarks write: ten contacts under one agency, built and
// changed through cvAgencyBO.
//
//   auto bo = cvkit::bench::NewAgency("WS3");
//   bo->Save();                                       // 11 inserts
//   bo = std::make_shared<cvkit::cvAgencyBO>();
//   bo->Load(agencyNo);
//   cvkit::bench::ChangeEveryRow(bo, ++round);
//   bo->Save();                                       // 11 updates under the stamp check
//
// Header-only: included by the benchmark programs in bench/.

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/variant.h"
#include "cvkit/records/cv_agency_bo.h"
#include "cvkit/records/cv_table_collection.h"

namespace cvkit::bench {

// How many contacts the agency has.
inline constexpr int kContacts = 10;

inline std::shared_ptr<cvTableObject> Part(const std::shared_ptr<cvAgencyBO>& bo, const char* key) {
  return std::dynamic_pointer_cast<cvTableObject>(bo->Item(Variant(key)));
}
inline std::shared_ptr<cvTableCollection> Contacts(const std::shared_ptr<cvAgencyBO>& bo) {
  return std::dynamic_pointer_cast<cvTableCollection>(bo->Item(Variant("Contacts")));
}
inline void Set(const std::shared_ptr<cvTableObject>& record, const char* column,
                const Variant& value) {
  record->Column(Variant(column))->SetValue(value);
}

// A new, unsaved agency with the id `agencyId` and kContacts contacts.
inline std::shared_ptr<cvAgencyBO> NewAgency(const std::string& agencyId = "BENCH") {
  auto bo = std::make_shared<cvAgencyBO>();
  auto agency = Part(bo, "Agency");
  Set(agency, "AgencyId", Variant(agencyId));
  Set(agency, "AgencyName", Variant("Benchmark Township Police"));
  Set(agency, "City", Variant("Maple Grove"));
  Set(agency, "Population", Variant(int32_t{18342}));
  for (int i = 0; i < kContacts; ++i) {
    auto contact = Contacts(bo)->Add();
    Set(contact, "LastName", Variant("Contact" + std::to_string(i)));
    Set(contact, "FirstName", Variant("Pat"));
    Set(contact, "City", Variant("Bellefonte"));
  }
  return bo;
}

// The contacts' City in `round`, so a raw baseline writes what ChangeEveryRow writes. Round 1
// moves them away from NewAgency's town, so every round changes every row.
inline const char* CityOfRound(int round) { return round % 2 ? "State College" : "Bellefonte"; }

// Changes every row of a loaded agency: the agency's Population (18342 + `round`) and each
// contact's City, which alternates between two towns from one round to the next.
inline void ChangeEveryRow(const std::shared_ptr<cvAgencyBO>& bo, int round) {
  Set(Part(bo, "Agency"), "Population", Variant(int32_t{18342 + round}));
  for (int i = 1; i <= kContacts; ++i)
    Set(Contacts(bo)->Item(Variant(int32_t{i})), "City", Variant(CityOfRound(round)));
}

}  // namespace cvkit::bench
