/*
 * The provider turns a list number into a cvUIList of items for a host's list control. SourceOf
 * decides where the rows come from (a reference cache, a code table, the StorageLocation query, or
 * a fixed list built here) and which fields give each item's value, text, ID and activity.
 * LoadList reads that document, and MakeItem builds one item per element row. GetAllListItems
 * keeps each loaded list in listCache_ when one is set and always hands out a clone. GetList then
 * drops inactive items, except the current value, and under the StdValueCode filter drops items
 * that have no standard value code.
 */
#include "cvkit/reference/cv_ui_list_provider.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/conversions.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/data_access.h"
#include "cvkit/external/error_log.h"
#include "cvkit/reference/cv_agencies_cache.h"
#include "cvkit/reference/cv_attachment_folders_cache.h"
#include "cvkit/reference/cv_carriers_cache.h"
#include "cvkit/reference/cv_employees_cache.h"
#include "cvkit/reference/cv_k9s_cache.h"
#include "cvkit/reference/cv_modules_cache.h"
#include "cvkit/reference/cv_offenses_cache.h"
#include "cvkit/reference/cv_streets_cache.h"
#include "cvkit/reference/cv_table_numbers.h"
#include "cvkit/reference/cv_tables_cache.h"
#include "cvkit/reference/cv_ticket_violations_cache.h"
#include "cvkit/reference/cv_user_groups_cache.h"
#include "cvkit/reference/cv_vendors_cache.h"
#include "cvkit/workstation/materialized_path.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

// Logs the error being handled, then raises it again unchanged (not as cvAbort: the lists'
// callers see the original number). This class logs under "CVKit: ..." rather than the
// usual "cvKit: ..."; an error that arrives as cvAbort was logged where it arose.
[[noreturn]] void LogAndRaiseAgain(const char* procedure, int step, const std::string& arguments) {
  // The handled error is copied first so the same value is logged and then thrown; the step
  // becomes the log's location and `arguments` its suffix.
  Error error = CurrentError();
  LogOnce({.className = "cvUIListProvider",
           .procedure = procedure,
           .location = step,
           .style = LogStyle::kLineColon,
           .suffix = arguments,
           .source = "CVKit: cvUIListProvider"},
          error);
  throw error;
}

// A current value as the log shows it.
std::string CurrentValueText(const Variant& value) {
  // Null, Empty, an Error value and empty text all log as "<null or empty>". A value CStr cannot
  // convert logs as its type name in angle brackets, so building the log text does not itself fail
  // on the value.
  if (value.IsNull() || value.IsEmpty() || value.VarType() == vbError) return "<null or empty>";
  try {
    const std::string text = CStr(value);
    return text.empty() ? "<null or empty>" : text;
  } catch (...) {
    return "<" + TypeName(value) + ">";
  }
}

// For example, table 12 gives ", nTableNo = 12", which the callers append to the other arguments.
std::string TableArgument(int16_t nTableNo) { return ", nTableNo = " + std::to_string(nTableNo); }

// --- list documents ------------------------------------------------------------------------

XmlNodePtr AppendTextElement(const XmlDocumentPtr& document, const XmlNodePtr& parent,
                             const std::string& name, const std::string& text) {
  XmlNodePtr element = document->CreateElement(name);
  element->SetText(text);
  parent->AppendChild(element);
  return element;
}

using FixedList = std::vector<std::pair<int16_t, std::string>>;

// A fixed list as a document: "<Root/>" holding one "Item" (Code, Description) per entry.
XmlDocumentPtr ListToDocument(const FixedList& entries) {
  // Each entry becomes an Item holding Code and Description, which Named(..., "Code",
  // "Description") in SourceOf reads back as value and text.
  XmlDocumentPtr document = XmlDocument::FromText("<Root/>");
  XmlNodePtr root = document->DocumentElement();
  for (const auto& [code, text] : entries) {
    XmlNodePtr item = AppendTextElement(document, root, "Item", "");
    AppendTextElement(document, item, "Code", std::to_string(code));
    AppendTextElement(document, item, "Description", text);
  }
  return document;
}

