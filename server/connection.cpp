/*
 * Implements the connection layer shared by both drivers. It chooses SQLite or PostgreSQL from a
 * location text, shows that text without passwords, and finds result columns by name. It also
 * nests transactions as savepoints on one Connection and keeps one connection per thread and
 * location. Begin, Commit and Rollback share the depth counter, so each Commit or Rollback closes,
 * by savepoint name, the level the last open Begin made. ThreadConnection looks in a thread_local
 * map first, reconnecting a kept connection when lost, and otherwise opens one through
 * OpenConnection, whose driver DialectOfLocation picks.
 */
#include "server/connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <unordered_map>
#include <utility>

#include "server/postgres_connection.h"
#include "server/sqlite_connection.h"

namespace cvkit::server {
namespace {

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// True for a libpq "keyword=value ..." string: a first word followed by "=".
bool IsKeywordValueString(const std::string& location) {
  // For example "host=db", and " dbname = x" with its blanks, give true; "/var/x.db" gives false
  // because it starts with no letter, and "C:/data.db" gives false because ':' follows the word.
  size_t i = location.find_first_not_of(" \t");
  if (i == std::string::npos) return false;
  const size_t start = i;
  while (i < location.size() &&
         ((location[i] >= 'a' && location[i] <= 'z') ||
          (location[i] >= 'A' && location[i] <= 'Z') || location[i] == '_')) {
    ++i;
  }
  if (i == start) return false;
  i = location.find_first_not_of(" \t", i);
  return i != std::string::npos && location[i] == '=';
}

// A libpq URI with the password of its user part and of its query replaced by "***".
std::string RedactUri(const std::string& uri) {
  const size_t authorityStart = uri.find("://") + 3;
  size_t authorityEnd = uri.find_first_of("/?", authorityStart);
  if (authorityEnd == std::string::npos) authorityEnd = uri.size();
  std::string out = uri.substr(0, authorityStart);
  const std::string authority = uri.substr(authorityStart, authorityEnd - authorityStart);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) {
    const std::string userInfo = authority.substr(0, at);
    const size_t colon = userInfo.find(':');
    out += colon == std::string::npos ? userInfo : userInfo.substr(0, colon) + ":***";
    out += authority.substr(at);
  } else {
    out += authority;
  }
  const size_t query = uri.find('?', authorityEnd);
  out += uri.substr(authorityEnd, (query == std::string::npos ? uri.size() : query) - authorityEnd);
  if (query == std::string::npos) return out;
  std::string rest = uri.substr(query + 1);
  out += '?';
  size_t start = 0;
  for (;;) {
    const size_t end = rest.find('&', start);
    const std::string pair = rest.substr(start, end == std::string::npos ? end : end - start);
    out += pair.rfind("password=", 0) == 0 ? "password=***" : pair;
    if (end == std::string::npos) break;
    out += '&';
    start = end + 1;
  }
  return out;
}

// A keyword=value value as libpq reads it back: quoted when empty or holding blanks, quotes or
// backslashes.
std::string KeywordValue(const std::string& value) {
  // For example, "my db" becomes 'my db', it's becomes 'it\'s', and "" becomes '' so that libpq
  // still sees a value.
  if (!value.empty() && value.find_first_of(" \t\n'\\") == std::string::npos) return value;
  std::string quoted = "'";
  for (char c : value) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

// Begin names the savepoint by the depth before counting up, while Commit and Rollback name it by
// the depth after counting down, so both use one name: a Begin at depth 1 makes cvkit_level_1, and
// the matching Commit releases it.
std::string SavepointName(int level) { return "cvkit_level_" + std::to_string(level); }

// The calling thread's kept connections, by location.
std::unordered_map<std::string, std::shared_ptr<Connection>>& ThreadPool() {
  // Each thread has its own map, so no lock is needed, and the map with its references is
  // destroyed when the thread ends.
  static thread_local std::unordered_map<std::string, std::shared_ptr<Connection>> pool;
  return pool;
}

}  // namespace

DatabaseError::DatabaseError(int32_t number, std::string source, std::string description,
                             std::string sqlState)
    : Error(number, std::move(source), std::move(description)), sqlState_(std::move(sqlState)) {}

int QueryResult::ColumnIndex(std::string_view name) const {
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i] == name) return static_cast<int>(i);
  }
  // The exact spelling wins first, so a result holding both "Id" and "ID" returns each column by
  // its own name.
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (SameNameIgnoringCase(columns_[i], name)) return static_cast<int>(i);
  }
  return -1;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

const Variant& QueryResult::Value(size_t row, std::string_view column) const {
  const int index = ColumnIndex(column);
  if (index < 0) {
    RaiseRuntimeError(kInvalidProcedureCall,
                      "The result has no column named '" + std::string(column) + "'");
  }
  if (row >= rows_.size()) RaiseRuntimeError(kSubscriptOutOfRange);
  return rows_[row][static_cast<size_t>(index)];
}

void Connection::Begin() {
  ExecuteRaw(depth_ == 0 ? BeginStatement() : "SAVEPOINT " + SavepointName(depth_));
  ++depth_;
}

