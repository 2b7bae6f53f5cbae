/*
 * Answers questions about offenses by number by passing each call on to the thread's master-list
 * cache. The one member with logic of its own, GetFormattedUCRCode, builds its code from the
 * report code and sub-code, read through this class's own getters.
 */
#include "cvkit/reference/cv_offenses_cache.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/core/library_state.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {

CVKIT_REGISTER_CLASS(cvOffensesCache, "CVKit.cvOffensesCache");

std::shared_ptr<XmlDocument> cvOffensesCache::GetList() {
  return ThreadMasterListCache()->GetOffenses();
}

std::string cvOffensesCache::GetId(const Variant& lNo) {
  return ThreadMasterListCache()->GetOffenseIdForNo(lNo);
}

std::string cvOffensesCache::GetChapter(const Variant& lNo) {
  return ThreadMasterListCache()->GetOffenseChapterForNo(lNo);
}

std::string cvOffensesCache::GetDesc(const Variant& lNo) {
  return ThreadMasterListCache()->GetOffenseDescForNo(lNo);
}

std::string cvOffensesCache::GetCleryCode(const Variant& lNo) {
  return ThreadMasterListCache()->GetOffenseCleryCodeForNo(lNo);
}

std::string cvOffensesCache::GetRptCode(const Variant& lNo) {
  return ThreadMasterListCache()->GetOffenseRptCodeForNo(lNo);
}

std::string cvOffensesCache::GetRptSubCode(const Variant& lNo) {
  return ThreadMasterListCache()->GetOffenseRptSubCodeForNo(lNo);
}

Variant cvOffensesCache::GetSubSection(const Variant& lNo) {
  // The master-list cache's answer is wrapped in a Variant here, because GetSubSection and GetText
  // hand their callers a Variant rather than a string.
  return Variant(ThreadMasterListCache()->GetOffenseSubSectionForNo(lNo));
}

Variant cvOffensesCache::GetText(const Variant& lNo) {
  return Variant(ThreadMasterListCache()->GetOffenseTextForNo(lNo));
}

std::string cvOffensesCache::GetSection(const Variant& lNo) {
  return ThreadMasterListCache()->GetOffenseSectionForNo(lNo);
}

std::string cvOffensesCache::GetIBRCode(const Variant& lNo) {
  return ThreadMasterListCache()->GetOffenseIBRCodeForNo(lNo);
}

int16_t cvOffensesCache::GetOffenseNo(const Variant& lID) {
  return ThreadMasterListCache()->GetOffenseNoForID(lID);
}

std::string cvOffensesCache::GetDegree(const Variant& lNo) {
  return ThreadMasterListCache()->GetOffenseDegreeForNo(lNo);
}

std::string cvOffensesCache::GetCategory(const Variant& lNo) {
  return ThreadMasterListCache()->GetOffenseCategoryForNo(lNo);
}

std::string cvOffensesCache::GetNCIC(const Variant& lNo) {
  return ThreadMasterListCache()->GetOffenseNCICForNo(lNo);
}

std::string cvOffensesCache::GetFormattedUCRCode(const Variant& lNo) {
  const std::string code = GetRptCode(lNo);
  // The check runs on the code before it is trimmed, and when it fails the sub-code is never read.
  if (!IsNumeric(Variant(code))) return "";
  // The report code as two digits: a single digit gains a leading zero, and of a longer
  // code only the last two digits count.
  const std::string head = Right("0" + Trim(code), 2);
  // The trailing "0" fills the third character when the sub-code is empty, and Left drops anything
  // past three characters: report code "7" with no sub-code gives "07" + "" + "0" = "070", and
  // sub-code "FX" after "06" gives "06FX0", which is cut to "06F".
  return Left(head + Trim(GetRptSubCode(lNo)) + "0", 3);
}

std::shared_ptr<cvOffensesCache> ThreadOffensesCache() {
  return RequireObject(ThreadState().offensesCache);
}

}  // namespace cvkit