// The text of the row's field `name`. A row without the field fails the list: the source
// does not have the shape the list reads.
std::string FieldText(const XmlNodePtr& row, const std::string& name) {
  // `name` is used as a query, so only fixed field names from SourceOf and MakeItem reach it.
  XmlNodePtr field = row->SelectSingleNode(name);
  if (!field)
    RaiseRuntimeError(kObjectVariableNotSet, "A row of the list has no field " + name + ".");
  return field->Text();
}

// --- storage locations ---------------------------------------------------------------------

[[noreturn]] void RaiseBadStoragePath(const std::string& description) {
  // Both storage-path failures raise kInvalidProcedureCall under the cvUIListProvider source, with
  // a description naming the location.
  throw Error(kInvalidProcedureCall, LogSource("cvUIListProvider"), description);
}

// One storage location as the query gave it.
struct StorageRow {
  std::string idNo;
  Variant name;
  Variant activeFlag;
  Variant path;
};

// A column the row lacks reads as Null, the same as a database NULL, rather than raising.
Variant RowValue(const Dictionary& row, const char* column) {
  const Variant* value = row.Find(Variant(column));
  return value ? *value : Variant::Null();
}

// The effective activity of each storage location: its own flag and that of every location
// its path names above it. Each answer is remembered, so a list is built in linear time.
class StorageActivity {
 public:
  // Only pointers into `rows` are kept, so the vector must outlive this object and must not change
  // while Of is used. With duplicate IdNo values, the first row is kept, because emplace does not
  // overwrite.
  explicit StorageActivity(const std::vector<StorageRow>& rows) {
    for (const StorageRow& row : rows) rows_.emplace(row.idNo, &row);
  }

  // For example, location 5 has parent 4, and 4's path has fewer than two components. Then 4's
  // answer is its own flag, say True, and 5's answer is CBool(5's flag) && True. Both answers are
  // remembered.
  bool Of(const StorageRow& start) {
    // Walk up by each path's last component until an answer is known or a location has no
    // parent, then fill in the answers on the way back down.
    std::vector<const StorageRow*> chain;
    // A location met twice on one walk means the paths form a loop, which raises rather than
    // walking forever.
    std::unordered_set<std::string> onChain;
    const StorageRow* row = &start;
    bool above = true;
    for (;;) {
      // An answer remembered from an earlier call, or from earlier in this walk, ends the climb.
      if (auto known = answers_.find(row->idNo); known != answers_.end()) {
        above = known->second;
        break;
      }
      if (!onChain.insert(row->idNo).second) {
        RaiseBadStoragePath("The path of storage location " + row->idNo +
                            " leads back to the location itself.");
      }
      // A Null path decodes as "", which yields fewer than two components, so the location is
      // treated as top-level.
      auto root = std::make_shared<MaterializedPath>();
      std::shared_ptr<Collection> components =
          root->Decode(row->path.IsNull() ? "" : CStr(row->path))->Components();
      // A location without a parent takes its own flag alone as its answer.
      if (components->Count() < 2) {
        above = CBool(row->activeFlag);
        answers_[row->idNo] = above;
        break;
      }
      chain.push_back(row);
      // Collection indexes here run from 1 to Count, so this reads the last component, which is
      // the parent's IdNo.
      const std::string parentId = CStr(components->Item(Variant(components->Count())));
      auto parent = rows_.find(parentId);
      if (parent == rows_.end()) {
        RaiseBadStoragePath("The path of storage location " + row->idNo +
                            " names storage location " + parentId + ", which does not exist.");
      }
      row = parent->second;
    }
    // The walk goes back down from the highest location reached, ANDing each location's flag with
    // the answer above it. Flags True, False, True from top to bottom give answers True, False,
    // False, so one inactive ancestor makes every location below it inactive.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      above = CBool((*it)->activeFlag) && above;
      answers_[(*it)->idNo] = above;
    }
    return above;
  }

 private:
  std::unordered_map<std::string, const StorageRow*> rows_;
  std::unordered_map<std::string, bool> answers_;
};

