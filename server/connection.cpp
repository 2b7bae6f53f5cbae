#include "server/connection.h"

#include <cctype>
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

std::string SavepointName(int level) { return "cvkit_level_" + std::to_string(level); }

// The calling thread's kept connections, by location.
std::unordered_map<std::string, std::shared_ptr<Connection>>& ThreadPool() {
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
  for (size_t i = 0; i < columns_.size(); ++i) {
    const std::string& column = columns_[i];
    if (column.size() != name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < name.size() && same; ++k) {
      same = std::tolower(static_cast<unsigned char>(column[k])) ==
             std::tolower(static_cast<unsigned char>(name[k]));
    }
    if (same) return static_cast<int>(i);
  }
  return -1;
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
    throw;
  }
}

void Connection::Rollback() {
  if (depth_ == 0) RaiseRuntimeError(kInvalidProcedureCall, "No transaction is open");
  --depth_;
  if (depth_ > 0) {
    ExecuteRaw("ROLLBACK TO SAVEPOINT " + SavepointName(depth_));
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
  open_ = false;
  connection_.Commit();
}

SqlDialect DialectOfLocation(const std::string& location) {
  if (StartsWith(location, "sqlite:")) return SqlDialect::kSQLite;
  if (StartsWith(location, "postgresql://") || StartsWith(location, "postgres://") ||
      StartsWith(location, "pg:") || IsKeywordValueString(location)) {
    return SqlDialect::kPostgreSQL;
  }
  return SqlDialect::kSQLite;
}

std::shared_ptr<Connection> OpenConnection(const std::string& location) {
  if (DialectOfLocation(location) == SqlDialect::kSQLite) {
    const std::string path = StartsWith(location, "sqlite:") ? location.substr(7) : location;
    return std::make_shared<SqliteConnection>(location, path);
  }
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
