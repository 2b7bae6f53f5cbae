#include "server/sqlite_connection.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <thread>
#include <utility>

#include "server/schema.h"

namespace cvkit::server {
namespace {

constexpr const char* kSource = "CVKit.SQLite";
// Statements longer than this are composed with their values and seldom run twice: they are
// prepared each time rather than kept.
constexpr size_t kLongestCachedStatement = 2000;
constexpr size_t kCacheCapacity = 256;

// What a declared column type asks values to become.
enum class ColumnKind {
  kAuto,
  kInteger,
  kLong,
  kByte,
  kDouble,
  kCurrency,
  kBoolean,
  kDate,
  kText,
  kBytes
};

std::string Upper(const char* text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// True when a declared type such as "NUMERIC(19,4)" names a scale above 0.
bool HasScale(const std::string& declared) {
  const size_t comma = declared.find(',');
  if (comma == std::string::npos) return false;
  for (size_t i = comma + 1; i < declared.size() && declared[i] != ')'; ++i) {
    if (declared[i] >= '1' && declared[i] <= '9') return true;
  }
  return false;
}

ColumnKind KindOfDeclaration(const char* declared) {
  if (declared == nullptr) return ColumnKind::kAuto;
  const std::string type = Upper(declared);
  auto has = [&](const char* part) { return type.find(part) != std::string::npos; };
  if (type == "BIT" || has("BOOL")) return ColumnKind::kBoolean;
  if (has("TINYINT")) return ColumnKind::kByte;
  if (has("SMALLINT")) return ColumnKind::kInteger;
  if (has("INT")) return ColumnKind::kLong;
  if (has("DATE") || has("TIME")) return ColumnKind::kDate;
  if (has("MONEY")) return ColumnKind::kCurrency;
  if (has("DEC") || has("NUMERIC"))
    return HasScale(type) ? ColumnKind::kCurrency : ColumnKind::kAuto;
  if (has("REAL") || has("FLOA") || has("DOUB")) return ColumnKind::kDouble;
  if (has("CHAR") || has("TEXT") || has("CLOB")) return ColumnKind::kText;
  if (has("BLOB") || has("BYTEA") || has("BINARY")) return ColumnKind::kBytes;
  return ColumnKind::kAuto;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  const int size = sqlite3_column_bytes(statement, column);
  return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

Variant IntegerValue(int64_t value) {
  if (value >= std::numeric_limits<int32_t>::min() &&
      value <= std::numeric_limits<int32_t>::max()) {
    return Variant(static_cast<int32_t>(value));
  }
  return Variant(static_cast<double>(value));
}

// The value as its storage class gives it.
Variant StoredValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return IntegerValue(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
      return Variant(sqlite3_column_double(statement, column));
    case SQLITE_BLOB: {
      ByteArray bytes;
      const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement, column));
      const int size = sqlite3_column_bytes(statement, column);
      if (data) bytes.bytes.assign(data, data + size);
      return Variant(std::move(bytes));
    }
    case SQLITE_NULL:
      return Variant::Null();
    default:
      return Variant(ColumnText(statement, column));
  }
}

Variant ReadValue(sqlite3_stmt* statement, int column, ColumnKind kind) {
  const int storage = sqlite3_column_type(statement, column);
  if (storage == SQLITE_NULL) return Variant::Null();
  switch (kind) {
    case ColumnKind::kBoolean:
      if (storage == SQLITE_INTEGER) return Variant(sqlite3_column_int64(statement, column) != 0);
      if (storage == SQLITE_FLOAT) return Variant(sqlite3_column_double(statement, column) != 0.0);
      if (storage == SQLITE_TEXT) {
        const std::string text = Upper(ColumnText(statement, column).c_str());
        if (text == "1" || text == "TRUE" || text == "T") return Variant(true);
        if (text == "0" || text == "FALSE" || text == "F") return Variant(false);
      }
      break;
    case ColumnKind::kInteger:
      if (storage == SQLITE_INTEGER) {
        const int64_t value = sqlite3_column_int64(statement, column);
        if (value >= std::numeric_limits<int16_t>::min() &&
            value <= std::numeric_limits<int16_t>::max()) {
          return Variant(static_cast<int16_t>(value));
        }
      }
      break;
    case ColumnKind::kByte:
      if (storage == SQLITE_INTEGER) {
        const int64_t value = sqlite3_column_int64(statement, column);
        if (value >= 0 && value <= 255) return Variant(static_cast<uint8_t>(value));
      }
      break;
    case ColumnKind::kDouble:
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
        return Variant(sqlite3_column_double(statement, column));
      }
      break;
    case ColumnKind::kCurrency:
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
        // Currency is kept as a floating-point number here; its four decimals come back by
        // rounding to the nearest ten-thousandth.
        const double scaled =
            std::nearbyint(sqlite3_column_double(statement, column) * Currency::kScale);
        if (std::fabs(scaled) < 9.2e18) return Variant(Currency(static_cast<int64_t>(scaled)));
      } else if (storage == SQLITE_TEXT) {
        if (auto value = ParseCurrencyText(ColumnText(statement, column))) return Variant(*value);
      }
      break;
    case ColumnKind::kDate:
      if (storage == SQLITE_TEXT) {
        if (auto date = ParseIsoTimestamp(ColumnText(statement, column))) return Variant(*date);
      }
      break;
    case ColumnKind::kText:
      if (storage != SQLITE_BLOB) return Variant(ColumnText(statement, column));
      break;
    case ColumnKind::kBytes:
      if (storage == SQLITE_TEXT) {
        const std::string text = ColumnText(statement, column);
        return Variant(ByteArray{std::vector<uint8_t>(text.begin(), text.end()), 0});
      }
      break;
    case ColumnKind::kLong:
      break;
    case ColumnKind::kAuto:
      // An expression has no declared type; MAX(Stamp) or GETDATE() gives text of exactly the
      // form dates are stored in, and that is a date.
      if (storage == SQLITE_TEXT && sqlite3_column_bytes(statement, column) == 23) {
        const std::string text = ColumnText(statement, column);
        if (text[10] == 'T') {
          if (auto date = ParseIsoTimestamp(text)) return Variant(*date);
        }
      }
      break;
  }
  return StoredValue(statement, column);
}

