#include "cvkit/reference/cv_streets_cache.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/reference/cv_street_grid.h"
#include "cvkit/reference/cv_table_numbers.h"
#include "cvkit/reference/cv_tables_cache.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

// Every member of this class logs a failure here and raises it again with its own number,
// so a host sees the original error rather than cvAbort. An error the master-list cache
// already logged arrives as cvAbort and LogOnce leaves it alone.
[[noreturn]] void LogAndRaiseAgain(const char* procedure, int step) {
  Error error = CurrentError();
  LogOnce({"cvStreetsCache", procedure, step, LogStyle::kLineEquals}, error);
  throw error;
}

// The text of the row's field `name`, or "" when the row has no such field.
std::string FieldText(const XmlNodePtr& row, const char* name) {
  XmlNodePtr field = row->SelectSingleNode(name);
  return field ? field->Text() : std::string();
}

// A code or description read for display: Null shows as nothing.
std::string DisplayText(const Variant& value) { return value.IsNull() ? "" : CStr(value); }

// The full name without a handler of its own, so that a member using it logs a failure
// once, under its own name.
std::string FullName(const Variant& lNo, int& step) {
  step = 1;
  auto cache = ThreadMasterListCache();
  const std::string name = cache->GetStreetNameForNo(lNo);
  const std::string type = cache->GetStreetTypeNoForNo(lNo);
  step = 2;
  if (IsNumeric(Variant(type))) {
    return name + " " + DisplayText(ThreadTablesCache()->GetDesc(cvTblStreetEnding, type));
  }
  step = 3;
  return name + type;
}

}  // namespace

CVKIT_REGISTER_CLASS(cvStreetsCache, "CVKit.cvStreetsCache");

std::shared_ptr<XmlDocument> cvStreetsCache::GetList() {
  try {
    return ThreadMasterListCache()->GetStreetNames();
  } catch (...) {
    LogAndRaiseAgain("GetList", 1);
  }
}

std::string cvStreetsCache::GetName(const Variant& lNo) {
  try {
    return ThreadMasterListCache()->GetStreetNameForNo(lNo);
  } catch (...) {
    LogAndRaiseAgain("GetName", 1);
  }
}

std::string cvStreetsCache::GetTypeNo(const Variant& lNo) {
  try {
    return ThreadMasterListCache()->GetStreetTypeNoForNo(lNo);
  } catch (...) {
    LogAndRaiseAgain("GetTypeNo", 1);
  }
}

std::string cvStreetsCache::GetFullName(const Variant& lNo) {
  int step = 0;
  try {
    return FullName(lNo, step);
  } catch (...) {
    LogAndRaiseAgain("GetFullName", step);
  }
}

std::string cvStreetsCache::GetAliasStreetFullName(const Variant& lNo, int32_t nAliasNo) {
  int step = 0;
  try {
    step = 1;
    const std::string aliasNo = ThreadMasterListCache()->GetStreetAliasForNo(lNo, nAliasNo);
    int fullNameStep = 0;
    step = 2;
    return FullName(Variant(aliasNo), fullNameStep);
  } catch (...) {
    LogAndRaiseAgain("GetAliasStreetFullName", step);
  }
}

std::shared_ptr<cvStreetGrid> cvStreetsCache::GetXArrayDB() {
  int step = 0;
  try {
    step = 1;
    if (auto held = ThreadStreetGrid()) return held;

    step = 2;
    auto rows = ThreadMasterListCache()->GetStreetNames()->DocumentElement()->SelectNodes("*");
    auto grid = std::make_shared<cvStreetGrid>();
    grid->ReDim(1, rows->Length(), 0, 1);

    step = 3;
    auto tables = std::make_shared<cvTablesCache>();
    int32_t row = 1;
    for (const XmlNodePtr& street : rows) {
      grid->SetValue(row, 0, Variant(FieldText(street, "StreetNo")));
      std::string display = FieldText(street, "StreetName");
      const std::string typeNo = FieldText(street, "StreetTypeNo");
      if (IsNumeric(Variant(typeNo))) {
        display += " " + DisplayText(tables->GetCode(cvTblStreetEnding, Variant(typeNo)));
      }
      grid->SetValue(row, 1, Variant(display));
      ++row;
    }

    step = 4;
    SetThreadStreetGrid(grid);
    return grid;
  } catch (...) {
    LogAndRaiseAgain("GetXArrayDB", step);
  }
}

std::shared_ptr<cvStreetsCache> ThreadStreetsCache() {
  return RequireObject(ThreadState().streetsCache);
}

}  // namespace cvkit
