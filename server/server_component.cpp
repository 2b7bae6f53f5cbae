/*
 * Implements the server component's start-up and database maintenance. Install either refuses a
 * database that is not current or brings its schema up to date, then records the location and puts
 * a factory for each service into the component registry. CreateDatabase and MigrateDatabase share
 * UpdateSchema, which inspects the database and refuses the states its mode does not accept. It
 * then applies the schema steps plus an optional callback in one transaction, and removes a SQLite
 * file it created if anything throws. Install reaches SetDatabaseLocation and the registry only
 * after the schema work has succeeded, so a failure installs nothing.
 */
#include "server/server_component.h"

#include <sodium.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/external/clock.h"
#include "cvkit/external/component_registry.h"
#include "server/accident_history_component.h"
#include "server/account_component.h"
#include "server/configuration_component.h"
#include "server/connection.h"
#include "server/custom_dictionary_component.h"
#include "server/data_access_component.h"
#include "server/master_list_component.h"
#include "server/record_service_component.h"
#include "server/schema.h"
#include "server/server_settings.h"

namespace cvkit::server {
namespace {

constexpr const char* kSource = "CVKit.Server";
constexpr const char* kUpdateLock = "UPDATE_LOCK";
constexpr const char* kProductName = "CVKit Records";
constexpr const char* kSampleFile = "sample_data.sql";

// Reads in binary mode so the script's bytes arrive as they are; a file that cannot be opened
// raises Error 5 naming its path.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    throw Error(kInvalidProcedureCall, kSource, "Cannot read the file " + file.string());
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The table name goes into the statement text as it stands, so callers pass only fixed table
// names.
int32_t CountRows(Connection& db, const std::string& table) {
  return CLng(db.Query("SELECT COUNT(*) AS RowCount FROM " + table).Value(0, "RowCount"));
}

// A registration key no other installation has: "CVKIT-" and 16 random hexadecimal digits.
std::string NewRegistrationKey() {
  // sodium_init returns a negative value only on failure; it may be called again once the library
  // is already started.
  if (sodium_init() < 0) {
    throw Error(kCannotCreateObject, kSource, "The random number library could not start");
  }
  // Eight random bytes become 16 hex digits. The buffer holds 2 × 8 + 1 = 17 characters, the last
  // one for sodium_bin2hex's terminating NUL. The lowercase digits are then uppercased.
  unsigned char bytes[8];
  randombytes_buf(bytes, sizeof bytes);
  char hex[2 * sizeof bytes + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  std::string key = "CVKIT-";
  for (const char* c = hex; *c; ++c) key += static_cast<char>(std::toupper(*c));
  return key;
}

// Registers the installation, or records the running version in the registration it has.
void Register(Connection& db) {
  const Date now = CreateComponent<Clock>()->Now();
  Transaction tx(db);
  // Records the running version in every registration row except the UPDATE_LOCK one. Only when no
  // row was updated, as in a new database, is a row with a fresh key inserted, so calling this
  // again adds no second registration.
  const int64_t updated =
      db.Execute("UPDATE ProductRegistration SET VersionNumber = ? WHERE Registration <> ?",
                 {Variant(ComponentVersion()), Variant(kUpdateLock)});
  if (updated == 0) {
    db.Execute(
        "INSERT INTO ProductRegistration (Registration, ProductName, VersionNumber, DateEntered) "
        "VALUES (?, ?, ?, ?)",
        {Variant(NewRegistrationKey()), Variant(kProductName), Variant(ComponentVersion()),
         Variant(now)});
  }
  // The update or insert commits as one unit. Inside a caller's transaction, the outcome rests on
  // that transaction.
  tx.Commit();
}

// Refuses a SQLite location whose file does not exist, before opening would create it.
void RequireExistingFile(const std::string& location) {
  // PostgreSQL locations are skipped, since opening one creates nothing.
  if (DialectOfLocation(location) != SqlDialect::kSQLite) return;
  const std::string path = SqlitePathOfLocation(location);
  std::error_code ignored;
  // With the error_code overload, a path that cannot be checked counts as missing instead of
  // throwing.
  if (!std::filesystem::exists(path, ignored)) {
    throw Error(kInvalidProcedureCall, kSource,
                "no database at '" + path + "': create one with `cvkit init`");
  }
}

// Brings the schema up to date and runs `more` in the same transaction. `mayCreate` accepts
// an empty database (and a SQLite file that does not exist yet, which a failure removes
// again); otherwise only an older or current cvkit database is accepted.
SchemaChange UpdateSchema(const std::string& location, bool mayCreate,
                          const std::function<void(Connection&)>& more) {
  // Without mayCreate, a missing SQLite file is refused before anything opens, and so creates, it.
  if (!mayCreate) RequireExistingFile(location);
  std::vector<std::filesystem::path> created;
  // The file and its -wal, -shm and -journal companions are listed only when the file does not
  // exist yet, so cleanup removes only what this call made.
  if (DialectOfLocation(location) == SqlDialect::kSQLite) {
    const std::string path = SqlitePathOfLocation(location);
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
      for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        created.emplace_back(path + suffix);
    }
  }
  try {
    auto db = ThreadConnection(location);
    const SchemaState state = InspectSchema(*db);
    // A foreign database under mayCreate gets its own message, which says why `cvkit init` will
    // not write into it.
    if (state.status == SchemaStatus::kForeign && mayCreate) {
      throw Error(kInvalidProcedureCall, kSource,
                  "not a cvkit database: it holds another program's tables, and `cvkit init` "
                  "creates a database only in an empty one");
    }
    // These states are refused, and RequireCurrentSchema throws for each of them because none is
    // kCurrent. kOlder and kCurrent always pass, and kEmpty passes only with mayCreate.
    if (state.status == SchemaStatus::kForeign || state.status == SchemaStatus::kNewer ||
        (state.status == SchemaStatus::kEmpty && !mayCreate)) {
      RequireCurrentSchema(state);
    }
    // Both versions start at the database's current one; toVersion is read again after the commit,
    // for example 0 → the latest step on creation.
    SchemaChange change{state.version, state.version, {}};
    // The steps of ApplySchema become savepoints of this transaction, so the schema and `more`
    // commit or roll back together.
    Transaction tx(*db);
    change.appliedSteps = ApplySchema(*db);
    // `more` is null for MigrateDatabase and for Install.
    if (more) more(*db);
    tx.Commit();
    // A file that was empty gets the write-ahead log a new file starts with, once it holds
    // a database worth keeping.
    if (state.status == SchemaStatus::kEmpty && db->Dialect() == SqlDialect::kSQLite) {
      db->Execute("PRAGMA journal_mode=WAL");
    }
    change.toVersion = CurrentSchemaVersion(*db);
    return change;
  } catch (...) {
    if (!created.empty()) {
      CloseThreadConnections(location);
      std::error_code ignored;
      for (const auto& file : created) std::filesystem::remove(file, ignored);
    }
    throw;
  }
}

}  // namespace

// CVKIT_VERSION_TEXT, when defined at build time, gives the version; otherwise "0.1.0".
std::string ComponentVersion() {
#ifdef CVKIT_VERSION_TEXT
  return CVKIT_VERSION_TEXT;
#else
  return "0.1.0";
#endif
}

void Install(const std::string& location, SchemaPolicy policy) {
  // kRefuse never writes: the existence check runs first so that opening the connection cannot
  // create a SQLite file. The other two policies go through UpdateSchema, with mayCreate only for
  // kCreate.
  if (policy == SchemaPolicy::kRefuse) {
    RequireExistingFile(location);
    RequireCurrentSchema(InspectSchema(*ThreadConnection(location)));
  } else {
    UpdateSchema(location, policy == SchemaPolicy::kCreate, nullptr);
  }
  // Reached only when the schema checks or updates succeeded; a throw before this leaves the
  // location and the registry unchanged.
  SetDatabaseLocation(location);

  // One cache and one configuration per installation, shared by the instances each thread
  // creates; the other components hold nothing between calls.
  auto lists = std::make_shared<ListCache>();
  // The configuration is built once here, and its factory returns that same pointer every time.
  // The other factories capture the location by value and build a new instance on each call.
  auto configuration = std::make_shared<ConfigurationComponent>(location);
  InstallComponent<DataAccess>(
      [location] { return std::make_shared<DataAccessComponent>(location); });
  InstallComponent<MasterListService>(
      [location, lists] { return std::make_shared<MasterListComponent>(location, lists); });
  InstallComponent<CarrierListService>(
      [location, lists] { return std::make_shared<CarrierListComponent>(location, lists); });
  InstallComponent<VendorListService>(
      [location, lists] { return std::make_shared<VendorListComponent>(location, lists); });
  InstallComponent<ConfigurationService>([configuration] { return configuration; });
  InstallComponent<AccountService>(
      [location] { return std::make_shared<AccountComponent>(location); });
  InstallComponent<AccidentHistoryService>(
      [location] { return std::make_shared<AccidentHistoryComponent>(location); });
  InstallComponent<CustomDictionaryService>(
      [location] { return std::make_shared<CustomDictionaryComponent>(location); });
  InstallComponent<AgencyService>([location] { return std::make_shared<AgencyComponent>(location); });
  InstallComponent<UserDefaultsService>(
      [location] { return std::make_shared<UserDefaultsComponent>(location); });
  InstallComponent<UserTaskService>(
      [location] { return std::make_shared<UserTaskComponent>(location); });
}

SchemaChange CreateDatabase(const std::string& location, bool withSampleData,
                            const std::optional<Administrator>& administrator) {
  // The administrator is checked before UpdateSchema, so a bad user id or an empty password writes
  // nothing and creates no file.
  if (administrator) {
    AccountComponent::CheckUserId(administrator->userId);
    if (administrator->password.empty()) {
      throw Error(kInvalidProcedureCall, kSource, "The administrator needs a password");
    }
  }
  // The callback runs inside UpdateSchema's transaction after the steps; anything it throws rolls
  // back the whole creation.
  return UpdateSchema(location, /*mayCreate=*/true, [&](Connection& db) {
    AccountComponent accounts(location);
    // An existing account is refused before registration or sample data, so repeating
    // CreateDatabase with the same administrator changes nothing.
    if (administrator && accounts.GetUserAccount(administrator->userId)) {
      throw Error(kInvalidProcedureCall, kSource,
                  "The user account '" + administrator->userId + "' exists already");
    }
    // Runs on every call, so an existing database only has its registration's version updated.
    Register(db);
    // LoadSampleData's own transaction runs inside the one already open (a savepoint, as its
    // header says), and its checks refuse a database that already holds agencies or codes.
    if (withSampleData) LoadSampleData(location);
    if (administrator) {
      NewUserAccount account;
      account.userId = administrator->userId;
      account.userGroupNo = 1;
      account.firstName = administrator->firstName;
      account.lastName = administrator->lastName;
      // The password is passed to CreateUser apart from the account fields.
      accounts.CreateUser(account, administrator->password);
    }
  });
}

SchemaChange MigrateDatabase(const std::string& location) {
  return UpdateSchema(location, /*mayCreate=*/false, nullptr);
}

// Used both on its own and from CreateDatabase's callback.
void LoadSampleData(const std::string& location) {
  auto db = ThreadConnection(location);
  // Requires kCurrent, so the schema steps must already be applied.
  RequireCurrentSchema(InspectSchema(*db));
  // Only Agency and CodeTable are counted; rows in other tables do not block the sample.
  if (CountRows(*db, "Agency") > 0 || CountRows(*db, "CodeTable") > 0) {
    throw Error(kInvalidProcedureCall, kSource,
                "The database holds data already; the sample data is for a new database only");
  }
  // The file comes from SchemaFolder, so CVKIT_SQL_DIR also decides which sample is loaded.
  const std::string script = ReadFile(SchemaFolder() / kSampleFile);
  Transaction tx(*db);
  // All statements of the script share the transaction, so one failing statement undoes every
  // earlier one.
  db->ExecuteScript(script);
  tx.Commit();
}

}  // namespace cvkit::server
