#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/text_functions.h"
#include "server/connection.h"
#include "server/connection_test_support.h"
#include "server/schema.h"

namespace cvkit::server {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAdminPassword = "Correct horse 9";

// `text` quoted for the shell.
std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Outcome {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
  std::string all() const { return out + err; }
};

// Runs `shellLine` with "cvkit" meaning the built command, and collects what it writes.
Outcome RunShell(const std::string& shellLine) {
  static int counter = 0;
  const fs::path errFile =
      fs::temp_directory_path() /
      ("cvkit-cli-err-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  const std::string command = "cvkit() { " + std::string(CVKIT_CLI_PATH) + " \"$@\"; }; " +
                              shellLine + " 2>" + errFile.string();
  Outcome outcome;
  FILE* pipe = popen(("bash -c " + ShellQuote(command)).c_str(), "r");
  if (!pipe) return outcome;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
    outcome.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.err = ReadAll(errFile);
  fs::remove(errFile);
  return outcome;
}

// A fresh database of the test's dialect that the command is pointed at with --db.
class CommandTest : public ::testing::TestWithParam<SqlDialect> {
 protected:
  void SetUp() override {
    database_ = testing::TestDatabase::Create(GetParam());
    if (!database_) GTEST_SKIP() << "CVKIT_TEST_PG is not set: no PostgreSQL test server";
    logs_ = fs::temp_directory_path() / testing::RandomName("cvkit-cli-logs-");
  }
  void TearDown() override {
    database_.reset();
    std::error_code ignored;
    fs::remove_all(logs_, ignored);
  }

  bool IsSQLite() const { return GetParam() == SqlDialect::kSQLite; }
  const std::string& Location() const { return database_->Location(); }
  std::shared_ptr<Connection> Db() const { return ThreadConnection(Location()); }

  // Runs cvkit with --db naming the test database and `arguments` (shell words).
  Outcome Run(const std::string& arguments, const std::string& environment = "") const {
    return RunShell(environment + " CVKIT_LOG_DIR=" + ShellQuote(logs_.string()) + " cvkit --db " +
                    ShellQuote(Location()) + " " + arguments);
  }

  void CreateSample() const {
    const Outcome init =
        Run(std::string("init --sample --admin admin --password ") + ShellQuote(kAdminPassword));
    ASSERT_EQ(init.status, 0) << init.all();
    CloseThreadConnections(Location());
  }

  // The names of the database's tables and views, as its catalogue lists them.
  std::vector<std::string> Catalogue() const {
    const QueryResult rows =
        IsSQLite()
            ? Db()->Query("SELECT \"type\", \"name\", \"sql\" FROM \"sqlite_master\" ORDER BY 2")
            : Db()->Query(
                  "SELECT \"c\".\"relname\" FROM \"pg_catalog\".\"pg_class\" \"c\" JOIN "
                  "\"pg_catalog\".\"pg_namespace\" \"n\" ON \"n\".\"oid\" = "
                  "\"c\".\"relnamespace\" WHERE \"n\".\"nspname\" = ANY "
                  "(current_schemas(false)) ORDER BY 1");
    std::vector<std::string> names;
    for (const auto& row : rows.Rows()) {
      std::string line;
      for (const Variant& value : row) line += (value.IsNull() ? "" : CStr(value)) + "|";
      names.push_back(line);
    }
    return names;
  }

  const fs::path& Logs() const { return logs_; }

 private:
  std::unique_ptr<testing::TestDatabase> database_;
  fs::path logs_;
};

// CVKIT_SQL_DIR naming `copy` for the command.
std::string SchemaFolderOf(const testing::SchemaCopy& copy) {
  return "CVKIT_SQL_DIR=" + ShellQuote(copy.Folder().string());
}

TEST_P(CommandTest, AnswersThroughTheLibrary) {
  CreateSample();
  struct Case {
    std::string arguments;
    std::string expected;
  };
  for (const Case& c :
       {Case{"codes 1", "Female"}, Case{"code 59 12", "Description: Hawaii"},
        Case{"--json code 59 12", "{\"Table\": 59,\n \"No\": 12,\n \"Code\": \"HI\""},
        Case{"code 59 12 --json", "\"Active\": true}"},
        Case{"codes 1 --json",
             "{\"No\": 1, \"Code\": \"M\", \"Description\": \"Male\", \"Active\": true}"},
        Case{"agencies", "PA0143100"}, Case{"modules", "Incident"}, Case{"employees", "Badge"},
        Case{"offenses", "Description"}, Case{"streets --json", "\"Alias\": null"},
        Case{"config default _Global 'Area Code'", "Area Code: 814"},
        Case{"config module Incident --json", "\"Active\": true}"},
        Case{"--json config required Incident Incident ReportDate", "{\"required\": false}"},
        Case{"info --json", "\"AgencyORINbr\": \"PA0143100\""},
        Case{"info --json", "\"AgencyPopulation\": 18342"},
        Case{"info --json", "\"OldAccidentsExist\": false"}, Case{"ucr-codes 1", "Female"},
        Case{"ucr-codes 320 --json", "\"Description\": \"Strong Arm - Hands, Fist, Feet, Etc.\""},
        Case{"init", "already up to date: "}}) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, 0) << c.arguments << "\n" << outcome.all();
    EXPECT_NE(outcome.out.find(c.expected), std::string::npos) << c.arguments << "\n"
                                                               << outcome.all();
    EXPECT_EQ(outcome.err, "") << c.arguments;
  }
}

TEST_P(CommandTest, ListsShowWhatAControlWouldOffer) {
  CreateSample();
  const std::string oldLocker =
      "{\"Value\": 7, \"DisplayText\": \"Old Locker 12\", \"ID\": \"Old Locker 12\", "
      "\"ActiveFlag\": false, \"StdValueCode\": \"\"}";
  struct Case {
    std::string arguments;
    std::string expected;
    bool present;
  };
  for (const Case& c : {
           Case{"list 9995", "Main ST", true},
           Case{"list 37 --json --full", oldLocker, true},
           Case{"list 37 --json", "Old Locker 12", false},  // inside an inactive location
           Case{"list 37 --json --current 7", oldLocker, true},
           Case{"list 37", "Old Locker 12", false},
           Case{"list 9990 --json", "{\"Value\": 201, \"DisplayText\": \"0 (1-Month)\"", true},
           Case{"list 1 --std-only --json", "\"StdValueCode\": \"M\"}", true},
           Case{"list 68 --std-only", "(no rows)", true},
           Case{"list 68", "ActiveFlag", true},
       }) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, 0) << c.arguments << "\n" << outcome.all();
    EXPECT_EQ(outcome.out.find(c.expected) != std::string::npos, c.present) << c.arguments << "\n"
                                                                            << outcome.all();
    EXPECT_EQ(outcome.err, "") << c.arguments;
  }

  const Outcome none = Run("list 4242");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err,
            "cvkit: no list 4242: it is neither a code table nor one of the built lists\n");
  EXPECT_EQ(Run("list 9x").status, 2);
  EXPECT_EQ(Run("list 1 --full --std-only").status, 2);  // a full list is never filtered
}

