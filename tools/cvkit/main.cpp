// cvkit: a command-line host of the library for administrators and for a first look. It
// creates databases and answers questions through the library's own classes, over the
// reference server component.

#include <termios.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/automation/error.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/singletons.h"
#include "cvkit/reference/cv_agencies_cache.h"
#include "cvkit/reference/cv_employees_cache.h"
#include "cvkit/reference/cv_modules_cache.h"
#include "cvkit/reference/cv_offenses_cache.h"
#include "cvkit/reference/cv_streets_cache.h"
#include "cvkit/reference/cv_tables_cache.h"
#include "cvkit/xml/xml_document.h"
#include "server/connection.h"
#include "server/server_component.h"
#include "tools/cvkit/output.h"

namespace cvkit::cli {
namespace {

// A failure the user can mend: reported as one line, with exit status 2.
struct UsageError {
  std::string message;
};

std::string DefaultLocation() {
  const char* fromEnvironment = std::getenv("CVKIT_DB");
  return fromEnvironment && *fromEnvironment ? fromEnvironment : "cvkit.db";
}

// Installs the server component on the database as it stands: nothing is created or changed.
void OpenDatabase(const std::string& location) {
  server::Install(location, server::SchemaPolicy::kRefuse);
}

std::string ReadPassword(const std::string& userId) {
  std::string password;
  if (isatty(STDIN_FILENO)) {
    std::cerr << "Password for " << userId << ": " << std::flush;
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    std::getline(std::cin, password);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::cerr << "\n";
  } else {
    std::getline(std::cin, password);
  }
  if (password.empty()) throw UsageError{"the administrator's password may not be empty"};
  return password;
}

// The text of field `name` of a list row ("" when the row has no such field).
std::string Field(const XmlNodePtr& row, const std::string& name) {
  XmlNodePtr field = row->SelectSingleNode(name);
  return field ? field->Text() : "";
}

// The rows of a list document, with the given fields under the given headings.
std::vector<Row> Rows(const XmlDocumentPtr& document,
                      const std::vector<std::pair<std::string, std::string>>& fields) {
  std::vector<Row> rows;
  XmlNodePtr root = document ? document->DocumentElement() : nullptr;
  if (!root) return rows;
  for (const XmlNodePtr& node : root->ChildNodes()) {
    if (node->NodeType() != 1) continue;
    Row row;
    for (const auto& [heading, field] : fields) row.emplace_back(heading, Field(node, field));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string YesNo(bool value) { return value ? "true" : "false"; }

// One answer of `cvkit info`: JSON shows a bare value (true/false, a number) without quotes.
struct Fact {
  std::string name;
  std::string value;
  bool bare = false;
};

// Writes the facts as aligned "name: value" lines, or as one JSON object.
void WriteFacts(std::ostream& out, const std::vector<Fact>& facts, bool json) {
  if (json) {
    out << "{";
    for (size_t i = 0; i < facts.size(); ++i)
      out << (i ? ",\n " : "") << JsonString(facts[i].name) << ": "
          << (facts[i].bare ? facts[i].value : JsonString(facts[i].value));
    out << "}\n";
    return;
  }
  size_t width = 0;
  for (const Fact& fact : facts) width = std::max(width, fact.name.size());
  for (const Fact& fact : facts) {
    out << fact.name << ":";
    if (!fact.value.empty()) out << std::string(width - fact.name.size() + 1, ' ') << fact.value;
    out << "\n";
  }
}

}  // namespace

int Run(int argc, char** argv) {
  CLI::App app{"cvkit: create a records database and ask the library about its reference data"};
  app.require_subcommand(1);
  app.fallthrough();  // --db and --json may also follow the command
  std::string location = DefaultLocation();
  bool json = false;
  app.add_option("--db", location,
                 "Database: a SQLite file path, or a PostgreSQL connection string "
                 "(postgresql://...); default $CVKIT_DB or ./cvkit.db")
      ->capture_default_str();
  app.add_flag("--json", json, "Write JSON for scripts");

  std::function<void()> action;

  // init
  auto* init = app.add_subcommand("init", "Create a database (or bring one up to date)");
  bool sample = false;
  std::string adminUser, adminPassword;
  init->add_flag("--sample", sample, "Load the sample reference data");
  init->add_option("--admin", adminUser, "Create this administrator account");
  init->add_option("--password", adminPassword,
                   "The administrator's password (asked for when omitted)");
  init->callback([&] {
    action = [&] {
      std::optional<server::Administrator> admin;
      if (!adminUser.empty())
        admin = server::Administrator{
            adminUser, adminPassword.empty() ? ReadPassword(adminUser) : adminPassword};
      else if (!adminPassword.empty())
        throw UsageError{"--password needs --admin"};
      server::CreateDatabase(location, sample, admin);
      WriteValue(std::cout, "created", location, json);
    };
  });

  // code tables
  auto* codes = app.add_subcommand("codes", "List a code table");
  int16_t tableNo = 0;
  codes->add_option("table", tableNo, "Code table number (1 sex, 2 race, 59 state, ...)")
      ->required();
  codes->callback([&] {
    action = [&] {
      OpenDatabase(location);
      auto rows = Rows(ThreadTablesCache()->GetTable(tableNo), {{"No", "ValueNo"},
                                                                {"Code", "ValueCode"},
                                                                {"Description", "ValueDesc"},
                                                                {"Active", "ActiveFlag"}});
      if (rows.empty()) throw UsageError{"no code table " + std::to_string(tableNo)};
      WriteRows(std::cout, rows, json);
    };
  });

  auto* code = app.add_subcommand("code", "Show one code of a code table");
  int32_t valueNo = 0;
  code->add_option("table", tableNo, "Code table number")->required();
  code->add_option("value", valueNo, "Value number within the table")->required();
  code->callback([&] {
    action = [&] {
      OpenDatabase(location);
      auto tables = ThreadTablesCache();
      Variant no(valueNo);
      Variant codeText = tables->GetCode(tableNo, no);
      if (codeText.IsNull())
        throw UsageError{"no value " + std::to_string(valueNo) + " in code table " +
                         std::to_string(tableNo)};
      Variant desc = tables->GetDesc(tableNo, no);
      Variant std = tables->GetStdValue(tableNo, no);
      WriteRows(std::cout,
                {Row{{"Table", std::to_string(tableNo)},
                     {"No", std::to_string(valueNo)},
                     {"Code", CStr(codeText)},
                     {"Description", desc.IsNull() ? "" : CStr(desc)},
                     {"StdValue", std.IsNull() ? "" : CStr(std)},
                     {"Active", YesNo(tables->CodeIsActive(tableNo, no))}}},
                json);
    };
  });

  // the crime-reporting code lists the library carries itself
  auto* ucrCodes = app.add_subcommand("ucr-codes", "List a crime-reporting code list");
  int32_t ucrTableNo = 0;
  ucrCodes->add_option("table", ucrTableNo, "Code table number (1 sex, 320 force used, ...)")
      ->required();
  ucrCodes->callback([&] {
    action = [&] {
      // The campus site types show only where the configuration turns Clery reporting on.
      OpenDatabase(location);
      const auto list = cvCommon::Global()->GetUCRCodeList(static_cast<cvTableNumbers>(ucrTableNo));
      std::vector<Row> rows;
      for (const Dictionary::Entry& entry : *list)
        rows.push_back({{"Code", CStr(entry.key)}, {"Description", CStr(entry.item)}});
      if (rows.empty())
        throw UsageError{"no crime-reporting codes for table " + std::to_string(ucrTableNo)};
      WriteRows(std::cout, rows, json);
    };
  });

  // the other lists
  struct ListCommand {
    const char* name;
    const char* help;
    std::function<XmlDocumentPtr()> fetch;
    std::vector<std::pair<std::string, std::string>> fields;
  };
  const std::vector<ListCommand> lists = {
      {"employees",
       "List the personnel",
       [] { return ThreadEmployeesCache()->GetList(); },
       {{"No", "OfficerNo"},
        {"Id", "OfficerId"},
        {"Name", "Name"},
        {"Badge", "BadgeNo"},
        {"Active", "ActiveFlag"}}},
      {"offenses",
       "List the offenses",
       [] { return ThreadOffensesCache()->GetList(); },
       {{"No", "OffenseNo"},
        {"Id", "OffenseId"},
        {"Description", "Description"},
        {"IBR", "IBRCode"}}},
      {"agencies",
       "List the agencies",
       [] { return ThreadAgenciesCache()->GetList(); },
       {{"No", "AgencyNo"}, {"ORI", "ORINbr"}, {"Name", "AgencyName"}, {"City", "City"}}},
      {"streets",
       "List the streets",
       [] { return ThreadStreetsCache()->GetList(); },
       {{"No", "StreetNo"}, {"Name", "StreetName"}, {"Alias", "StreetAliasNo"}}},
      {"modules",
       "List the modules",
       [] { return ThreadModulesCache()->GetList(); },
       {{"No", "ModuleNo"}, {"Key", "ModuleKey"}, {"Name", "ModuleName"}}},
  };
  for (const ListCommand& list : lists) {
    auto* command = app.add_subcommand(list.name, list.help);
    command->callback([&, &list = list] {
      action = [&] {
        OpenDatabase(location);
        WriteRows(std::cout, Rows(list.fetch(), list.fields), json);
      };
    });
  }

  // configuration questions
  auto* config = app.add_subcommand("config", "Ask the system configuration");
  config->require_subcommand(1);
  config->fallthrough();
  std::string moduleKey, table, field, subModule, attribute, option;
  auto info = [] { return Singletons::CorvaneCore()->SystemInfo(); };

  auto* activated = config->add_subcommand("activated", "Is a field activated?");
  auto* required = config->add_subcommand("required", "Is a field required?");
  for (auto* command : {activated, required}) {
    command->add_option("module", moduleKey, "Module key (Incident, MIPerson, ...)")->required();
    command->add_option("table", table, "Table name")->required();
    command->add_option("field", field, "Field name")->required();
  }
  required->add_option("submodule", subModule, "Sub-module");
  activated->callback([&] {
    action = [&] {
      OpenDatabase(location);
      WriteValue(std::cout, "activated", YesNo(info()->FieldIsActivated(moduleKey, table, field)),
                 json, true);
    };
  });
  required->callback([&] {
    action = [&] {
      OpenDatabase(location);
      WriteValue(std::cout, "required",
                 YesNo(info()->FieldIsRequired(moduleKey, table, field, subModule)), json, true);
    };
  });

  auto* defaultValue = config->add_subcommand("default", "A configured default value");
  defaultValue->add_option("module", moduleKey, "Module key (_Global for system-wide)")->required();
  defaultValue->add_option("attribute", attribute, "Attribute (\"Area Code\", \"City\", ...)")
      ->required();
  defaultValue->callback([&] {
    action = [&] {
      OpenDatabase(location);
      WriteValue(std::cout, attribute, info()->GetDefaultValue(moduleKey, attribute), json);
    };
  });

  auto* moduleOption = config->add_subcommand("option", "Is a module option on?");
  moduleOption->add_option("module", moduleKey, "Module key")->required();
  moduleOption->add_option("option", option, "Option name")->required();
  moduleOption->callback([&] {
    action = [&] {
      OpenDatabase(location);
      WriteValue(std::cout, option, YesNo(info()->ModuleOptionOn(moduleKey, option)), json, true);
    };
  });

  auto* moduleCommand =
      config->add_subcommand("module", "A module's name and whether it is active");
  moduleCommand->add_option("module", moduleKey, "Module key")->required();
  moduleCommand->callback([&] {
    action = [&] {
      OpenDatabase(location);
      auto systemInfo = info();
      const bool active = systemInfo->ModuleIsActive(moduleKey);
      WriteRows(std::cout,
                {Row{{"Key", moduleKey},
                     {"Name", systemInfo->GetModuleName(moduleKey)},
                     {"Active", YesNo(active)}}},
                json);
    };
  });

  // the installation as cvSystemInfo sees it
  auto* infoCommand =
      app.add_subcommand("info", "Show the home agency, the versions and a few settings");
  infoCommand->callback([&] {
    action = [&] {
      OpenDatabase(location);
      auto si = info();
      WriteFacts(std::cout,
                 {{"AgencyNo", std::to_string(si->AgencyNo()), true},
                  {"AgencyORINbr", si->AgencyORINbr()},
                  {"AgencyName", si->AgencyName()},
                  {"AgencyAddress", si->AgencyAddress()},
                  {"AgencyAddress2", si->AgencyAddress2()},
                  {"AgencyCity", si->AgencyCity()},
                  {"AgencyState", si->AgencyState()},
                  {"AgencyStateName", si->AgencyStateName()},
                  {"AgencyZip", si->AgencyZip()},
                  {"AgencyPhone", si->AgencyPhone()},
                  {"AgencyCounty", si->AgencyCounty()},
                  {"AgencyJurisdiction", si->AgencyJurisdiction()},
                  {"AgencyPopulation", si->AgencyPopulation()},
                  {"Version", si->Version()},
                  {"ServerVersion", si->ServerVersion()},
                  {"ProductVersion", si->ProductVersion()},
                  {"IsDevBuild", YesNo(si->IsDevBuild()), true},
                  {"Use24HourTime", YesNo(si->Use24HourTime()), true},
                  {"OldAccidentsExist", YesNo(si->OldAccidentsExist()), true},
                  {"MaximumCommentLength", CStr(si->MaximumCommentLength()), true},
                  {"CustomReportFilesPath", si->CustomReportFilesPath()}},
                 json);
    };
  });

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  try {
    action();
    return 0;
  } catch (const UsageError& e) {
    std::cerr << "cvkit: " << e.message << "\n";
    return 2;
  } catch (const Error& e) {
    std::cerr << "cvkit: " << e.Description() << " (error " << e.Number() << ", " << e.Source()
              << ")\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "cvkit: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace cvkit::cli

int main(int argc, char** argv) { return cvkit::cli::Run(argc, argv); }