void Bind(sqlite3_stmt* statement, int index, const Variant& value) {
  int rc = std::visit(
      [&](const auto& v) -> int {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, Variant::NullValue>) {
          return sqlite3_bind_null(statement, index);
        } else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t> ||
                             std::is_same_v<T, uint8_t>) {
          return sqlite3_bind_int64(statement, index, v);
        } else if constexpr (std::is_same_v<T, bool>) {
          return sqlite3_bind_int(statement, index, v ? 1 : 0);
        } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
          return sqlite3_bind_double(statement, index, static_cast<double>(v));
        } else if constexpr (std::is_same_v<T, Currency>) {
          return sqlite3_bind_double(statement, index, v.ToDouble());
        } else if constexpr (std::is_same_v<T, Date>) {
          const std::string text = FormatIsoTimestamp(v);
          return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return sqlite3_bind_text64(statement, index, v.data(), v.size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        } else if constexpr (std::is_same_v<T, std::shared_ptr<const ByteArray>>) {
          if (v->bytes.empty()) return sqlite3_bind_zeroblob(statement, index, 0);
          return sqlite3_bind_blob64(statement, index, v->bytes.data(), v->bytes.size(),
                                     SQLITE_TRANSIENT);
        } else {
          RaiseRuntimeError(kTypeMismatch, "A value of this type cannot be passed to the database");
        }
      },
      value.storage());
  if (rc != SQLITE_OK) {
    throw DatabaseError(kDatabaseErrorNumber, kSource, sqlite3_errstr(rc), "HY000");
  }
}

std::string SqlStateOf(int extendedCode) {
  switch (extendedCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
      return "23505";
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      return "23503";
    case SQLITE_CONSTRAINT_NOTNULL:
      return "23502";
    case SQLITE_CONSTRAINT_CHECK:
      return "23514";
    default:
      break;
  }
  switch (extendedCode & 0xff) {
    case SQLITE_CONSTRAINT:
      return "23000";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "40001";
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
      return "08006";
    default:
      return "HY000";
  }
}