TEST_P(CommandTest, AReadNeverWritesAndRefusesADatabaseItCannotUse) {
  const std::string refusal = "cvkit: not a cvkit database: create one with `cvkit init`\n";
  auto expectRefused = [&](const std::string& what) {
    for (const char* command : {"codes 1", "employees", "info", "config module Incident"}) {
      const Outcome outcome = Run(command);
      EXPECT_EQ(outcome.status, 1) << what << ": " << command;
      EXPECT_EQ(outcome.err, refusal) << what << ": " << command;
    }
    EXPECT_EQ(Run("migrate").err, refusal) << what;
  };
  if (IsSQLite()) {
    // An empty file, a text file and another program's database stay byte for byte.
    const fs::path file = Location();
    for (const std::string& content : {std::string(), std::string("notes, not a database\n")}) {
      std::ofstream(file, std::ios::binary) << content;
      expectRefused(content.empty() ? "an empty file" : "a text file");
      EXPECT_EQ(ReadAll(file), content);
    }
    fs::remove(file);
    Db()->ExecuteScript("PRAGMA journal_mode=DELETE; CREATE TABLE Theirs (Id INTEGER)");
    CloseThreadConnections(Location());
    const std::string before = ReadAll(file);
    expectRefused("another program's database");
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_EQ(fs::directory_iterator(file.parent_path())->path(), file);  // no -wal, -shm
    const Outcome init = Run("init");
    EXPECT_EQ(init.status, 1);
    EXPECT_NE(init.err.find("another program's tables"), std::string::npos) << init.err;
    EXPECT_EQ(ReadAll(file), before);
  } else {
    expectRefused("a fresh PostgreSQL database");
    EXPECT_EQ(Catalogue(), std::vector<std::string>{});
  }
}

TEST_P(CommandTest, AnOlderDatabaseIsMigratedOnRequestAndANewerOneRefused) {
  {
    testing::SchemaCopy versionOne(GetParam(), 1);
    const Outcome init = Run("init", SchemaFolderOf(versionOne));
    ASSERT_EQ(init.status, 0) << init.all();
    EXPECT_EQ(init.out.rfind("created: ", 0), 0u) << init.out;
  }
  const auto before = Catalogue();
  const Outcome read = Run("modules");
  EXPECT_EQ(read.status, 1);
  EXPECT_EQ(read.err, "cvkit: made by an older cvkit: run `cvkit migrate`\n");
  EXPECT_EQ(Catalogue(), before);

  const int latest = LatestSchemaVersion(GetParam());
  const Outcome migrate = Run("migrate");
  EXPECT_EQ(migrate.status, 0) << migrate.all();
  EXPECT_NE(migrate.out.find("updated from version 1: "), std::string::npos) << migrate.out;
  EXPECT_NE(migrate.out.find("  step 2: base_data\n"), std::string::npos) << migrate.out;
  EXPECT_NE(migrate.out.find("  step " + std::to_string(latest) + ": "), std::string::npos);
  EXPECT_EQ(Run("modules").status, 0);
  const Outcome again = Run("migrate --json");
  EXPECT_NE(again.out.find("\"result\": \"already up to date\""), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("\"steps\": []"), std::string::npos) << again.out;

  Db()->Execute("INSERT INTO SchemaVersion (Version, Name, AppliedAt) VALUES (?, 'future', ?)",
                {Variant(latest + 5), Variant(Date(47000.0))});
  CloseThreadConnections(Location());
  for (const char* command : {"modules", "migrate", "init"}) {
    const Outcome newer = Run(command);
    EXPECT_EQ(newer.status, 1) << command;
    EXPECT_EQ(newer.err, "cvkit: made by a newer cvkit (schema version " +
                             std::to_string(latest + 5) + "; this cvkit knows up to " +
                             std::to_string(latest) + ")\n")
        << command;
  }
}

