/*
 * Agency lookups by agency number. Each member hands the number to the thread's master-list cache
 * and returns its answer unchanged, and the class keeps no state, so every call reads through that
 * cache. Text members get "" from the cache on any failure. GetPopulation and GetHasLogo convert
 * the field text with CInt and CBool, and those conversions are where their errors come from.
 * State, county and jurisdiction come from the agency row as value numbers, which the cache
 * resolves in the matching code table.
 */
#include "cvkit/reference/cv_agencies_cache.h"

#include "cvkit/automation/error.h"
#include "cvkit/core/library_state.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {

CVKIT_REGISTER_CLASS(cvAgenciesCache, "CVKit.cvAgenciesCache");

std::shared_ptr<XmlDocument> cvAgenciesCache::GetList() {
  return ThreadMasterListCache()->GetAgencies();
}

std::string cvAgenciesCache::GetId(const Variant& lNo) {
  return ThreadMasterListCache()->GetAgencyIdForNo(lNo);
}

std::string cvAgenciesCache::GetName(const Variant& lNo) {
  return ThreadMasterListCache()->GetAgencyNameForNo(lNo);
}

std::string cvAgenciesCache::GetAddress(const Variant& lNo) {
  return ThreadMasterListCache()->GetAgencyAddressForNo(lNo);
}

std::string cvAgenciesCache::GetAddress2(const Variant& lNo) {
  return ThreadMasterListCache()->GetAgencyAddress2ForNo(lNo);
}

std::string cvAgenciesCache::GetCity(const Variant& lNo) {
  return ThreadMasterListCache()->GetAgencyCityForNo(lNo);
}

std::string cvAgenciesCache::GetState(const Variant& lNo) {
  return ThreadMasterListCache()->GetAgencyStateForNo(lNo);
}

std::string cvAgenciesCache::GetStateName(const Variant& lNo) {
  return ThreadMasterListCache()->GetAgencyStateNameForNo(lNo);
}

std::string cvAgenciesCache::GetZip(const Variant& lNo) {
  return ThreadMasterListCache()->GetAgencyZipForNo(lNo);
}

std::string cvAgenciesCache::GetPhone(const Variant& lNo) {
  return ThreadMasterListCache()->GetAgencyPhoneForNo(lNo);
}

std::string cvAgenciesCache::GetCounty(const Variant& lNo) {
  return ThreadMasterListCache()->GetAgencyCountyForNo(lNo);
}

// The cache returns the jurisdiction's code from the jurisdiction table, not its description.
std::string cvAgenciesCache::GetJurisdiction(const Variant& lNo) {
  return ThreadMasterListCache()->GetAgencyJurisdicForNo(lNo);
}

std::string cvAgenciesCache::GetORINbr(const Variant& lNo) {
  return ThreadMasterListCache()->GetAgencyORINbrForNo(lNo);
}

// The cache returns 0 for a Null number before any read. For an unknown agency the text is "",
// which CInt rejects.
int16_t cvAgenciesCache::GetPopulation(const Variant& lNo) {
  return ThreadMasterListCache()->GetAgencyPopulationForNo(lNo);
}

// A Null number gives false; otherwise the HasLogo text goes through CBool, which raises for "".
bool cvAgenciesCache::GetHasLogo(const Variant& lNo) {
  return ThreadMasterListCache()->GetAgencyHasLogoForNo(lNo);
}

// The object is taken from this thread's state, where start-up stores it.
std::shared_ptr<cvAgenciesCache> ThreadAgenciesCache() {
  return RequireObject(ThreadState().agenciesCache);
}

}  // namespace cvkit