// --- where each list comes from ------------------------------------------------------------

enum class Display { kField, kEmployeeName, kStreetAndEnding };
// This decides how MakeItem sets ActiveFlag: always true, from the row's ActiveFlag, from that
// flag and the employee being a K9 handler, or from the K9s cache.
enum class Activity { kAlways, kFlag, kFlagAndK9Handler, kK9IsActive };

// `document` is called once for each load. An empty idField means the item's ID is its display
// text. stdValueCode both copies StdValueCode into items and marks the number as a code table for
// IsCodeTableList.
struct ListSource {
  std::function<XmlDocumentPtr()> document;
  std::string valueField;
  Display display = Display::kField;
  std::string displayField;
  std::string idField;  // "" when the ID is the display text
  Activity activity = Activity::kAlways;
  bool stdValueCode = false;
};

using DocumentGetter = std::function<XmlDocumentPtr()>;

// A list whose ID is its display text, read from the field `displayField`.
ListSource Named(DocumentGetter document, std::string valueField, std::string displayField,
                 Activity activity = Activity::kAlways) {
  // Named lists never carry a standard value code, and their ID is their display text.
  return {std::move(document),
          std::move(valueField),
          Display::kField,
          std::move(displayField),
          "",
          activity,
          false};
}

// Any number not listed below falls to the default branch and is read as a code table from the
// tables cache. Building a ListSource reads nothing; only calling its document getter does.
ListSource SourceOf(int16_t nTableNo) {
  switch (nTableNo) {
    case cvTblEmployeesList:
    case cvTblK9HandlersList:
      // The two employee lists read the same rows and differ only in how activity is judged.
      return {[] { return ThreadEmployeesCache()->GetList(); },
              "OfficerNo",
              Display::kEmployeeName,
              "",
              "OfficerId",
              nTableNo == cvTblEmployeesList ? Activity::kFlag : Activity::kFlagAndK9Handler,
              false};
    case cvTblK9sList:
      return {[] { return ThreadK9sCache()->GetList(); },
              "K9No",
              Display::kField,
              "Name",
              "K9Id",
              Activity::kK9IsActive,
              false};
    case cvTblOffensesList:
      return {[] { return ThreadOffensesCache()->GetList(); },
              "OffenseNo",
              Display::kField,
              "Description",
              "OffenseId",
              Activity::kFlag,
              false};
    // Streets have no ID field, so the ID becomes the combined street text, and every street
    // counts as active.
    case cvTblStreetsList:
      return {[] { return ThreadStreetsCache()->GetList(); },
              "StreetNo",
              Display::kStreetAndEnding,
              "",
              "",
              Activity::kAlways,
              false};
    case cvTblAttachmentFoldersList:
      return Named([] { return ThreadAttachmentFoldersCache()->GetList(); }, "FolderNo",
                   "FolderName");
    case cvTblCarriersList:
      // Carriers, vendors and ticket violations use a new cache object on each load rather than a
      // thread instance.
      return Named([] { return std::make_shared<cvCarriersCache>()->GetList(); }, "CarrierNo",
                   "CarrierName");
    case cvTblVendorsList:
      return Named([] { return std::make_shared<cvVendorsCache>()->GetList(); }, "VendorNo",
                   "VendorName");
    case cvTblModulesList:
      return Named([] { return ThreadModulesCache()->GetList(); }, "ModuleNo", "ModuleName",
                   Activity::kFlag);
    case cvTblUserGroupList:
      return Named([] { return ThreadUserGroupsCache()->GetList(); }, "UserGroupNo",
                   "UserGroupName");
    case cvTblAgenciesList:
      return Named([] { return ThreadAgenciesCache()->GetList(); }, "AgencyNo", "AgencyName",
                   Activity::kFlag);
    case cvTblTicketViolation:
      return Named([] { return std::make_shared<cvTicketViolationsCache>()->GetList(); },
                   "ViolationNo", "Name", Activity::kFlag);
    case cvTblPropertyStoreLoc:
      // These rows come from StorageLocationsDocument, whose ActiveFlag already folds in every
      // ancestor's flag.
      return Named(StorageLocationsDocument, "IdNo", "Name", Activity::kFlag);
    case cvTblCleryCodesList:
      return Named(CleryCodesDocument, "Code", "Description");
    case cvTblAgeCodesList:
      return Named(AgeCodesDocument, "Code", "Description");
    case cvTblPasswordExpirationLimit:
      return Named(PasswordExpirationLimitsDocument, "Code", "Description");
    case cvTblPAJuvenileAllegationForms:
      return Named(JuvenileAllegationFormsDocument, "Code", "Description");
    default: {
      // Code tables use ValueNo as the value and ValueCode as both text and ID, and they also need
      // ActiveFlag and StdValueCode in each row.
      ListSource table = Named([nTableNo] { return ThreadTablesCache()->GetTable(nTableNo); },
                               "ValueNo", "ValueCode", Activity::kFlag);
      table.stdValueCode = true;
      return table;
    }
  }
}