TEST_P(CommandTest, AFailedInitLeavesNothingBehind) {
  const std::string admin = std::string("--admin admin --password ") + ShellQuote(kAdminPassword);
  {
    testing::SchemaCopy broken(
        GetParam(), 0,
        "INSERT INTO Agency (AgencyNo, AgencyId, AgencyName) VALUES (1, 'A', 'A');\n"
        "INSERT INTO NoSuchTable (X) VALUES (1);\n");
    const Outcome init = Run("init --sample " + admin, SchemaFolderOf(broken));
    EXPECT_EQ(init.status, 1) << init.all();
    EXPECT_EQ(init.out, "");
  }
  for (const std::string& userId : {std::string(31, 'a'), std::string("   "),
                                    std::string("ad\tmin"), std::string("ad\u202Emin")}) {
    const Outcome init =
        Run("init --admin " + ShellQuote(userId) + " --password " + ShellQuote(kAdminPassword));
    EXPECT_EQ(init.status, 2) << init.all();
    EXPECT_EQ(init.err.rfind("cvkit: --admin: the user id ", 0), 0u) << init.err;
    EXPECT_EQ(init.err.find('\t'), std::string::npos);
    EXPECT_EQ(init.err.find("\u202E"), std::string::npos);
  }
  if (IsSQLite()) {
    EXPECT_FALSE(fs::exists(Location()));
  } else {
    EXPECT_EQ(Catalogue(), std::vector<std::string>{});
  }

  // On a database that holds an administrator, a second one of the same id changes nothing.
  CreateSample();
  auto accounts = [&] {
    const int32_t count = CLng(Db()->Query("SELECT COUNT(*) AS N FROM UserAccount").Value(0, "N"));
    CloseThreadConnections(Location());
    return count;
  };
  const auto before = Catalogue();
  const int32_t accountsBefore = accounts();
  const Outcome again = Run("init " + admin);
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("exists already"), std::string::npos) << again.err;
  EXPECT_EQ(Catalogue(), before);
  EXPECT_EQ(accounts(), accountsBefore);
}

TEST_P(CommandTest, ThePasswordIsCheckedAndNeverShown) {
  const Outcome shortOne = Run("init --admin admin --password short7!");
  EXPECT_EQ(shortOne.status, 2);
  EXPECT_NE(shortOne.err.find("at least 8 characters"), std::string::npos) << shortOne.err;
  const Outcome mismatch = Run("init --password 'Correct horse 9'");
  EXPECT_EQ(mismatch.status, 2);
  EXPECT_EQ(mismatch.err, "cvkit: --password needs --admin\n");
  // A script gives the password on standard input, or a short one with the escape.
  const Outcome piped = RunShell("printf '%s\\n' " + ShellQuote(kAdminPassword) + " | cvkit --db " +
                                 ShellQuote(Location()) + " init --admin admin");
  EXPECT_EQ(piped.status, 0) << piped.all();
  const Outcome escape = Run("init --admin tester --password abc --allow-short-password --json");
  EXPECT_EQ(escape.status, 0) << escape.all();
  EXPECT_NE(escape.out.find("\"administrator\": \"tester\""), std::string::npos) << escape.out;

  // At a terminal the password is asked twice; `script` gives the command one.
  if (RunShell("command -v script").status == 0) {
    auto typed = [&](const std::string& lines) {
      return RunShell("printf " + ShellQuote(lines) + " | script -qec " +
                      ShellQuote(std::string(CVKIT_CLI_PATH) + " --db " + ShellQuote(Location()) +
                                 " init --admin typist") +
                      " /dev/null");
    };
    const Outcome differ = typed("Correct horse 9\nCorrect horse 8\n");
    EXPECT_EQ(differ.status, 2);
    EXPECT_NE(differ.out.find("cvkit: the two passwords differ"), std::string::npos) << differ.out;
    const Outcome same = typed("Correct horse 9\nCorrect horse 9\n");
    EXPECT_EQ(same.status, 0) << same.all();
    EXPECT_NE(same.out.find("administrator: typist"), std::string::npos) << same.out;
  }

  // Nothing the command writes holds the connection string's password: not the location it
  // names, not --help with the location in $CVKIT_DB, not an error.
  std::vector<std::string> secrets = {"S3cretPassw0rd"};
  std::string location = "postgresql://cvkit:S3cretPassw0rd@127.0.0.1:1/records?connect_timeout=3";
  if (!IsSQLite()) {
    location = Location();
    const size_t at = location.find("password=");
    ASSERT_NE(at, std::string::npos) << "the test server's string has no password";
    secrets.push_back(location.substr(at + 9, location.find(' ', at) - at - 9));
  }
  for (const std::string& arguments :
       {std::string("info"), std::string("--json init"), std::string("init"),
        std::string("--verbose codes 1"), std::string("--help"), std::string("codes --help")}) {
    const Outcome outcome = RunShell("CVKIT_DB=" + ShellQuote(location) + " cvkit " + arguments);
    for (const std::string& secret : secrets) {
      EXPECT_EQ(outcome.all().find(secret), std::string::npos) << arguments << "\n"
                                                               << outcome.all();
    }
    if (arguments == "init" && !IsSQLite()) {
      EXPECT_NE(outcome.out.find("password=***"), std::string::npos) << outcome.out;
    }
  }
}

