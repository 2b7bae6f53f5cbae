// cvkit: a command-line host of the library for administrators and for a first look. It
// creates databases and answers questions through the library's own classes, over the
// reference server component.
//
// A careful administrator's tool: only init, migrate, dictionary add/remove, prefs set/delete,
// agency set and the account and session commands (users, login, logout, sessions delete)
// write to a database; every other command opens it as it stands. Exit status 0 is success,
// 1 a failure at run time (including a lookup that finds nothing and a refused login), 2 a
// command line that is wrong. Errors are one line on standard error; --verbose adds the error
// number and source.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/library_state.h"
#include "cvkit/core/singletons.h"
#include "cvkit/external/file_error_log.h"
#include "cvkit/reference/cv_agencies_cache.h"
#include "cvkit/reference/cv_employees_cache.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/reference/cv_modules_cache.h"
#include "cvkit/reference/cv_offenses_cache.h"
#include "cvkit/reference/cv_streets_cache.h"
#include "cvkit/reference/cv_tables_cache.h"
#include "cvkit/reference/cv_ui_list.h"
#include "cvkit/reference/cv_ui_list_provider.h"
#include "cvkit/xml/xml_document.h"
#include "cvkit_linux/linux_defaults.h"
#include "server/account_component.h"
#include "server/configuration_component.h"
#include "server/connection.h"
#include "server/schema.h"
#include "server/server_component.h"
#include "tools/cvkit/account_commands.h"
#include "tools/cvkit/agency_command.h"
#include "tools/cvkit/dictionary_command.h"
#include "tools/cvkit/output.h"
#include "tools/cvkit/password_input.h"
#include "tools/cvkit/prefs_command.h"