std::shared_ptr<cvUIListItem> MakeItem(const ListSource& source, const XmlNodePtr& row) {
  auto item = std::make_shared<cvUIListItem>();
  // The list key comes from this text. Two rows with the same value text make AddItem raise Error
  // 457, which fails the whole load.
  const Variant value(FieldText(row, source.valueField));
  item->SetValue(value);

  std::string text;
  switch (source.display) {
    case Display::kField:
      text = FieldText(row, source.displayField);
      break;
    case Display::kEmployeeName:
      // The employee's name comes from the employees cache by value number, not from the row.
      text = ThreadEmployeesCache()->GetName(value);
      break;
    case Display::kStreetAndEnding:
      // Trim drops the blank when there is no ending: "Oak" and "AVE" give "Oak AVE", while "Oak"
      // and "" give "Oak".
      text = Trim(FieldText(row, "StreetName") + " " + FieldText(row, "StreetEnding"));
      break;
  }
  item->SetDisplayText(text);
  item->SetID(source.idField.empty() ? Variant(text) : Variant(FieldText(row, source.idField)));

  switch (source.activity) {
    case Activity::kAlways:
      item->SetActiveFlag(true);
      break;
    case Activity::kFlag:
      // The flag's text, such as "True" or "False" from the storage document, goes through CBool;
      // text CBool cannot read fails the load.
      item->SetActiveFlag(CBool(Variant(FieldText(row, "ActiveFlag"))));
      break;
    case Activity::kFlagAndK9Handler: {
      const bool flag = CBool(Variant(FieldText(row, "ActiveFlag")));
      // The employees cache is asked about the handler only after the row's own flag has been
      // read.
      item->SetActiveFlag(flag && ThreadEmployeesCache()->EmployeeIsK9Handler(value));
      break;
    }
    case Activity::kK9IsActive:
      item->SetActiveFlag(ThreadK9sCache()->K9IsActive(value));
      break;
  }
  // This applies only to code tables, so every code-table row must have a StdValueCode field.
  if (source.stdValueCode) item->SetStdValueCode(FieldText(row, "StdValueCode"));
  return item;
}

}  // namespace

// --- the fixed lists -------------------------------------------------------------------------