TEST_P(CommandTest, OutputATerminalAndAScriptCanTrust) {
  CreateSample();
  std::string rows =
      "INSERT INTO CodeTable (TableNo, ValueNo, ValueCode, ValueDesc, ActiveFlag) VALUES "
      "(7, 1, 'A', ?, TRUE), (7, 2, 'B', ?, FALSE), (7, 3, 'C', ?, TRUE), (7, 4, 'D', ?, TRUE)";
  Db()->Execute(rows, {Variant("\u6771\u4eac"), Variant("Cafe\u0301s"), Variant("red\x1b[31m\tx\n"),
                       Variant("\u202Eevil")});
  Db()->Execute("INSERT INTO CodeTableList (TableNo, TableName) VALUES (7, 'Test')");
  CloseThreadConnections(Location());
  const Outcome table = Run("codes 7");
  EXPECT_EQ(table.status, 0) << table.all();
  // The widest description shows as 16 columns; "東京" takes 4, "Cafés" 5.
  auto line = [](const std::string& start, const std::string& description, size_t width,
                 const std::string& active) {
    return start + description + std::string(16 - width + 2, ' ') + active + "\n";
  };
  EXPECT_EQ(table.out, line("No  Code  ", "Description", 11, "Active") + "--  ----  " +
                           std::string(16, '-') + "  ------\n" +
                           line("1   A     ", "\u6771\u4eac", 4, "true") +
                           line("2   B     ", "Cafe\u0301s", 5, "false") +
                           line("3   C     ", "red\\x1b[31m\\tx\\n", 16, "true") +
                           line("4   D     ", "\\u{202e}evil", 12, "true"));
  const Outcome json = Run("codes 7 --json");
  EXPECT_NE(json.out.find("\"red\\u001b[31m\\tx\\n\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"Active\": false"), std::string::npos) << json.out;

  if (IsSQLite()) {
    // PostgreSQL stores only valid UTF-8; SQLite keeps any bytes.
    Db()->Execute("UPDATE CodeTable SET ValueDesc = ? WHERE TableNo = 7 AND ValueNo = 1",
                  {Variant(std::string("bad \xff\xfe bytes"))});
    CloseThreadConnections(Location());
    for (const char* arguments : {"codes 7 --json", "codes 7"}) {
      const Outcome outcome = Run(arguments);
      EXPECT_NE(outcome.out.find("bad \uFFFD\uFFFD bytes"), std::string::npos) << outcome.out;
      for (char32_t c : CodePoints(outcome.out)) {
        EXPECT_FALSE(c >= 0xDC80 && c <= 0xDCFF);
      }
    }
  }
}