void Connection::Commit() {
  if (depth_ == 0) RaiseRuntimeError(kInvalidProcedureCall, "No transaction is open");
  // The depth drops before the statement runs, so a failing RELEASE or COMMIT still counts this
  // level as closed.
  --depth_;
  if (depth_ > 0) {
    ExecuteRaw("RELEASE SAVEPOINT " + SavepointName(depth_));
    return;
  }
  try {
    ExecuteRaw("COMMIT");
  } catch (...) {
    // A refused commit must not leave the transaction open for the next user of the
    // connection.
    try {
      ExecuteRaw("ROLLBACK");
    } catch (...) {
    }
    // This rethrows the COMMIT's error, never one raised by the ROLLBACK.
    throw;
  }
}

void Connection::Rollback() {
  if (depth_ == 0) RaiseRuntimeError(kInvalidProcedureCall, "No transaction is open");
  --depth_;
  if (depth_ > 0) {
    ExecuteRaw("ROLLBACK TO SAVEPOINT " + SavepointName(depth_));
    // ROLLBACK TO keeps the savepoint open, so it is released to leave the enclosing level as it
    // stood before Begin.
    ExecuteRaw("RELEASE SAVEPOINT " + SavepointName(depth_));
    return;
  }
  ExecuteRaw("ROLLBACK");
}

Transaction::Transaction(Connection& connection) : connection_(connection) { connection_.Begin(); }

Transaction::~Transaction() {
  if (!open_) return;
  try {
    connection_.Rollback();
  } catch (...) {
    // Nothing sensible remains to be done in a destructor; the database drops the work of a
    // transaction that never commits.
  }
}

void Transaction::Commit() {
  if (!open_) RaiseRuntimeError(kInvalidProcedureCall, "The transaction is already over");
  // The flag is cleared before committing, so when Commit throws, the destructor does not roll
  // back a level that Connection::Commit has already closed.
  open_ = false;
  connection_.Commit();
}

SqlDialect DialectOfLocation(const std::string& location) {
  if (StartsWith(location, "sqlite:")) return SqlDialect::kSQLite;
  // A file of that name is what the user means, whatever its name looks like.
  std::error_code ignored;
  // This is checked before the PostgreSQL forms, so an existing file named "host=x" still opens as
  // SQLite.
  if (!location.empty() && std::filesystem::exists(location, ignored)) return SqlDialect::kSQLite;
  if (StartsWith(location, "postgresql://") || StartsWith(location, "postgres://") ||
      StartsWith(location, "pg:") || IsKeywordValueString(location)) {
    return SqlDialect::kPostgreSQL;
  }
  return SqlDialect::kSQLite;
}

std::string SqlitePathOfLocation(const std::string& location) {
  return StartsWith(location, "sqlite:") ? location.substr(7) : location;
}

std::string DisplayLocation(const std::string& location) {
  if (DialectOfLocation(location) == SqlDialect::kSQLite) return location;
  const std::string prefix = StartsWith(location, "pg:") ? "pg:" : "";
  const std::string conninfo = location.substr(prefix.size());
  if (StartsWith(conninfo, "postgresql://") || StartsWith(conninfo, "postgres://")) {
    return prefix + RedactUri(conninfo);
  }
  char* error = nullptr;
  // PQconninfoParse returns every libpq keyword, with val null for those not given, so only the
  // given ones are shown; the list ends at a null keyword.
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
  if (options == nullptr) {
    PQfreemem(error);
    return prefix + "(an unreadable connection string)";
  }
  std::string shown;
  for (const PQconninfoOption* option = options; option->keyword; ++option) {
    if (option->val == nullptr) continue;
    if (!shown.empty()) shown += ' ';
    shown += option->keyword;
    shown += '=';
    shown += std::string(option->keyword) == "password" ? "***" : KeywordValue(option->val);
  }
  PQconninfoFree(options);
  return prefix + shown;
}

std::shared_ptr<Connection> OpenConnection(const std::string& location) {
  if (DialectOfLocation(location) == SqlDialect::kSQLite) {
    return std::make_shared<SqliteConnection>(location, SqlitePathOfLocation(location));
  }
  // Only the "pg:" prefix is removed; a URI or keyword string goes to libpq as given.
  const std::string conninfo = StartsWith(location, "pg:") ? location.substr(3) : location;
  return std::make_shared<PostgresConnection>(location, conninfo);
}

std::shared_ptr<Connection> ThreadConnection(const std::string& location) {
  auto& pool = ThreadPool();
  auto it = pool.find(location);
  if (it != pool.end()) {
    it->second->ReconnectIfLost();
    return it->second;
  }
  auto connection = OpenConnection(location);
  // Connections are keyed by the exact text, so "sqlite:/x.db" and "/x.db" get separate
  // connections on one thread.
  pool.emplace(location, connection);
  return connection;
}

void CloseThreadConnections(const std::string& location) {
  auto& pool = ThreadPool();
  if (location.empty()) {
    pool.clear();
  } else {
    pool.erase(location);
  }
}

}  // namespace cvkit::server