XmlDocumentPtr CleryCodesDocument() {
  // The order here is the list's order, and the numbers are the stored values, so each must be
  // unique.
  return ListToDocument({{100, "Criminal Homicide: Murder"},
                         {101, "Criminal Homicide: Manslaughter"},
                         {102, "Sex Offenses: Forcible Rape"},
                         {103, "Sex Offenses: Forcible Sodomy"},
                         {104, "Sex Offenses: Sexual Assault w/ Object"},
                         {105, "Sex Offenses: Forcible Fondling"},
                         {106, "Sex Offenses: Statutory Rape"},
                         {107, "Sex Offenses: Incest"},
                         {108, "Robbery"},
                         {109, "Aggravated Assault"},
                         {110, "Burglary"},
                         {111, "Motor Vehicle Theft"},
                         {112, "Arson"},
                         {113, "Stalking"},
                         {114, "Domestic Violence"},
                         {115, "Dating Violence"},
                         {120, "Liquor Law Violations"},
                         {121, "Drug Abuse Violations"},
                         {122, "Weapons Possession"},
                         {123, "Larceny-Theft"},
                         {124, "Simple Assault"},
                         {125, "Intimidation"},
                         {126, "Vandalism"},
                         {200, "Forgery"},
                         {201, "Fraud"},
                         {202, "Embezzlement"},
                         {203, "Stolen Property"},
                         {204, "Prostitution"},
                         {205, "Gambling"},
                         {206, "Offense Against Family"},
                         {207, "Disorderly Conduct"},
                         {208, "Trespass"},
                         {300, "All Other Offenses"}});
}

XmlDocumentPtr AgeCodesDocument() {
  // The first four entries come first in this order, ahead of the month entries and the ages.
  FixedList entries = {{0, "Unknown"},
                       {199, "0 (Unborn/Under 1 Day)"},
                       {200, "0 (1-6 Days)"},
                       {255, "0 (Under 1 Month)"}};
  // Codes 201 to 211 are months: 201 gives "0 (1-Month)", and 203 gives "0 (3-Months)".
  for (int16_t code = 201; code <= 211; ++code) {
    entries.emplace_back(
        code, "0 (" + std::to_string(code - 200) + "-Month" + (code == 201 ? ")" : "s)"));
  }
  // Ages 1 to 120 show as their own number, so code 35 reads "35".
  for (int16_t code = 1; code <= 120; ++code) entries.emplace_back(code, std::to_string(code));
  return ListToDocument(entries);
}

XmlDocumentPtr PasswordExpirationLimitsDocument() {
  FixedList entries;
  // For example, 30 gives code 30 with the text "30 days".
  for (int16_t days : {7, 30, 60, 90, 180, 365})
    entries.emplace_back(days, std::to_string(days) + " days");
  return ListToDocument(entries);
}

XmlDocumentPtr JuvenileAllegationFormsDocument() {
  return ListToDocument({{1, "J232B (New form)"}, {2, "J232A (Legacy form)"}});
}

XmlDocumentPtr StorageLocationsDocument() {
  // Rows arrive ordered by Name, which becomes the list order. A parent may come after its child,
  // so activity is worked out only once every row is read.
  std::shared_ptr<Collection> result = CreateComponent<DataAccess>()->QueryRows(
      "SELECT IdNo, Name, Path, ActiveFlag FROM StorageLocation ORDER BY Name");
  std::vector<StorageRow> rows;
  // StorageActivity is built after every push_back, so the row pointers it keeps point into the
  // finished vector.
  rows.reserve(static_cast<size_t>(result->Count()));
  for (const Variant& entry : *result) {
    auto row = entry.ObjectAs<Dictionary>();
    // Each query row must be a Dictionary of column values; anything else raises kObjectRequired.
    if (!row) RaiseRuntimeError(kObjectRequired);
    rows.push_back({CStr(RowValue(*row, "IdNo")), RowValue(*row, "Name"),
                    RowValue(*row, "ActiveFlag"), RowValue(*row, "Path")});
  }

  StorageActivity activity(rows);
  XmlDocumentPtr document = XmlDocument::FromText("<Root/>");
  XmlNodePtr root = document->DocumentElement();
  for (const StorageRow& row : rows) {
    XmlNodePtr item = AppendTextElement(document, root, "Item", "");
    AppendTextElement(document, item, "IdNo", row.idNo);
    AppendTextElement(document, item, "Name", row.name.IsNull() ? "" : CStr(row.name));
    // Of remembers each answer, so locations sharing ancestors do not climb the same path again.
    AppendTextElement(document, item, "ActiveFlag", activity.Of(row) ? "True" : "False");
  }
  return document;
}