TEST_P(CommandTest, ExitStatusAndOneLineMessages) {
  CreateSample();
  struct Case {
    std::string arguments;
    int status;
    std::string error;  // the whole of standard error
  };
  const std::string longName(300, 'N');
  for (const Case& c : {
           Case{"codes 777", 1, "cvkit: no code table 777\n"},
           Case{"code 59 999", 1, "cvkit: no value 999 in code table 59\n"},
           Case{"config module Nope", 1, "cvkit: no module 'Nope'\n"},
           Case{"config default _Global Nope", 1,
                "cvkit: no default value 'Nope' for module '_Global'\n"},
           Case{"ucr-codes 777", 1, "cvkit: no crime-reporting codes for table 777\n"},
           Case{"config module " + longName, 1,
                "cvkit: no module '" + std::string(40, 'N') + "...'\n"},
           Case{"code 59 012", 0, ""},
           Case{"code 59 +12", 0, ""},
           Case{"code 59 0x3b", 2, "cvkit: value: '0x3b' is not a decimal number\n"},
           Case{"codes 1e2", 2, "cvkit: table: '1e2' is not a decimal number\n"},
           Case{"codes ' 1'", 2, "cvkit: table: ' 1' is not a decimal number\n"},
           Case{"codes 99999", 2, "cvkit: table: '99999' is out of range (-32768 to 32767)\n"},
           Case{"cods 1", 2, "cvkit: unknown command 'cods' (the nearest is 'codes')\n"},
           Case{"config modul Incident", 2,
                "cvkit: unknown command 'config modul' (the nearest is 'config module')\n"},
           Case{"config", 2,
                "cvkit: `cvkit config` needs one of: activated, required, default, option, "
                "module\n"},
           Case{"", 2,
                "cvkit: a command is needed: init, migrate, codes, code, ucr-codes, employees, "
                "offenses, agencies, streets, modules, list, config, info, dictionary, prefs, "
                "agency, users, login, logout, sessions\n"},
           Case{"--nope codes 1", 2, ""},
           Case{"codes", 2, ""},
       }) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, c.status) << c.arguments << "\n" << outcome.all();
    if (!c.error.empty() || c.status == 0) {
      EXPECT_EQ(outcome.err, c.error) << c.arguments;
    } else {
      EXPECT_EQ(outcome.err.rfind("cvkit: ", 0), 0u) << outcome.err;
      EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
    if (c.status != 0) {
      EXPECT_EQ(outcome.out, "") << c.arguments;
    }
  }
  EXPECT_NE(Run("code 59 012").out.find("No:          12"), std::string::npos);

  const Outcome version = RunShell("cvkit --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("cvkit ", 0), 0u) << version.out;
  const Outcome full = Run("codes 1 >/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "cvkit: cannot write the output: No space left on device\n");
  // The reader has closed the pipe before the command writes.
  const Outcome closed = Run("offenses | (exec 0<&-; sleep 1); exit ${PIPESTATUS[0]}");
  EXPECT_NE(closed.status, 0);
}

TEST_P(CommandTest, ALibraryErrorPointsToTheLogThatHoldsIt) {
  CreateSample();
  Db()->Execute("DROP TABLE Personnel");
  CloseThreadConnections(Location());
  const Outcome plain = Run("employees");
  EXPECT_EQ(plain.status, 1);
  const std::string log = (Logs() / "CVCOMLog.log").string();
  EXPECT_EQ(std::count(plain.err.begin(), plain.err.end(), '\n'), 1) << plain.err;
  EXPECT_NE(plain.err.find("(details in " + log + ")"), std::string::npos) << plain.err;
  EXPECT_EQ(plain.err.find("0x"), std::string::npos) << plain.err;
  EXPECT_EQ(plain.err.find("CVKit"), std::string::npos) << plain.err;
  EXPECT_NE(ReadAll(log).find("Procedure: GetPersonnel"), std::string::npos);
  const Outcome verbose = Run("employees --verbose");
  EXPECT_NE(verbose.err.find("[error 0x"), std::string::npos) << verbose.err;
}

TEST_P(CommandTest, AReadOnlyDatabaseServesReads) {
  if (!IsSQLite()) GTEST_SKIP() << "file permissions are SQLite's";
  // The superuser may write anything: the command then runs as an ordinary user, with a log
  // folder it may write.
  const std::string as = ::geteuid() == 0 ? "runuser -u nobody -- " : "";
  if (!as.empty() && RunShell(as + CVKIT_CLI_PATH + std::string(" --version")).status != 0) {
    GTEST_SKIP() << "running as root, and the user nobody cannot run " << CVKIT_CLI_PATH;
  }
  CreateSample();
  const fs::path folder = fs::path(Location()).parent_path();
  fs::create_directories(Logs());
  fs::permissions(Logs(), fs::perms::all);
  const std::string cvkit = "CVKIT_LOG_DIR=" + ShellQuote(Logs().string()) + " " + as +
                            CVKIT_CLI_PATH + std::string(" --db ") + ShellQuote(Location());
  const auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const auto searchable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  fs::permissions(Location(), readable);
  // A read-only file in a folder anyone may write, then in a read-only folder.
  for (const auto folderPermissions : {fs::perms::all, readable | searchable}) {
    fs::permissions(folder, folderPermissions);
    const Outcome read = RunShell(cvkit + " codes 59 --json");
    EXPECT_EQ(read.status, 0) << read.all();
    EXPECT_NE(read.out.find("Hawaii"), std::string::npos);
    const Outcome write =
        RunShell(cvkit + " init --admin other --password " + ShellQuote(kAdminPassword));
    EXPECT_EQ(write.status, 1);
    EXPECT_NE(write.err.find("is read-only: writing needs write access"), std::string::npos)
        << write.err;
  }
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
  fs::permissions(Location(), fs::perms::owner_write, fs::perm_options::add);
}

TEST_P(CommandTest, TheDatabaseIsNamedInEveryForm) {
  if (!IsSQLite()) GTEST_SKIP() << "the forms of a file path";
  // A file whose name reads like a keyword string is a file.
  const fs::path folder = fs::path(Location()).parent_path();
  const std::string named = (folder / "host=db dbname=records").string();
  // A new file needs the prefix; once it exists, the bare name is the file.
  EXPECT_EQ(RunShell("cd " + ShellQuote(folder.string()) +
                     " && cvkit --db 'sqlite:host=db dbname=records' init --json")
                .status,
            0);
  EXPECT_TRUE(fs::exists(named));
  const Outcome read = RunShell("cd " + ShellQuote(folder.string()) +
                                " && cvkit --db 'host=db dbname=records' modules");
  EXPECT_EQ(read.status, 0) << read.all();
  const Outcome prefixed = RunShell("cvkit --db " + ShellQuote("sqlite:" + named) + " modules");
  EXPECT_EQ(prefixed.status, 0) << prefixed.all();
  const Outcome folderAsDb = RunShell("cvkit --db " + ShellQuote(folder.string()) + " modules");
  EXPECT_EQ(folderAsDb.status, 1);
  EXPECT_NE(folderAsDb.err.find("is a folder, not a database file"), std::string::npos)
      << folderAsDb.err;
}

INSTANTIATE_TEST_SUITE_P(Databases, CommandTest, testing::AllDialects(), testing::DialectTestName);

TEST(CommandHelpTest, EveryCommandHasHelpAndTheReadmeListsThemAll) {
  const Outcome top = RunShell("cvkit --help");
  EXPECT_EQ(top.status, 0);
  EXPECT_NE(top.out.find("Exit status: 0 success, 1 failure"), std::string::npos);
  const std::string readme =
      ReadAll(fs::path(__FILE__).parent_path().parent_path().parent_path() / "README.md");
  for (const char* command :
       {"init", "migrate", "codes", "code", "employees", "offenses", "agencies", "streets",
        "modules", "config activated", "config required", "config default", "config option",
        "config module", "ucr-codes", "info", "list"}) {
    const Outcome outcome = RunShell(std::string("cvkit ") + command + " --help");
    EXPECT_EQ(outcome.status, 0) << command;
    EXPECT_NE(outcome.out.find("Usage"), std::string::npos) << command;
    EXPECT_NE(readme.find(std::string("cvkit ") + command), std::string::npos)
        << "README.md does not show `cvkit " << command << "`";
  }
  for (const char* option : {"--db", "--json", "--verbose", "--version", "--sample", "--admin",
                             "--password", "--allow-short-password"}) {
    EXPECT_NE(readme.find(option), std::string::npos) << "README.md does not show " << option;
  }
}

TEST_P(CommandTest, DictionaryListsAddsAndRemovesWords) {
  CreateSample();
  const Outcome added = Run("dictionary add subpoena --added-by sgt.jones --json");
  EXPECT_EQ(added.status, 0) << added.all();
  EXPECT_EQ(added.out, "{\"Word\": \"subpoena\",\n \"Added\": true}\n");
  EXPECT_NE(Run("dictionary add subpoena --json").out.find("\"Added\": false"), std::string::npos);
  EXPECT_EQ(Run("dictionary add naïve").status, 0);

  const Outcome list = Run("dictionary list --json");
  EXPECT_EQ(list.status, 0) << list.all();
  EXPECT_NE(list.out.find("{\"Word\": \"naïve\""), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("\"Word\": \"subpoena\", \"AddedBy\": \"sgt.jones\""), std::string::npos)
      << list.out;

  const Outcome bad = Run("dictionary add ' padded'");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("begins or ends with a blank"), std::string::npos) << bad.err;

  EXPECT_EQ(Run("dictionary remove subpoena").status, 0);
  const Outcome missing = Run("dictionary remove subpoena");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("not in the custom dictionary"), std::string::npos) << missing.err;
  EXPECT_EQ(Run("dictionary").status, 2);  // which of the three?
  EXPECT_EQ(Run("dictionary list").out.find("subpoena"), std::string::npos);
}