// True when `text` holds nothing but blanks, comments and semicolons.
bool IsBlankStatementTail(std::string_view text) {
  for (const SqlToken& token : TokenizeSql(text)) {
    if (token.kind == SqlTokenKind::kSpace || token.kind == SqlTokenKind::kComment) continue;
    if (token.kind == SqlTokenKind::kSymbol && token.text == ";") continue;
    return false;
  }
  return true;
}

// True when the database answers a read; false when it cannot set up its write-ahead-log
// files (a read-only folder). Other failures are left to the first statement to report.
bool FirstReadWorks(sqlite3* db) {
  const int rc = sqlite3_exec(db, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
  const int primary = sqlite3_extended_errcode(db) & 0xff;
  return rc == SQLITE_OK || (primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN);
}

// `path` for a "file:" URI: the characters a URI gives a meaning to are percent-encoded.
std::string UriPath(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c <= 0x20 || c >= 0x7f) {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

SqliteConnection::SqliteConnection(std::string location, const std::string& path)
    : Connection(std::move(location)), path_(path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    throw DatabaseError(kConnectionErrorNumber, kSource,
                        "'" + path + "' is a folder, not a database file", "08006");
  }
  const bool created = !std::filesystem::exists(path, ignored);
  // A file the user may not write is opened for reading only, as the sqlite3 shell does.
  int rc =
      sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  auto fail = [&](const std::string& what) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    const std::string state = db_ ? SqlStateOf(sqlite3_extended_errcode(db_)) : "08006";
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw DatabaseError(kConnectionErrorNumber, kSource, what + " '" + path + "': " + message,
                        state == "HY000" ? "08006" : state);
  };
  if (rc != SQLITE_OK) fail("Cannot open the database file");
  sqlite3_extended_result_codes(db_, 1);
  if (!created && !FirstReadWorks(db_)) {
    // A database in write-ahead-log mode needs its shared-memory file beside it; in a folder
    // the user may not write, the file is read as it stands (no other user of this account
    // can be writing it there).
    sqlite3_close_v2(db_);
    db_ = nullptr;
    const std::string uri = "file:" + UriPath(path) + "?immutable=1";
    rc = sqlite3_open_v2(uri.c_str(), &db_,
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) fail("Cannot open the database file");
    sqlite3_extended_result_codes(db_, 1);
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMilliseconds);
  // Double-quoted text that names no column would otherwise silently become a string.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  // Connection settings only: opening an existing file never writes to it.
  // A file that is not a database at all fails here; its statements fail alike, and the
  // schema check calls it another program's file.
  if (sqlite3_exec(db_, "PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL", nullptr, nullptr,
                   nullptr) != SQLITE_OK &&
      sqlite3_extended_errcode(db_) != SQLITE_NOTADB) {
    fail("Cannot set up the database file");
  }
  // The journal mode is kept in the file: a new file gets write-ahead logging once, and an
  // existing file keeps the mode it has. Connections that find the file new at the same
  // moment each set it, and the change can meet the others' locks without the busy timeout
  // waiting for them; so a busy answer is tried again for as long as the timeout allows.
  if (created) {
    int rc = SQLITE_OK;
    for (int waited = 0;; waited += kModeRetryMilliseconds) {
      rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
      if ((rc & 0xff) != SQLITE_BUSY || waited >= kBusyTimeoutMilliseconds) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(kModeRetryMilliseconds));
    }
    if (rc != SQLITE_OK) fail("Cannot set up the database file");
  }
}

SqliteConnection::~SqliteConnection() {
  ClearCache();
  sqlite3_close_v2(db_);
}

void SqliteConnection::ClearCache() {
  for (auto& entry : cache_) sqlite3_finalize(entry.second.statement);
  cache_.clear();
}

void SqliteConnection::Fail(int code) const {
  const int extended = sqlite3_extended_errcode(db_) ? sqlite3_extended_errcode(db_) : code;
  const std::string message = sqlite3_errmsg(db_);
  if ((extended & 0xff) == SQLITE_READONLY) {
    throw DatabaseError(kDatabaseErrorNumber, kSource,
                        "The database file '" + path_ +
                            "' is read-only: writing needs write access to the file and its folder",
                        "25006");
  }
  // The length checks of text columns (schema.h) raise PostgreSQL's own message.
  if (extended == SQLITE_CONSTRAINT_TRIGGER && message.rfind(kTextTooLong, 0) == 0) {
    throw DatabaseError(kDatabaseErrorNumber, kSource, message, "22001");
  }
  throw DatabaseError(kDatabaseErrorNumber, kSource, message, SqlStateOf(extended));
}