namespace cvkit::cli {
namespace {

// Run returns 0 for success directly; these are the two failure statuses it returns.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// Compared with Len of the password in CheckPassword, unless --allow-short-password is given.
constexpr size_t kShortestPassword = 8;

// A command line the user must correct: exit status 2.
struct UsageError {
  std::string message;
};

// A lookup that found nothing, or input refused at run time: exit status 1.
struct Failure {
  std::string message;
};

// The argument is passed through Shortened before quoting, so a very long argument does not fill
// the error line.
std::string Quoted(const std::string& argument) { return "'" + Shortened(argument) + "'"; }

// An empty CVKIT_DB counts as unset and falls back to cvkit.db in the current directory. The
// result is the value --db starts with, so --db overrides both.
std::string DefaultLocation() {
  const char* fromEnvironment = std::getenv("CVKIT_DB");
  return fromEnvironment && *fromEnvironment ? fromEnvironment : "cvkit.db";
}

// `text` as a decimal number of type T; `name` names the argument in the message. "012" is
// 12; hexadecimal, exponents, blanks and fractions are refused.
template <typename T>
T Decimal(const std::string& text, const std::string& name) {
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars does not accept a leading '+', so one is skipped here; "+12" parses as 12.
  if (first != last && *first == '+') ++first;
  T value{};
  // Base 10 only; from_chars stops at the first character it cannot use, so "0x10" ends after "0"
  // and "1e3" after "1".
  const auto [end, error] = std::from_chars(first, last, value, 10);
  // Checked before the general test so that the message names the range, e.g. "table: '40000' is
  // out of range (-32768 to 32767)" for int16_t.
  if (error == std::errc::result_out_of_range) {
    throw UsageError{name + ": " + Quoted(text) + " is out of range (" +
                     std::to_string(std::numeric_limits<T>::min()) + " to " +
                     std::to_string(std::numeric_limits<T>::max()) + ")"};
  }
  // Refuses empty text, any parse error, trailing characters such as "12 " or "1.5", and a '-'
  // after a skipped '+', which from_chars would otherwise accept for signed types ("+-5").
  if (first == last || error != std::errc() || end != last ||
      (first != text.data() && *first == '-')) {
    throw UsageError{name + ": " + Quoted(text) + " is not a decimal number"};
  }
  return value;
}

// Installs the server component on the database as it stands: nothing is created or changed.
void OpenDatabase(const std::string& location) {
  // The refusing schema policy leaves the database as it is; every reading command calls this
  // before it asks a cache.
  server::Install(location, server::SchemaPolicy::kRefuse);
}

// The administrator's password: typed twice at a terminal, or one line of standard input.
std::string ReadAdministratorPassword(const std::string& userId) {
  try {
    // Asks twice at a terminal because confirm is true.
    return ReadPassword("Password for " + TerminalText(userId) + ": ", /*confirm=*/true,
                        /*fromStandardInput=*/false);
  } catch (const PasswordInputError& e) {
    // A password that cannot be read becomes a usage error, so Run exits with status 2.
    throw UsageError{e.message};
  }
}

void CheckPassword(const std::string& password, bool allowShort) {
  // An empty password is refused even with --allow-short-password.
  if (password.empty()) throw UsageError{"the administrator's password may not be empty"};
  // The length comes from the library's Len and is cast to size_t for the comparison; for example,
  // a 7-character password fails unless allowShort is true.
  if (!allowShort && static_cast<size_t>(Len(password)) < kShortestPassword) {
    throw UsageError{"the administrator's password needs at least " +
                     std::to_string(kShortestPassword) +
                     " characters (--allow-short-password accepts a shorter one, for test "
                     "scripts only)"};
  }
}

// How a field of a list document is shown.
enum class FieldKind { kText, kNumber, kBoolean };

// `heading` is the output column, `element` the child element selected in each list node, and
// `kind` picks the conversion applied to its text.
struct Field {
  std::string heading;
  std::string element;
  FieldKind kind = FieldKind::kText;
};

Cell NumberOrNull(const std::string& text) {
  // Empty text is null; any other text is passed on as a number without being checked.
  return text.empty() ? Cell::Null() : Cell::Number(text);
}

Cell BooleanOrNull(const std::string& text) {
  const std::string lower = [&] {
    std::string l = text;
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l;
  }();
  // The comparison ignores case, so "TRUE" and "True" count as true, and "-1" counts as true as
  // well.
  if (lower == "true" || lower == "1" || lower == "-1") return Cell::Boolean(true);
  if (lower == "false" || lower == "0") return Cell::Boolean(false);
  // Other non-empty text, such as "yes", is kept as text rather than guessed at.
  return text.empty() ? Cell::Null() : Cell::Text(text);
}

Cell TextOrNull(const Variant& value) {
  // A null Variant becomes a null cell; anything else is converted to text with CStr.
  return value.IsNull() ? Cell::Null() : Cell::Text(CStr(value));
}

// The rows of a list document, with the given fields under the given headings. A missing
// field, or one marked type="Null", is null.
std::vector<Row> Rows(const XmlDocumentPtr& document, const std::vector<Field>& fields) {
  std::vector<Row> rows;
  // A null document and a document without a root element both give an empty vector, which callers
  // such as `codes` report as nothing found.
  XmlNodePtr root = document ? document->DocumentElement() : nullptr;
  if (!root) return rows;
  for (const XmlNodePtr& node : root->ChildNodes()) {
    // Node type 1 is an element node in the DOM, so text and comment children between records are
    // skipped.
    if (node->NodeType() != 1) continue;
    Row row;
    // Every row gets one cell per field, in the order of `fields`, so all rows have the same
    // columns.
    for (const Field& field : fields) {
      XmlNodePtr element = node->SelectSingleNode(field.element);
      // GetAttribute gives a null Variant when the attribute is absent, so the type is compared
      // only when it is present.
      if (!element || (!element->GetAttribute("type").IsNull() &&
                       CStr(element->GetAttribute("type")) == "Null")) {
        row.emplace_back(field.heading, Cell::Null());
        continue;
      }
      const std::string text = element->Text();
      switch (field.kind) {
        case FieldKind::kText:
          row.emplace_back(field.heading, Cell::Text(text));
          break;
        case FieldKind::kNumber:
          row.emplace_back(field.heading, NumberOrNull(text));
          break;
        case FieldKind::kBoolean:
          row.emplace_back(field.heading, BooleanOrNull(text));
          break;
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The edit distance between two names, for naming the nearest command.
size_t Distance(const std::string& a, const std::string& b) {
  // Keeps only two rows of the edit-distance table, each of length b.size() + 1; row 0 is the
  // distance from an empty prefix of `a`, so entry j is j.
  std::vector<size_t> previous(b.size() + 1), current(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // The minimum of a deletion, an insertion and a substitution that costs nothing when the
      // characters match; "cods" to "codes" costs 1, for one insertion.
      current[j] = std::min(
          {previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
    }
    // After the swap, `previous` holds the row just finished, so the result is read from
    // `previous` after the loop, including when `a` is empty and the answer is b.size().
    std::swap(previous, current);
  }
  return previous[b.size()];
}

// What is wrong with the commands the command line names: "unknown command 'cods' (the
// nearest is 'codes')", or the commands to choose from when none is named; nullopt when the
// commands are right (the fault is elsewhere). The options that take a value are skipped
// with it.
std::optional<std::string> CommandProblem(CLI::App& app, const std::vector<std::string>& args) {
  CLI::App* level = &app;
  std::string path;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // These options take a value, so the next argument is skipped too; otherwise `--db codes.db`
    // would be read as a command named codes.db.
    if (arg == "--db" || arg == "--admin" || arg == "--password") {
      ++i;
      continue;
    }
    // Flags and other options are skipped alone, so a value given to another option is treated as
    // a command word. That is harmless only once a command without subcommands has been reached.
    if (arg.rfind("-", 0) == 0) continue;
    // A command without subcommands takes positional arguments, so the remaining words are not
    // commands and the fault lies elsewhere.
    if (level->get_subcommands({}).empty()) return std::nullopt;
    CLI::App* next = nullptr;
    std::string nearest;
    size_t best = std::numeric_limits<size_t>::max();
    for (CLI::App* sub : level->get_subcommands({})) {
      if (sub->get_name() == arg) next = sub;
      const size_t distance = Distance(arg, sub->get_name());
      // The strict comparison keeps the first subcommand among those at the same distance. The
      // nearest name is computed even when an exact match exists, but it is used only when none
      // matched.
      if (distance < best) {
        best = distance;
        nearest = sub->get_name();
      }
    }
    if (!next) {
      // The path gives the full spelling, e.g. "unknown command 'config activ' (the nearest is
      // 'config activated')".
      return "unknown command " + Quoted(path + arg) + " (the nearest is '" + path + nearest +
             "')";
    }
    path += arg + " ";
    level = next;
  }
  // Reached when every word named a command; if the last one still needs a subcommand, the choices
  // are listed.
  if (level->get_subcommands({}).empty()) return std::nullopt;
  std::string names;
  for (CLI::App* sub : level->get_subcommands({}))
    names += (names.empty() ? "" : ", ") + sub->get_name();
  // No command named at all, e.g. plain `cvkit`, gives "a command is needed: init, migrate, ...".
  if (path.empty()) return "a command is needed: " + names;
  // Drops the trailing space that every step of the loop appends, giving e.g. "`cvkit config`
  // needs one of: activated, required, ...".
  path.pop_back();
  return "`cvkit " + path + "` needs one of: " + names;
}

// One plain line of `text`: its lines joined, control characters escaped.
std::string OneLine(const std::string& text) {
  std::string joined;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t') {
      // Newlines, carriage returns and tabs become a single space and are never doubled, and
      // leading ones are dropped; "a\n\nb" becomes "a b".
      if (!joined.empty() && joined.back() != ' ') joined += ' ';
    } else {
      joined += c;
    }
  }
  while (!joined.empty() && joined.back() == ' ') joined.pop_back();
  // Remaining control characters are escaped by TerminalText, so the message stays on one line of
  // standard error.
  return TerminalText(joined);
}

std::string Hex(int32_t number) {
  char text[16];
  // The cast to unsigned shows a negative number as its 32-bit two's-complement form, e.g. -1 as
  // 0xFFFFFFFF; 16 bytes holds the 10 characters and the terminator.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(number));
  return text;
}

// What init and migrate report: "created", "already up to date", "updated from version N".
void WriteSchemaChange(std::ostream& out, const std::string& location,
                       const server::SchemaChange& change, bool json,
                       const std::string& administrator, bool listSteps) {
  const std::string shown = server::DisplayLocation(location);
  // From version 0 with steps applied gives "created", no steps gives "already up to date", and
  // otherwise, e.g. from version 3 with steps 4 and 5, "updated from version 3".
  const std::string result = change.fromVersion == 0 && !change.appliedSteps.empty() ? "created"
                             : change.appliedSteps.empty()
                                 ? "already up to date"
                                 : "updated from version " + std::to_string(change.fromVersion);
  std::vector<std::string> steps;
  for (int step : change.appliedSteps) steps.push_back(std::to_string(step));
  if (json) {
    WriteObject(
        out,
        {{"result", Cell::Text(result)},
         {"database", Cell::Text(shown)},
         {"fromVersion", Cell::Number(std::to_string(change.fromVersion))},
         {"toVersion", Cell::Number(std::to_string(change.toVersion))},
         {"steps", Cell::NumberList(steps)},
         {"administrator", administrator.empty() ? Cell::Null() : Cell::Text(administrator)}},
        true);
    return;
  }
  out << result << ": " << TerminalText(shown) << "\n";
  if (listSteps && !change.appliedSteps.empty()) {
    // The step names come from the schema folder for the location's dialect; only migrate asks for
    // them.
    const auto all =
        server::ListSchemaSteps(server::SchemaFolder(), server::DialectOfLocation(location));
    for (int version : change.appliedSteps) {
      std::string name;
      for (const auto& step : all)
        if (step.version == version) name = step.name;
      out << "  step " << version << ": " << TerminalText(name) << "\n";
    }
  }
  if (!administrator.empty()) out << "administrator: " << TerminalText(administrator) << "\n";
}

// The server component's configuration, for the questions the library's interface has no
// "not set" answer to.
server::ConfigurationComponent& Configuration() {
  // The dynamic_cast checks that the thread's configuration service is the server component's,
  // whose HasDefaultValue and HasModule the config commands need; any other service is a run-time
  // failure.
  auto* configuration =
      dynamic_cast<server::ConfigurationComponent*>(&ThreadConfigurationService());
  if (!configuration) throw Failure{"the configuration service is not the server component's"};
  return *configuration;
}

// Writes `text` to standard output and flushes it; throws Failure when that fails (a full
// disk, a closed pipe).
void WriteOutput(const std::string& text) {
  // std::cout is flushed first so that anything already written through it comes before `text`.
  std::cout.flush();
  // errno is cleared so that a stale value is not reported; when the failure sets none, the
  // message says "write error".
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                       std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout;
  if (!written) {
    const int error = errno;
    throw Failure{std::string("cannot write the output: ") +
                  (error ? std::strerror(error) : "write error")};
  }
}

}  // namespace

int Run(int argc, char** argv) {
  InstallLinuxDefaults();  // printers over CUPS, mail over libcurl with the installed settings
  CLI::App app{"cvkit: create a records database and ask the library about its reference data",
               "cvkit"};
  // The command's output, written at the end so that a failure to write it is reported.
  std::ostringstream out;
  // Exactly one top-level command is required; a missing or unknown one becomes a ParseError that
  // CommandProblem explains below.
  app.require_subcommand(1);
  app.fallthrough();  // --db, --json and --verbose may also follow the command
  // --version, like --help, ends parsing with CLI::Success, which is handled below.
  app.set_version_flag("--version", "cvkit " + server::ComponentVersion(),
                       "Print the version and exit");
  app.footer(
      "The database (--db, else $CVKIT_DB, else ./cvkit.db) is a SQLite file path (an existing "
      "path is always a file), sqlite:PATH, a postgresql:// URL or a libpq keyword string "
      "(host=... dbname=...). Only init, migrate, dictionary add/remove, prefs set/delete, agency "
      "set, users, login, logout and sessions delete change a database.\n"
      "Exit status: 0 success, 1 failure (including a lookup that finds nothing), 2 usage "
      "error (unknown command, bad argument).\n");
  // Set before --db is bound to it, so the option's default is $CVKIT_DB or cvkit.db and a given
  // --db replaces it.
  std::string location = DefaultLocation();
  bool json = false;
  bool verbose = false;
  app.add_option("--db", location,
                 "Database: a SQLite file path, sqlite:PATH, a postgresql:// URL or a keyword "
                 "string; default $CVKIT_DB when set, else ./cvkit.db");
  app.add_flag("--json", json, "Write JSON for scripts (valid UTF-8; numbers, true/false, null)");
  app.add_flag("--verbose", verbose, "Say more about an error (its number and source)");

  // Set by the chosen command's callback during parsing and run only after parsing succeeds, so
  // nothing touches a database when the command line is wrong.
  std::function<void()> action;

  // init and migrate: the only commands that write
  auto* init =
      app.add_subcommand("init", "Create a database, or bring a cvkit database up to date");
  // These locals are captured by reference in init's closure; they live until Run returns, after
  // the closure has run.
  bool sample = false;
  bool allowShortPassword = false;
  std::string adminUser, adminPassword;
  init->add_flag("--sample", sample, "Load the sample reference data");
  init->add_option("--admin", adminUser, "Create this administrator account");
  init->add_option("--password", adminPassword,
                   "The administrator's password (asked for twice when omitted)");
  init->add_flag("--allow-short-password", allowShortPassword,
                 "Accept a password shorter than 8 characters (for test scripts only)");
  init->callback([&] {
    action = [&] {
      std::optional<server::Administrator> admin;
      // count() tells a given --admin from an absent one, so `--admin ""` still reaches
      // CheckUserId and is refused there.
      if (init->count("--admin")) {
        try {
          server::AccountComponent::CheckUserId(adminUser);
        } catch (const Error& e) {
          // An invalid user id is a usage error, not a run-time failure.
          throw UsageError{"--admin: " + e.Description()};
        }
        const std::string password =
            init->count("--password") ? adminPassword : ReadAdministratorPassword(adminUser);
        CheckPassword(password, allowShortPassword);
        admin = server::Administrator{adminUser, password};
      } else if (init->count("--password")) {
        // A password without an account to give it to is refused rather than ignored.
        throw UsageError{"--password needs --admin"};
      }
      // CreateDatabase receives the optional administrator and returns the schema change reported
      // next.
      const server::SchemaChange change = server::CreateDatabase(location, sample, admin);
      // Steps are not listed for init; the administrator's id is shown only when one was created.
      WriteSchemaChange(out, location, change, json, admin ? admin->userId : "", false);
    };
  });

  auto* migrate = app.add_subcommand(
      "migrate", "Bring a database made by an older cvkit up to date, and list the steps run");
  migrate->callback([&] {
    action = [&] {
      // Unlike init, migrate lists each step it ran by name.
      WriteSchemaChange(out, location, server::MigrateDatabase(location), json, "", true);
    };
  });

  // code tables
  std::string tableText, valueText;
  auto* codes = app.add_subcommand("codes", "List a code table");
  codes->add_option("table", tableText, "Code table number (1 sex, 2 race, 59 state, ...)")
      ->required();
  codes->callback([&] {
    action = [&] {
      // The number is parsed before the database is opened, so a bad or out-of-range number is a
      // usage error that never touches the database.
      const int16_t tableNo = Decimal<int16_t>(tableText, "table");
      OpenDatabase(location);
      auto rows = Rows(ThreadTablesCache()->GetTable(tableNo),
                       {{"No", "ValueNo", FieldKind::kNumber},
                        {"Code", "ValueCode"},
                        {"Description", "ValueDesc"},
                        {"Active", "ActiveFlag", FieldKind::kBoolean}});
      // An unknown table and a table without values both give an empty result here, so both are
      // reported as "no code table".
      if (rows.empty()) throw Failure{"no code table " + std::to_string(tableNo)};
      WriteRows(out, rows, json);
    };
  });

  auto* code = app.add_subcommand("code", "Show one code of a code table");
  code->add_option("table", tableText, "Code table number")->required();
  code->add_option("value", valueText, "Value number within the table")->required();
  code->callback([&] {
    action = [&] {
      const int16_t tableNo = Decimal<int16_t>(tableText, "table");
      const int32_t valueNo = Decimal<int32_t>(valueText, "value");
      OpenDatabase(location);
      auto tables = ThreadTablesCache();
      Variant no(valueNo);
      // GetCode returns a null Variant when the value is not in the table, which is reported as a
      // failure rather than printed as null.
      Variant codeText = tables->GetCode(tableNo, no);
      if (codeText.IsNull()) {
        throw Failure{"no value " + std::to_string(valueNo) + " in code table " +
                      std::to_string(tableNo)};
      }
      WriteObject(out,
                  {{"Table", Cell::Number(std::to_string(tableNo))},
                   {"No", Cell::Number(std::to_string(valueNo))},
                   {"Code", Cell::Text(CStr(codeText))},
                   {"Description", TextOrNull(tables->GetDesc(tableNo, no))},
                   {"StdValue", TextOrNull(tables->GetStdValue(tableNo, no))},
                   {"Active", Cell::Boolean(tables->CodeIsActive(tableNo, no))}},
                  json);
    };
  });

  // the crime-reporting code lists the library carries itself
  auto* ucrCodes = app.add_subcommand("ucr-codes", "List a crime-reporting code list");
  ucrCodes->add_option("table", tableText, "Code table number (1 sex, 320 force used, ...)")
      ->required();
  ucrCodes->callback([&] {
    action = [&] {
      // This table number is parsed as int32_t, not int16_t, before being cast to cvTableNumbers.
      const int32_t ucrTableNo = Decimal<int32_t>(tableText, "table");
      // The campus site types show only where the configuration turns Clery reporting on.
      OpenDatabase(location);
      const auto list = cvCommon::Global()->GetUCRCodeList(static_cast<cvTableNumbers>(ucrTableNo));
      std::vector<Row> rows;
      // Each dictionary entry gives the code as its key and the description as its item.
      for (const Dictionary::Entry& entry : *list)
        rows.push_back(
            {{"Code", Cell::Text(CStr(entry.key))}, {"Description", Cell::Text(CStr(entry.item))}});
      // An unknown table number gives an empty list, reported as a failure.
      if (rows.empty())
        throw Failure{"no crime-reporting codes for table " + std::to_string(ucrTableNo)};
      WriteRows(out, rows, json);
    };
  });

  // the other lists
  struct ListCommand {
    const char* name;
    const char* help;
    // Called only after OpenDatabase, since it asks the thread's caches.
    std::function<XmlDocumentPtr()> fetch;
    std::vector<Field> fields;
  };
  // This vector lives until Run returns, so the callbacks below may hold references to its
  // elements.
  const std::vector<ListCommand> lists = {
      {"employees",
       "List the personnel",
       [] { return ThreadEmployeesCache()->GetList(); },
       {{"No", "OfficerNo", FieldKind::kNumber},
        {"Id", "OfficerId"},
        {"Name", "Name"},
        {"Badge", "BadgeNo"},
        {"Active", "ActiveFlag", FieldKind::kBoolean}}},
      {"offenses",
       "List the offenses",
       [] { return ThreadOffensesCache()->GetList(); },
       {{"No", "OffenseNo", FieldKind::kNumber},
        {"Id", "OffenseId"},
        {"Description", "Description"},
        {"IBR", "IBRCode"}}},
      {"agencies",
       "List the agencies",
       [] { return ThreadAgenciesCache()->GetList(); },
       {{"No", "AgencyNo", FieldKind::kNumber},
        {"ORI", "ORINbr"},
        {"Name", "AgencyName"},
        {"City", "City"}}},
      {"streets",
       "List the streets",
       [] { return ThreadStreetsCache()->GetList(); },
       {{"No", "StreetNo", FieldKind::kNumber},
        {"Name", "StreetName"},
        {"Alias", "StreetAliasNo", FieldKind::kNumber}}},
      {"modules",
       "List the modules",
       [] { return ThreadModulesCache()->GetList(); },
       {{"No", "ModuleNo", FieldKind::kNumber}, {"Key", "ModuleKey"}, {"Name", "ModuleName"}}},
  };
  for (const ListCommand& list : lists) {
    auto* command = app.add_subcommand(list.name, list.help);
    // The init-capture names the element of `lists` itself, which the inner closure then captures
    // by reference; each command thus fetches and formats its own list.
    command->callback([&, &list = list] {
      action = [&] {
        OpenDatabase(location);
        WriteRows(out, Rows(list.fetch(), list.fields), json);
      };
    });
  }

  // drop-down lists, as a host's control would show them
  std::string listText, currentText;
  bool fullList = false, stdOnly = false;
  auto* listCommand = app.add_subcommand(
      "list", "Show the drop-down list of a table number (code tables and the built lists)");
  listCommand
      ->add_option("number", listText,
                   "List number (a code table such as 59, or 9999 personnel, 9995 "
                   "streets, 37 storage locations, 9990 age codes, ...)")
      ->required();
  listCommand->add_flag("--full", fullList, "Every entry, inactive ones included");
  listCommand->add_option("--current", currentText,
                          "Keep this value even when it is inactive (the value a record holds)");
  listCommand->add_flag("--std-only", stdOnly, "Only entries with a standard value code");
  listCommand->callback([&] {
    action = [&] {
      // Parsed before the option check and before the database is opened, so either problem exits
      // with status 2 without touching the database.
      const int16_t listNo = Decimal<int16_t>(listText, "number");
      // A full list is never filtered, so a filter beside --full would be silently ignored.
      if (fullList && (listCommand->count("--current") || stdOnly))
        throw UsageError{"--full shows every entry: it takes neither --current nor --std-only"};
      OpenDatabase(location);
      // A code-table number is checked against the master list of tables; the built lists skip
      // this check.
      if (IsCodeTableList(listNo)) {
        const XmlNodePtr tables = ThreadMasterListCache()->GetTables()->DocumentElement();
        // The XPath picks a child whose TableNo equals the number, e.g. "*[TableNo = '59']" for
        // list 59.
        if (!tables || !tables->SelectSingleNode("*[TableNo = '" + std::to_string(listNo) + "']")) {
          throw Failure{"no list " + std::to_string(listNo) +
                        ": it is neither a code table nor one of the built lists"};
        }
      }
      // Without --current the Variant is null, which differs from `--current ""`, an empty current
      // value.
      const Variant current = listCommand->count("--current") ? Variant(currentText) : Variant();
      const auto list = cvCommon::Global()->GetUIList(static_cast<cvTableNumbers>(listNo), fullList,
                                                      current, stdOnly ? StdValueCode : None);
      std::vector<Row> rows;
      for (const Variant& entry : list->Items().items) {
        // Each entry holds a cvUIListItem object, read through ObjectAs.
        const auto item = entry.ObjectAs<cvUIListItem>();
        rows.push_back({{"Value", Cell::Number(CStr(item->Value()))},
                        {"DisplayText", Cell::Text(item->DisplayText())},
                        {"ID", TextOrNull(item->ID())},
                        {"ActiveFlag", Cell::Boolean(item->ActiveFlag())},
                        {"StdValueCode", Cell::Text(item->StdValueCode())}});
      }
      WriteRows(out, rows, json);
    };
  });

  // configuration questions
  auto* config = app.add_subcommand("config", "Ask the system configuration");
  // `config` needs exactly one question after it; fallthrough passes options it does not know,
  // such as --db or --json, on to the top-level app.
  config->require_subcommand(1);
  config->fallthrough();
  // These strings are shared by all config subcommands; only one is parsed, so they never collide.
  std::string moduleKey, table, field, subModule, attribute, option;
  // SystemInfo is fetched each time it is called, after OpenDatabase has run in the same closure.
  auto info = [] { return Singletons::CorvaneCore()->SystemInfo(); };

  auto* activated = config->add_subcommand("activated", "Is a field activated?");
  auto* required = config->add_subcommand("required", "Is a field required?");
  // Both commands bind the same three positional options to the same variables.
  for (auto* command : {activated, required}) {
    command->add_option("module", moduleKey, "Module key (Incident, MIPerson, ...)")->required();
    command->add_option("table", table, "Table name")->required();
    command->add_option("field", field, "Field name")->required();
  }
  // Optional; when omitted, FieldIsRequired receives an empty sub-module.
  required->add_option("submodule", subModule, "Sub-module");
  activated->callback([&] {
    action = [&] {
      OpenDatabase(location);
      WriteObject(out,
                  {{"activated", Cell::Boolean(info()->FieldIsActivated(moduleKey, table, field))}},
                  json);
    };
  });
  required->callback([&] {
    action = [&] {
      OpenDatabase(location);
      WriteObject(out,
                  {{"required",
                    Cell::Boolean(info()->FieldIsRequired(moduleKey, table, field, subModule))}},
                  json);
    };
  });

  auto* defaultValue = config->add_subcommand("default", "A configured default value");
  defaultValue->add_option("module", moduleKey, "Module key (_Global for system-wide)")->required();
  defaultValue->add_option("attribute", attribute, "Attribute (\"Area Code\", \"City\", ...)")
      ->required();
  defaultValue->callback([&] {
    action = [&] {
      OpenDatabase(location);
      // Checked first because the library's interface has no "not set" answer, so a missing
      // default would otherwise print as a value.
      if (!Configuration().HasDefaultValue(moduleKey, attribute)) {
        throw Failure{"no default value " + Quoted(attribute) + " for module " + Quoted(moduleKey)};
      }
      WriteObject(out, {{attribute, Cell::Text(info()->GetDefaultValue(moduleKey, attribute))}},
                  json);
    };
  });

  auto* moduleOption = config->add_subcommand("option", "Is a module option on?");
  moduleOption->add_option("module", moduleKey, "Module key")->required();
  moduleOption->add_option("option", option, "Option name")->required();
  moduleOption->callback([&] {
    action = [&] {
      OpenDatabase(location);
      // The option's own name is the key of the object written.
      WriteObject(out, {{option, Cell::Boolean(info()->ModuleOptionOn(moduleKey, option))}}, json);
    };
  });

  auto* moduleCommand =
      config->add_subcommand("module", "A module's name and whether it is active");
  moduleCommand->add_option("module", moduleKey, "Module key")->required();
  moduleCommand->callback([&] {
    action = [&] {
      OpenDatabase(location);
      // Checked through the server component for the same reason as the default value: an unknown
      // key is a failure, not a printed answer.
      if (!Configuration().HasModule(moduleKey)) throw Failure{"no module " + Quoted(moduleKey)};
      auto systemInfo = info();
      WriteObject(out,
                  {{"Key", Cell::Text(moduleKey)},
                   {"Name", Cell::Text(systemInfo->GetModuleName(moduleKey))},
                   {"Active", Cell::Boolean(systemInfo->ModuleIsActive(moduleKey))}},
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
      WriteObject(out,
                  {{"AgencyNo", Cell::Number(std::to_string(si->AgencyNo()))},
                   {"AgencyORINbr", Cell::Text(si->AgencyORINbr())},
                   {"AgencyName", Cell::Text(si->AgencyName())},
                   {"AgencyAddress", Cell::Text(si->AgencyAddress())},
                   {"AgencyAddress2", Cell::Text(si->AgencyAddress2())},
                   {"AgencyCity", Cell::Text(si->AgencyCity())},
                   {"AgencyState", Cell::Text(si->AgencyState())},
                   {"AgencyStateName", Cell::Text(si->AgencyStateName())},
                   {"AgencyZip", Cell::Text(si->AgencyZip())},
                   {"AgencyPhone", Cell::Text(si->AgencyPhone())},
                   {"AgencyCounty", Cell::Text(si->AgencyCounty())},
                   {"AgencyJurisdiction", Cell::Text(si->AgencyJurisdiction())},
                   {"AgencyPopulation", NumberOrNull(si->AgencyPopulation())},
                   {"Version", Cell::Text(si->Version())},
                   {"ServerVersion", Cell::Text(si->ServerVersion())},
                   {"ProductVersion", Cell::Text(si->ProductVersion())},
                   {"IsDevBuild", Cell::Boolean(si->IsDevBuild())},
                   {"Use24HourTime", Cell::Boolean(si->Use24HourTime())},
                   {"OldAccidentsExist", Cell::Boolean(si->OldAccidentsExist())},
                   {"MaximumCommentLength", NumberOrNull(CStr(si->MaximumCommentLength()))},
                   {"CustomReportFilesPath", Cell::Text(si->CustomReportFilesPath())}},
                  json);
    };
  });

  // These commands capture `action`, `out`, `location` and `json` by reference, so they see the
  // values parsing leaves and share this function's output stream.
  AddDictionaryCommand(app, action, out, location, json);
  AddPrefsCommand(app, action, out, location, json);
  AddAgencyCommand(app, action, out, location, json);
  AddAccountCommands(app, action, out, location, json);

  // Every error becomes one line on standard error, prefixed "cvkit: ", and the given status is
  // returned.
  auto fail = [&](const std::string& message, int status) {
    std::cerr << "cvkit: " << OneLine(message) << "\n";
    return status;
  };

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    // --help and --version
    const int status = app.exit(e, out);
    try {
      WriteOutput(out.str());
    } catch (const Failure& failure) {
      return fail(failure.message, kExitFailure);
    }
    return status;
  } catch (const CLI::ParseError& e) {
    // argv + 1 skips the program name, so CommandProblem sees only the arguments.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto problem = CommandProblem(app, args)) return fail(*problem, kExitUsage);
    // When the commands are right, CLI11's own message is shortened to 160 characters and points
    // to --help.
    return fail(Shortened(e.what(), 160) + " (see `cvkit --help`)", kExitUsage);
  }
  try {
    // Output is written only after the whole command succeeds, so a command that fails writes
    // nothing to standard output.
    action();
    WriteOutput(out.str());
    return 0;
  } catch (const UsageError& e) {
    return fail(e.message, kExitUsage);
  } catch (const PasswordInputError& e) {
    // A password that cannot be read is a usage error, exit status 2.
    return fail(e.message, kExitUsage);
  } catch (const Failure& e) {
    return fail(e.message, kExitFailure);
  } catch (const Error& e) {
    std::string message = verbose ? TerminalText(e.Description()) : e.Description();
    // --verbose appends the error number in hexadecimal and its source.
    if (verbose) message += " [error " + Hex(e.Number()) + ", source " + e.Source() + "]";
    // The library logs an error once and passes it on as cvAbort: the log holds the detail.
    if (e.Number() == cvAbort) {
      // Points to the CVCOMLog.log file in the error log's default directory.
      message +=
          " (details in " + (FileErrorLog::DefaultDirectory() / "CVCOMLog.log").string() + ")";
    }
    return fail(message, kExitFailure);
  } catch (const std::exception& e) {
    // Any other standard exception is a run-time failure, exit status 1.
    return fail(e.what(), kExitFailure);
  }
}

}  // namespace cvkit::cli

// All work, exit statuses included, is in Run.
int main(int argc, char** argv) { return cvkit::cli::Run(argc, argv); }