TEST(CommandHelp, TheReadmeShowsTheSubcommands) {
  const std::string readme =
      ReadAll(fs::path(__FILE__).parent_path().parent_path().parent_path() / "README.md");
  for (const char* command : {"dictionary list", "dictionary add", "dictionary remove", "prefs get",
                              "prefs set", "prefs delete", "agency show", "agency set",
                              "users add", "users passwd", "users unlock", "login", "logout",
                              "sessions list", "sessions delete"}) {
    EXPECT_EQ(RunShell(std::string("cvkit ") + command + " --help").status, 0) << command;
    EXPECT_NE(readme.find(std::string("cvkit ") + command), std::string::npos) << command;
  }
}

// The user-defaults record service comes with the server component; a build whose server
// component lacks it cannot run the prefs commands at all.
bool LacksUserDefaultsService(const Outcome& outcome) {
  return outcome.err.find("UserDefaultsService (no implementation is installed)") !=
         std::string::npos;
}

TEST_P(CommandTest, PrefsReadsSetsAndDeletesAUsersPreferences) {
  CreateSample();
  auto storedRows = [&] {
    const QueryResult rows = Db()->Query("SELECT COUNT(*) FROM UserDefaults");
    return CStr(rows.Rows().at(0).at(0));
  };
  const std::string before = storedRows();

  // A read finds nothing and writes nothing, not even for a user without stored defaults.
  const Outcome unset = Run("prefs get admin Grid Width");
  if (LacksUserDefaultsService(unset))
    GTEST_SKIP() << "needs the user-defaults record service";
  EXPECT_EQ(unset.status, 1) << unset.all();
  EXPECT_EQ(unset.out, "");
  EXPECT_EQ(unset.err, "cvkit: no preference 'Width' in section 'Grid' for user 'admin'\n");
  EXPECT_EQ(storedRows(), before);

  // Any names, quotes of both kinds included, are stored and found as given.
  const std::string section = ShellQuote("Chief's Log");
  const std::string name = ShellQuote("Last \"Shift\"");
  const Outcome set = Run("prefs set admin " + section + " " + name + " Nights --json");
  EXPECT_EQ(set.status, 0) << set.all();
  EXPECT_EQ(set.out,
            "{\"User\": \"admin\",\n \"Section\": \"Chief's Log\",\n \"Name\": \"Last "
            "\\\"Shift\\\"\",\n \"Value\": \"Nights\"}\n");
  EXPECT_EQ(Run("prefs set admin " + section + " " + name + " Days").status, 0);
  EXPECT_EQ(Run("prefs set admin Grid Width 240").status, 0);

  struct Case {
    std::string arguments;
    std::string expected;
  };
  for (const Case& c : {Case{"prefs get admin " + section + " " + name + " --json",
                             "\"Value\": \"Days\"}"},
                        Case{"prefs get admin Grid Width --json", "\"Value\": \"240\"}"},
                        Case{"prefs get admin Grid width", ""},  // names compare exactly
                        Case{"prefs get admin Chief " + name, ""},
                        Case{"prefs get ghost Grid Width", ""}}) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, c.expected.empty() ? 1 : 0) << c.arguments << "\n" << outcome.all();
    EXPECT_NE(outcome.out.find(c.expected), std::string::npos) << c.arguments << "\n"
                                                               << outcome.all();
  }
  EXPECT_EQ(Run("prefs get ghost Grid Width").err, "cvkit: no user 'ghost'\n");

  const Outcome deleted = Run("prefs delete admin Grid Width --json");
  EXPECT_EQ(deleted.status, 0) << deleted.all();
  EXPECT_NE(deleted.out.find("\"Deleted\": true}"), std::string::npos) << deleted.out;
  EXPECT_EQ(Run("prefs get admin Grid Width").status, 1);
  EXPECT_EQ(Run("prefs delete admin Grid Width").status, 1);  // not set any more
  EXPECT_EQ(Run("prefs get admin " + section + " " + name).status, 0);  // the rest stays
  EXPECT_EQ(Run("prefs").status, 2);                                   // which of the three?
  EXPECT_EQ(Run("prefs set admin Grid Width").status, 2);              // no value
}

