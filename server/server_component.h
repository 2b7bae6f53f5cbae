#pragma once
// Installing the server component in a host, and creating or updating its database.
//
//   // once at start, before the host's threads use the library:
//   cvkit::server::Install("/var/lib/cvkit/records.db", cvkit::server::SchemaPolicy::kRefuse);
//   auto lists = cvkit::CreateComponent<cvkit::MasterListService>();
//
//   // cvkit init: a new database with the sample data and an administrator
//   cvkit::server::SchemaChange done = cvkit::server::CreateDatabase(
//       "postgresql://cvkit@db/records", /*withSampleData=*/true,
//       cvkit::server::Administrator{"admin", password});
//   done.fromVersion;   // 0: created
//
// A location is a SQLite file path or a PostgreSQL connection string (server/connection.h).
// Only CreateDatabase, MigrateDatabase and Install with kCreate or kMigrate write a schema;
// everything else opens the database as it stands.
// Threads: call these before the host's threads use the library, as for any registry entry.

#include <optional>
#include <string>
#include <vector>

namespace cvkit::server {

// The first account of a new database: a member of the Administrators group (1), which holds
// every permission. The password is hashed before it is stored and is never kept otherwise.
struct Administrator {
  std::string userId;
  std::string password;
  std::string firstName = {};
  std::string lastName = {};
};

// What Install may do to the schema of the database it is given.
enum class SchemaPolicy {
  kRefuse,   // nothing: a database that is not at this build's version is refused
  kMigrate,  // apply the steps an older cvkit database lacks
  kCreate,   // kMigrate, and create the schema in an empty database
};

// What a schema run did: the database's version before and after, and the steps it applied
// (none when the database was up to date). fromVersion 0 means the schema was created.
struct SchemaChange {
  int fromVersion = 0;
  int toVersion = 0;
  std::vector<int> appliedSteps;
};

// Makes `location` the database of the server component and installs the component's
// implementations in the library's component registry: DataAccess, MasterListService,
// CarrierListService, VendorListService, ConfigurationService (one shared instance),
// AccountService, AccidentHistoryService, CustomDictionaryService and the record services
// (AgencyService, UserDefaultsService, UserTaskService). `policy` says what may happen to the schema first;
// the schema work is one transaction. The master, carrier and vendor lists share one cache for
// the process, fresh with each Install. Throws Error 5 for a database the policy does not
// accept (schema.h, RequireCurrentSchema; kCreate also refuses another program's database),
// Error 5 "no database at ..." for a SQLite file that does not exist under kRefuse and
// kMigrate (nothing is created then), and the database's error when it cannot be opened or a
// schema step fails; nothing is installed then.
void Install(const std::string& location, SchemaPolicy policy);

// Creates the database at `location`, or brings an existing cvkit database up to date, in one
// transaction: the schema steps, the installation's registration (the ProductRegistration row
// giving the version), the sample data when asked (LoadSampleData) and `administrator`'s
// account. Any failure leaves the database as it was, and removes a SQLite file this call
// created. Throws Error 5 for another program's database or a newer one (RequireCurrentSchema's
// messages), when the administrator's user id fails AccountComponent::CheckUserId, the password
// is empty or the account exists already; besides the errors of LoadSampleData and of the
// database. Nothing is installed in the registry.
SchemaChange CreateDatabase(const std::string& location, bool withSampleData,
                            const std::optional<Administrator>& administrator = std::nullopt);

// Brings an existing cvkit database up to date, in one transaction. Throws Error 5 for a
// database that is not a cvkit one, a newer one, and a SQLite file that does not exist.
SchemaChange MigrateDatabase(const std::string& location);

// Loads the sample data set (sample_data.sql beside the schema files) into the database at
// `location`, in one transaction (a savepoint of the caller's). Throws Error 5 when the
// database is not at this build's version, or already holds agencies or code-table rows (the
// sample is for a new database only), and the database's error when a statement fails
// (nothing of the sample is kept then).
void LoadSampleData(const std::string& location);

// The version text the component reports (server information, product registration).
std::string ComponentVersion();

}  // namespace cvkit::server
