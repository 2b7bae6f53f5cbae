#include "tools/cvkit/agency_command.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/configuration_service.h"
#include "cvkit/records/cv_agency_bo.h"
#include "cvkit/records/cv_table_collection.h"
#include "cvkit/xml/xml_document.h"
#include "server/server_component.h"
#include "tools/cvkit/output.h"

namespace cvkit::cli {
namespace {

// The contact columns a terminal shows; JSON gives every column.
constexpr const char* kContactSummary[] = {"SeqNo",  "RelationNo", "LastName", "FirstName",
                                           "City",   "DJNo",       "PhoneNo",  "LastUpdated"};

// The options a subcommand's callback reads, kept alive as long as the command line.
struct AgencyArguments {
  int32_t agencyNo = 0;
  std::vector<std::string> assignments;
  std::vector<std::pair<std::string, std::string>> values;  // the assignments, split
  bool dryRun = false;
};

// What the business object reports of its save.
class SaveOutcome : public cvBusinessObjectEvents {
 public:
  void SaveCompleted(const Variant&) override { completed = true; }
  void SaveFailed(const Variant& vErr) override { err = vErr; }
  void DeleteCompleted() override {}
  void DeleteFailed(const Variant&) override {}

  bool completed = false;
  Variant err;
};

std::shared_ptr<cvAgencyBO> LoadAgency(const std::string& location, int32_t agencyNo) {
  server::Install(location, server::SchemaPolicy::kRefuse);
  auto bo = std::make_shared<cvAgencyBO>();
  bo->Load(agencyNo);
  return bo;
}

std::shared_ptr<cvTableObject> AgencyRecord(const std::shared_ptr<cvAgencyBO>& bo) {
  return std::dynamic_pointer_cast<cvTableObject>(bo->Item(Variant("Agency")));
}
std::shared_ptr<cvTableCollection> ContactList(const std::shared_ptr<cvAgencyBO>& bo) {
  return std::dynamic_pointer_cast<cvTableCollection>(bo->Item(Variant("Contacts")));
}

// A column's value as output shows it: numbers and booleans as such, dates in the
// configuration's date form, binary data as its size.
Cell ValueCell(const Variant& value) {
  if (value.IsNull() || value.IsEmpty()) return Cell::Null();
  if (const bool* flag = value.GetIf<bool>()) return Cell::Boolean(*flag);
  if (const Date* date = value.GetIf<Date>())
    return Cell::Text(ThreadConfigurationService().FormatDate(*date));
  if (const auto* bytes = value.GetIf<std::shared_ptr<const ByteArray>>())
    return Cell::Text(std::to_string(*bytes ? (*bytes)->bytes.size() : 0) + " bytes");
  if (value.IsNumericType()) return Cell::Number(CStr(value));
  return Cell::Text(CStr(value));
}

Row RecordRow(const std::shared_ptr<cvTableObject>& record) {
  Row row;
  for (int32_t i = 1; i <= record->ColumnCount(); ++i) {
    const auto column = record->Column(Variant(i));
    row.emplace_back(column->Name(), ValueCell(column->Value()));
  }
  return row;
}

Row SummaryRow(const std::shared_ptr<cvTableObject>& record) {
  Row row;
  for (const char* name : kContactSummary)
    row.emplace_back(name, ValueCell(record->Column(Variant(name))->Value()));
  return row;
}

void ShowAgency(std::ostream& out, const std::shared_ptr<cvAgencyBO>& bo, bool json) {
  const auto contacts = ContactList(bo);
  std::vector<Row> rows;
  for (int32_t i = 1; i <= contacts->Count(); ++i) {
    const auto contact = contacts->Item(Variant(i));
    rows.push_back(json ? RecordRow(contact) : SummaryRow(contact));
  }
  if (!json) {
    WriteObject(out, RecordRow(AgencyRecord(bo)), false);
    out << "\nContacts:\n";
    WriteRows(out, rows, false);
    return;
  }
  // One JSON document: the agency's object and the contacts' array under their names.
  std::ostringstream agency, list;
  WriteObject(agency, RecordRow(AgencyRecord(bo)), true);
  WriteRows(list, rows, true);
  auto trimmed = [](std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  };
  out << "{\"Agency\": " << trimmed(agency.str()) << ", \"Contacts\": " << trimmed(list.str())
      << "}\n";
}

// Assigns each value through its column; the column's own error when it refuses one.
void Assign(const std::shared_ptr<cvAgencyBO>& bo, const AgencyArguments& args) {
  const auto agency = AgencyRecord(bo);
  for (const auto& [name, text] : args.values) {
    std::shared_ptr<cvColumn> column;
    try {
      column = agency->Column(Variant(name));
    } catch (const Error&) {
      throw Error(kInvalidProcedureCall, "cvkit", "the agency has no column '" + name + "'");
    }
    if (column->IsPrimaryKey())
      throw Error(kInvalidProcedureCall, "cvkit", "the key column '" + name + "' cannot be set");
    try {
      column->SetValue(text.empty() ? Variant::Null() : Variant(text));
    } catch (const Error& e) {
      throw Error(e.Number(), e.Source(), name + ": " + e.Description());
    }
  }
}

void SetAgency(std::ostream& out, const std::string& location, const AgencyArguments& args,
               bool json) {
  auto bo = LoadAgency(location, args.agencyNo);
  Assign(bo, args);
  if (args.dryRun) {
    out << bo->GetXMLDocument(true)->Xml() << "\n";
    return;
  }
  auto outcome = std::make_shared<SaveOutcome>();
  bo->Subscribe(outcome);
  bo->Save();
  if (!outcome->completed) {
    const auto& items = outcome->err.Array().items;
    const int32_t number = items.empty() ? 0 : CLng(items[0]);
    if (number == cvUpdateConflict) {
      throw Error(number, "cvkit",
                  "agency " + std::to_string(args.agencyNo) +
                      " was saved by another workstation after it was loaded; nothing was "
                      "saved: run the command again");
    }
    throw Error(number, items.size() > 1 ? CStr(items[1]) : "cvkit",
                items.size() > 2 ? CStr(items[2]) : "the save failed");
  }
  Row row = {{"AgencyNo", Cell::Number(std::to_string(args.agencyNo))},
             {"Saved", Cell::Boolean(true)}};
  for (const auto& [name, text] : args.values)
    row.emplace_back(AgencyRecord(bo)->Column(Variant(name))->Name(),
                     ValueCell(AgencyRecord(bo)->Column(Variant(name))->Value()));
  WriteObject(out, row, json);
}

}  // namespace

void AddAgencyCommand(CLI::App& app, std::function<void()>& action, std::ostream& out,
                      const std::string& location, const bool& json) {
  auto args = std::make_shared<AgencyArguments>();
  auto* agency = app.add_subcommand("agency", "Show an agency with its contacts, or change it");
  agency->require_subcommand(1);

  auto* show = agency->add_subcommand("show", "Show the agency's columns and its contacts");
  show->add_option("agency", args->agencyNo, "The agency number")->required();
  show->callback([&action, &out, &location, &json, args] {
    action = [&out, &location, &json, args] {
      ShowAgency(out, LoadAgency(location, args->agencyNo), json);
    };
  });

  auto* set = agency->add_subcommand(
      "set", "Assign Column=Value to the agency's columns and save (an empty value clears)");
  set->add_option("agency", args->agencyNo, "The agency number")->required();
  set->add_option("assignments", args->assignments, "Column=Value, one or more")->required();
  set->add_flag("--dry-run", args->dryRun, "Print the document the save would send; save nothing");
  set->callback([&action, &out, &location, &json, args] {
    args->values.clear();
    for (const auto& assignment : args->assignments) {
      const size_t equals = assignment.find('=');
      if (equals == std::string::npos || equals == 0)
        throw CLI::ValidationError("assignments",
                                   "'" + Shortened(assignment) + "' is not Column=Value");
      args->values.emplace_back(assignment.substr(0, equals), assignment.substr(equals + 1));
    }
    action = [&out, &location, &json, args] { SetAgency(out, location, *args, json); };
  });
}

}  // namespace cvkit::cli