TEST_P(CommandTest, AgencyShowsAndSavesThroughItsColumns) {
  CreateSample();
  const Outcome shown = Run("agency show 1");
  EXPECT_EQ(shown.status, 0) << shown.all();
  EXPECT_NE(shown.out.find("Maple Grove Township Police Department"), std::string::npos);
  EXPECT_NE(shown.out.find("O'Connell"), std::string::npos) << shown.out;
  const Outcome json = Run("agency show 1 --json");
  EXPECT_EQ(json.out.rfind("{\"Agency\": {\"AgencyNo\": 1,", 0), 0u) << json.out;
  EXPECT_NE(json.out.find("\"Contacts\": [{\"AgencyNo\": 1, \"SeqNo\": 1,"), std::string::npos)
      << json.out;

  const Outcome dry = Run("agency set 1 Population=20000 --dry-run");
  EXPECT_EQ(dry.status, 0) << dry.all();
  EXPECT_NE(dry.out.find(" DBAction=\"2\"><AgencyNo"), std::string::npos) << dry.out;
  EXPECT_NE(dry.out.find(">20000</Population>"), std::string::npos) << dry.out;
  EXPECT_NE(Run("agency show 1").out.find("18342"), std::string::npos);  // nothing saved

  const Outcome set = Run("agency set 1 Population=20000 City='New Town' --json");
  EXPECT_EQ(set.status, 0) << set.all();
  EXPECT_NE(set.out.find("\"Population\": 20000"), std::string::npos) << set.out;
  EXPECT_NE(Run("agency show 1 --json").out.find("\"City\": \"New Town\""), std::string::npos);

  // Refused values and unknown columns save nothing, each with one line of reason.
  const struct {
    std::string arguments;
    int status;
    std::string reason;
  } refusals[] = {
      {"agency set 1 Population=many", 1, "Population: "},
      {"agency set 1 AgencyName=", 1, "Agency Name"},
      {"agency set 1 Nope=1", 1, "no column 'Nope'"},
      {"agency set 1 AgencyNo=9", 1, "key column"},
      {"agency set 1 Population", 2, "is not Column=Value"},
      {"agency show 99", 1, ""},
  };
  for (const auto& r : refusals) {
    const Outcome outcome = Run(r.arguments);
    EXPECT_EQ(outcome.status, r.status) << r.arguments << "\n" << outcome.all();
    EXPECT_NE(outcome.err.find(r.reason), std::string::npos) << r.arguments << "\n" << outcome.err;
    EXPECT_EQ(outcome.out, "") << r.arguments;
  }
  EXPECT_NE(Run("agency show 1 --json").out.find("\"Population\": 20000"), std::string::npos);

  // A stored stamp later than the save's own (another workstation saved after it, by its
  // clock) refuses the save.
  Db()->Execute("UPDATE Agency SET LastUpdated = ? WHERE AgencyNo = 1",
                {Variant(Date(47000.0))});
  CloseThreadConnections(Location());
  const Outcome stale = Run("agency set 1 Population=1 --verbose");
  EXPECT_EQ(stale.status, 1) << stale.all();
  EXPECT_NE(stale.err.find("saved by another workstation"), std::string::npos) << stale.err;
  EXPECT_NE(Run("agency show 1 --json").out.find("\"Population\": 20000"), std::string::npos);
}

}  // namespace
}  // namespace cvkit::server