// This is true exactly for numbers that reach SourceOf's default branch, and it reads no data.
bool IsCodeTableList(int16_t nTableNo) { return SourceOf(nTableNo).stdValueCode; }

// --- the provider ----------------------------------------------------------------------------

std::shared_ptr<cvUIList> cvUIListProvider::GetList(int16_t nTableNo, bool bFullList,
                                                    const Variant& vCurrentValue,
                                                    cvListFilterMode FilterMode) {
  // A Variant of type Error is treated as no current value, so it matches only items whose value
  // text is "".
  const Variant current = vCurrentValue.VarType() == vbError ? Variant::Null() : vCurrentValue;
  // `step` records how far the method got, and the log shows it as the location of a failure.
  int step = 0;
  try {
    step = 1;
    std::shared_ptr<cvUIList> list = GetAllListItems(nTableNo);
    // The full list is the clone, returned with no items removed.
    if (bFullList) return list;

    step = 2;
    const std::string currentText = current.IsNull() ? "" : CStr(current);
    step = 3;
    // Items() gives an array taken before the loop, so removing items from the list inside the
    // loop does not disturb the walk.
    for (const Variant& entry : list->Items().items) {
      auto item = entry.ObjectAs<cvUIListItem>();
      // Only the StdValueCode filter mode looks at the standard code; every other mode lets each
      // item pass this test.
      const bool standard = FilterMode != StdValueCode || !item->StdValueCode().empty();
      const Variant value = item->Value();
      // The values are compared as text, so a current value of 12 matches an item valued "12".
      const bool isCurrent = (value.IsNull() ? "" : CStr(value)) == currentText;
      // An item stays when it is active or current, and also standard. So an inactive current item
      // stays in the default mode, but is removed under StdValueCode when it has no standard code.
      if (!((item->ActiveFlag() || isCurrent) && standard)) list->RemoveItem(item);
    }
    return list;
  } catch (...) {
    LogAndRaiseAgain("GetList", step,
                     TableArgument(nTableNo) + ", bFullList = " + CStr(Variant(bFullList)) +
                         ", vCurrentValue = " + CurrentValueText(current));
  }
}

std::shared_ptr<cvUIList> cvUIListProvider::GetAllListItems(int16_t nTableNo) {
  int step = 0;
  try {
    step = 1;
    // Without a cache, every call loads the list from its source again.
    std::shared_ptr<cvUIList> list = listCache_ ? listCache_->GetList(nTableNo) : nullptr;
    if (!list) {
      step = 2;
      list = LoadList(nTableNo);
      step = 3;
      // SetList keeps any list already stored, so the list stored for a number stays the one
      // loaded first.
      if (listCache_) listCache_->SetList(nTableNo, list);
    }
    step = 4;
    // A clone is returned so that GetList's removals never reach the cached list. The items
    // themselves are shared, so SetStdValueCode on an item also changes the cached item.
    return list->Clone();
  } catch (...) {
    LogAndRaiseAgain("GetAllListItems", step, TableArgument(nTableNo));
  }
}

std::shared_ptr<cvUIList> cvUIListProvider::LoadList(int16_t nTableNo) {
  int step = 0;
  try {
    step = 1;
    const ListSource source = SourceOf(nTableNo);
    // Reading the document may query the server or the database, depending on the source.
    XmlDocumentPtr document = source.document();
    step = 2;
    auto list = std::make_shared<cvUIList>();
    // A missing document or root gives an empty list, not an error.
    XmlNodePtr root = document ? document->DocumentElement() : nullptr;
    if (!root) return list;
    step = 3;
    for (const XmlNodePtr& row : root->ChildNodes()) {
      // Text and other non-element children of the root are skipped.
      if (row->NodeType() != NODE_ELEMENT) continue;
      // Any row that fails aborts the whole list. Because the exception comes before SetList,
      // nothing partial is cached.
      list->AddItem(MakeItem(source, row));
    }
    return list;
  } catch (...) {
    LogAndRaiseAgain("LoadList", step, TableArgument(nTableNo));
  }
}

}  // namespace cvkit
