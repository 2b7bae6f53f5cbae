#include "server/server_component.h"

#include <sodium.h>

#include <cctype>
#include <fstream>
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
#include "server/data_access_component.h"
#include "server/master_list_component.h"
#include "server/schema.h"
#include "server/server_settings.h"

namespace cvkit::server {
namespace {

constexpr const char* kSource = "CVKit.Server";
constexpr const char* kUpdateLock = "UPDATE_LOCK";
constexpr const char* kProductName = "CVKit Records";
constexpr const char* kSampleFile = "sample_data.sql";

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    throw Error(kInvalidProcedureCall, kSource, "Cannot read the file " + file.string());
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int32_t CountRows(Connection& db, const std::string& table) {
  return CLng(db.Query("SELECT COUNT(*) AS RowCount FROM " + table).Value(0, "RowCount"));
}

// A registration key no other installation has: "CVKIT-" and 16 random hexadecimal digits.
std::string NewRegistrationKey() {
  if (sodium_init() < 0) {
    throw Error(kCannotCreateObject, kSource, "The random number library could not start");
  }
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
  tx.Commit();
}

}  // namespace

std::string ComponentVersion() {
#ifdef CVKIT_VERSION_TEXT
  return CVKIT_VERSION_TEXT;
#else
  return "0.1.0";
#endif
}

void Install(const std::string& location) {
  ApplySchema(*ThreadConnection(location));
  SetDatabaseLocation(location);

  // One cache and one configuration per installation, shared by the instances each thread
  // creates; the other components hold nothing between calls.
  auto lists = std::make_shared<ListCache>();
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
}

void CreateDatabase(const std::string& location, bool withSampleData,
                    const std::optional<Administrator>& administrator) {
  if (administrator && (administrator->userId.empty() || administrator->password.empty())) {
    throw Error(kInvalidProcedureCall, kSource, "The administrator needs a user id and a password");
  }
  auto db = ThreadConnection(location);
  ApplySchema(*db);
  AccountComponent accounts(location);
  if (administrator && accounts.GetUserAccount(administrator->userId)) {
    throw Error(kInvalidProcedureCall, kSource,
                "The user account '" + administrator->userId + "' exists already");
  }
  Register(*db);
  if (withSampleData) LoadSampleData(location);
  if (administrator) {
    NewUserAccount account;
    account.userId = administrator->userId;
    account.userGroupNo = 1;
    account.firstName = administrator->firstName;
    account.lastName = administrator->lastName;
    accounts.CreateUser(account, administrator->password);
  }
}

void LoadSampleData(const std::string& location) {
  auto db = ThreadConnection(location);
  ApplySchema(*db);
  if (CountRows(*db, "Agency") > 0 || CountRows(*db, "CodeTable") > 0) {
    throw Error(kInvalidProcedureCall, kSource,
                "The database holds data already; the sample data is for a new database only");
  }
  const std::string script = ReadFile(SchemaFolder() / kSampleFile);
  Transaction tx(*db);
  db->ExecuteScript(script);
  tx.Commit();
}

}  // namespace cvkit::server
