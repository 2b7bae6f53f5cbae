#pragma once
// Installing the server component in a host, and creating its database.
//
//   // once at start, before the host's threads use the library:
//   cvkit::server::Install("/var/lib/cvkit/records.db");
//   auto lists = cvkit::CreateComponent<cvkit::MasterListService>();
//
//   // cvkit init: a new database with the sample data and an administrator
//   cvkit::server::CreateDatabase("postgresql://cvkit@db/records", /*withSampleData=*/true,
//                                 cvkit::server::Administrator{"admin", password});
//
// A location is a SQLite file path or a PostgreSQL connection string (server/connection.h).
// Threads: call these before the host's threads use the library, as for any registry entry.

#include <optional>
#include <string>

namespace cvkit::server {

// The first account of a new database: a member of the Administrators group (1), which holds
// every permission. The password is hashed before it is stored and is never kept otherwise.
struct Administrator {
  std::string userId;
  std::string password;
  std::string firstName = {};
  std::string lastName = {};
};

// Makes `location` the database of the server component and installs the component's
// implementations in the library's component registry: DataAccess, MasterListService,
// CarrierListService, VendorListService, ConfigurationService (one shared instance),
// AccountService and AccidentHistoryService. Brings the database's schema up to date first,
// so a new SQLite file becomes a working, empty database. The master, carrier and vendor lists
// share one cache for the process, fresh with each Install. Throws the database's error when it
// cannot be opened or a schema step fails; nothing is installed then.
void Install(const std::string& location);

// Creates the database at `location`, or brings an existing one up to date: applies the
// schema, registers the installation (the ProductRegistration row giving the version), then,
// when asked, loads the sample data (LoadSampleData), and creates `administrator`'s account.
// Nothing is installed in the registry. Throws Error 5 when the administrator's user id or
// password is empty or the account exists already, besides the errors of LoadSampleData and
// of the database.
void CreateDatabase(const std::string& location, bool withSampleData,
                    const std::optional<Administrator>& administrator = std::nullopt);

// Loads the sample data set (sample_data.sql beside the schema files) into the database at
// `location`, in one transaction. Throws Error 5 when the database already holds agencies or
// code-table rows (the sample is for a new database only), and the database's error when a
// statement fails (nothing of the sample is kept then).
void LoadSampleData(const std::string& location);

// The version text the component reports (server information, product registration).
std::string ComponentVersion();

}  // namespace cvkit::server