SqliteConnection::Prepared& SqliteConnection::Prepare(const std::string& sql) {
  if (auto it = cache_.find(sql); it != cache_.end()) return it->second;
  Prepared prepared;
  prepared.rewritten = RewriteStatement(sql, SqlDialect::kSQLite);
  const std::string& text = prepared.rewritten.text;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(db_, text.data(), static_cast<int>(text.size()),
                                    SQLITE_PREPARE_PERSISTENT, &prepared.statement, &tail);
  if (rc != SQLITE_OK) Fail(rc);
  const size_t used = tail ? static_cast<size_t>(tail - text.data()) : text.size();
  if (!IsBlankStatementTail(std::string_view(text).substr(used))) {
    sqlite3_finalize(prepared.statement);
    throw DatabaseError(kDatabaseErrorNumber, kSource, "A statement may hold only one command",
                        "42601");
  }
  if (cache_.size() >= kCacheCapacity) ClearCache();
  return cache_.emplace(sql, std::move(prepared)).first->second;
}

int64_t SqliteConnection::Run(const std::string& sql, const std::vector<Variant>& params,
                              QueryResult* result) {
  Prepared& prepared = Prepare(sql);
  sqlite3_stmt* statement = prepared.statement;
  const bool keep = !prepared.rewritten.changesSchema && sql.size() <= kLongestCachedStatement;
  // Leaves the statement ready for its next use (or drops it), whatever happens below.
  struct Release {
    SqliteConnection* self;
    const std::string* sql;
    sqlite3_stmt* statement;
    bool keep;
    ~Release() {
      if (statement) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
      }
      if (!keep) {
        sqlite3_finalize(statement);
        self->cache_.erase(*sql);
      }
    }
  } release{this, &sql, statement, keep};

  if (static_cast<size_t>(prepared.rewritten.markerCount) != params.size()) {
    RaiseRuntimeError(kInvalidProcedureCall,
                      "The statement has " + std::to_string(prepared.rewritten.markerCount) +
                          " markers but " + std::to_string(params.size()) + " values were given");
  }
  if (statement == nullptr) return 0;  // nothing but blanks and comments
  for (size_t i = 0; i < params.size(); ++i) Bind(statement, static_cast<int>(i + 1), params[i]);

  const int columnCount = sqlite3_column_count(statement);
  std::vector<ColumnKind> kinds;
  std::vector<std::string> names;
  std::vector<std::vector<Variant>> rows;
  if (result) {
    for (int c = 0; c < columnCount; ++c) {
      const char* name = sqlite3_column_name(statement, c);
      names.emplace_back(name ? name : "");
      kinds.push_back(KindOfDeclaration(sqlite3_column_decltype(statement, c)));
    }
  }
  const int64_t changesBefore = sqlite3_total_changes64(db_);
  for (;;) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) Fail(rc);
    if (!result) continue;
    std::vector<Variant> row;
    row.reserve(static_cast<size_t>(columnCount));
    for (int c = 0; c < columnCount; ++c) {
      row.push_back(ReadValue(statement, c, kinds[static_cast<size_t>(c)]));
    }
    rows.push_back(std::move(row));
  }
  if (result) *result = QueryResult(std::move(names), std::move(rows));
  return sqlite3_total_changes64(db_) != changesBefore ? sqlite3_changes64(db_) : 0;
}

int64_t SqliteConnection::Execute(const std::string& sql, const std::vector<Variant>& params) {
  return Run(sql, params, nullptr);
}

QueryResult SqliteConnection::Query(const std::string& sql, const std::vector<Variant>& params) {
  QueryResult result;
  Run(sql, params, &result);
  return result;
}

void SqliteConnection::ExecuteScript(const std::string& script) {
  for (const std::string& statement : SplitSqlScript(script)) Run(statement, {}, nullptr);
}

void SqliteConnection::ExecuteRaw(const std::string& sql) {
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(rc);
}

}  // namespace cvkit::server