namespace cvkit::server {
namespace {

TEST_P(CommandTest, AccountsLogInAndOutThroughTheLibrary) {
  CreateSample();  // the sample locks an account after 3 failed logins
  const std::string password = "Str0ng pass for jdoe";
  auto withPassword = [&](const std::string& typed, const std::string& arguments) {
    return Run(arguments, "printf '%s\\n' " + ShellQuote(typed) + " |");
  };
  const Outcome added =
      withPassword(password, "users add jdoe --group 2 --officer 17 --password-stdin --json");
  ASSERT_EQ(added.status, 0) << added.all();
  EXPECT_EQ(added.out, "{\"UserId\": \"jdoe\",\n \"Added\": true}\n");
  // A password is never an argument.
  EXPECT_EQ(Run("users passwd jdoe " + ShellQuote(password)).status, 2);

  for (int failure = 1; failure <= 3; ++failure) {
    const Outcome refused = withPassword("wrong", "login jdoe --password-stdin");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "cvkit: The user id or password is not correct.\n");
  }
  const Outcome locked = withPassword(password, "login jdoe --password-stdin");
  EXPECT_EQ(locked.status, 1);
  EXPECT_EQ(locked.err.rfind("cvkit: This user account is locked until ", 0), 0u) << locked.err;
  ASSERT_EQ(Run("users unlock jdoe").status, 0);
  EXPECT_EQ(Run("users unlock nobody").status, 1);

  const Outcome login =
      withPassword(password, "login jdoe --device 'PC 7' --password-stdin --json");
  ASSERT_EQ(login.status, 0) << login.all();
  const std::string sessionId = CStr(
      Db()->Query("SELECT SessionId FROM UserSession WHERE UserId = 'jdoe'").Value(0, "SessionId"));
  EXPECT_EQ(login.out, "{\"SessionId\": " + sessionId + ",\n \"UserId\": \"jdoe\"}\n");
  const Outcome again = withPassword(password, "login jdoe --device PC-8 --password-stdin");
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "cvkit: This user is already logged in to Corvane.\n");

  const Outcome list = Run("sessions list --user jdoe --type 0 --json");
  EXPECT_EQ(list.status, 0) << list.all();
  EXPECT_NE(list.out.find("\"SessionId\": " + sessionId +
                          ", \"UserId\": \"jdoe\", "
                          "\"DeviceName\": \"PC 7\", \"SessionType\": 0"),
            std::string::npos)
      << list.out;
  EXPECT_EQ(Run("sessions list --user jdoe --type 1 --json").out, "[]\n");

  EXPECT_EQ(Run("logout " + sessionId).status, 0);
  EXPECT_EQ(Run("sessions list --json").out, "[]\n");
  EXPECT_EQ(Run("sessions delete " + sessionId).status, 1);
  EXPECT_EQ(Run("sessions delete 'x; DROP TABLE UserSession'").status, 2);

  // A session ended by an administrator; then a reset password stops the next login.
  ASSERT_EQ(withPassword(password, "login jdoe --password-stdin").status, 0);
  const std::string forced =
      CStr(Db()->Query("SELECT SessionId FROM UserSession").Value(0, "SessionId"));
  EXPECT_EQ(Run("sessions delete " + forced).status, 0);
  ASSERT_EQ(withPassword(password, "users passwd jdoe --reset --password-stdin").status, 0);
  const Outcome reset = withPassword(password, "login jdoe --password-stdin");
  EXPECT_EQ(reset.status, 1);
  EXPECT_EQ(reset.err, "cvkit: " + std::string("The password of this user account must be reset "
                                               "before it can be used.\n"));

  // Nothing the commands wrote holds the password.
  for (const auto& entry : fs::recursive_directory_iterator(Logs())) {
    if (!entry.is_regular_file()) continue;
    EXPECT_EQ(ReadAll(entry.path()).find(password), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace cvkit::server
