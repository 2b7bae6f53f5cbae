/*
 * Implements the PostgreSQL connection over libpq. The constructor opens and configures a session,
 * and every Execute or Query goes through Run, which rewrites the statement against a cached
 * catalogue of table and column names, binds the values as text parameters and retries once when a
 * name is unknown. Query results arrive as text, and ConvertValue turns each field into a Variant
 * by its column type OID and type modifier. A process-wide generation counter, raised by each
 * schema-changing statement, tells each connection when to reread its catalogue. Failures become
 * DatabaseError through Fail, which carries the server's SQLSTATE.
 */
#include "server/postgres_connection.h"

#include <libpq-fe.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <utility>

namespace cvkit::server {
namespace {

// Source name given to every DatabaseError raised here.
constexpr const char* kSource = "CVKit.PostgreSQL";

// Counts schema changes made through any connection of the process, so every connection
// knows when its copy of the catalogue is stale.
std::atomic<uint64_t> schemaGeneration{1};

// Type OIDs of the built-in types (pg_type.h).
enum : Oid {
  kBoolOid = 16,
  kByteaOid = 17,
  kInt8Oid = 20,
  kInt2Oid = 21,
  kInt4Oid = 23,
  kOidOid = 26,
  kFloat4Oid = 700,
  kFloat8Oid = 701,
  kMoneyOid = 790,
  kDateOid = 1082,
  kTimeOid = 1083,
  kTimestampOid = 1114,
  kTimestampTzOid = 1184,
  kNumericOid = 1700,
};

// Lets std::unique_ptr release a libpq result with PQclear when it goes out of scope.
struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

// Strips trailing newlines and spaces, as libpq error messages end with a newline.
std::string TrimEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// libpq's message about `conninfo` with its password replaced by "***". A string libpq
// cannot read gets a message of its own: the parts libpq would quote may hold the password.
std::string WithoutPassword(std::string message, const std::string& conninfo) {
  // PQconninfoParse sets `error` when it fails, and that buffer must be released with PQfreemem.
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
  if (options == nullptr) {
    PQfreemem(error);
    return "the connection string cannot be read (write keyword=value pairs or a "
           "postgresql:// URL)";
  }
  for (const PQconninfoOption* option = options; option->keyword; ++option) {
    if (std::strcmp(option->keyword, "password") != 0 || option->val == nullptr ||
        *option->val == '\0') {
      continue;
    }
    const std::string password = option->val;
    // The search resumes 3 characters past each hit, just after the "***" that replaced it, so the
    // mask itself is never searched again.
    for (size_t at = message.find(password); at != std::string::npos;
         at = message.find(password, at + 3)) {
      message.replace(at, password.size(), "***");
    }
  }
  PQconninfoFree(options);
  return message;
}

// The client's time-zone name (such as "Europe/Berlin"), or empty when it is not known.
std::string LocalTimeZoneName() {
  // A leading ':' is stripped, and a path such as "/usr/share/zoneinfo/Europe/Berlin" is cut after
  // its 9-character "zoneinfo/" part to leave "Europe/Berlin".
  if (const char* tz = std::getenv("TZ"); tz && *tz) {
    std::string zone = tz[0] == ':' ? tz + 1 : tz;
    const size_t at = zone.find("zoneinfo/");
    return at == std::string::npos ? zone : zone.substr(at + 9);
  }
  std::error_code error;
  // Without TZ, the target of the /etc/localtime link is cut the same way; /etc/timezone is the
  // last resort.
  const std::string target = std::filesystem::read_symlink("/etc/localtime", error).string();
  if (!error) {
    const size_t at = target.find("zoneinfo/");
    if (at != std::string::npos) return target.substr(at + 9);
  }
  std::ifstream file("/etc/timezone");
  std::string zone;
  if (file && std::getline(file, zone)) return TrimEnd(zone);
  return "";
}

// Succeeds only when all of `text` is consumed, so "12abc" or an out-of-range value gives nullopt.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Values in int32 range stay whole numbers; larger ones such as 3000000000 become double.
Variant WholeNumber(int64_t value) {
  if (value >= std::numeric_limits<int32_t>::min() &&
      value <= std::numeric_limits<int32_t>::max()) {
    return Variant(static_cast<int32_t>(value));
  }
  return Variant(static_cast<double>(value));
}

// A numeric value: with a declared scale, or as text with at most four decimals, Currency;
// whole numbers Long (Double when out of range); anything else Double.
Variant NumericValue(std::string_view text, int typeModifier) {
  const size_t point = text.find('.');
  // A numeric typmod is ((precision << 16) | scale) + 4, so numeric(10,2) gives 655366, minus 4
  // gives 655362, and the low 16 bits give scale 2. A typmod below 4 (unconstrained) gives -1.
  const int declaredScale = typeModifier >= 4 ? ((typeModifier - 4) & 0xffff) : -1;
  // Examples: numeric(10,0) has scale 0, so "42" parses as int64; unconstrained "12.5" has one
  // decimal and becomes Currency; "3.14159" has five decimals and parses as double.
  const bool currency =
      declaredScale > 0 ||
      (declaredScale < 0 && point != std::string_view::npos && text.size() - point - 1 <= 4);
  if (currency) {
    if (auto value = ParseCurrencyText(text)) return Variant(*value);
  } else if (point == std::string_view::npos) {
    if (auto value = ParseNumber<int64_t>(text)) return WholeNumber(*value);
  }
  // Fallback for anything that did not parse above, such as "NaN"; text that is not a number at
  // all is returned as a string.
  if (auto value = ParseNumber<double>(text)) return Variant(*value);
  return Variant(std::string(text));
}

std::optional<Date> TimestampValue(std::string_view text, bool withZone) {
  // The first 19 characters hold "YYYY-MM-DD HH:MM:SS", so a search starting there skips the
  // date's hyphens and finds the offset even after fractional seconds.
  if (withZone && text.size() > 19) {
    // The session's own zone offset ("+02", "-05:30") follows the time; the local time is
    // what an automation date holds.
    const size_t sign = text.find_first_of("+-", 19);
    if (sign != std::string_view::npos) text = text.substr(0, sign);
  }
  return ParseIsoTimestamp(text);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `text` is libpq's text output for one field. Any type not handled, or a value that fails to
// parse, is returned as the string itself.
Variant ConvertValue(Oid type, int typeModifier, std::string_view text) {
  switch (type) {
    case kBoolOid:
      // Only "t" reads as true; any other text reads as false.
      return Variant(text == "t");
    case kInt2Oid:
      if (auto value = ParseNumber<int16_t>(text)) return Variant(*value);
      break;
    case kInt4Oid:
      if (auto value = ParseNumber<int32_t>(text)) return Variant(*value);
      break;
    case kInt8Oid:
    case kOidOid:
      if (auto value = ParseNumber<int64_t>(text)) return WholeNumber(*value);
      break;
    case kFloat4Oid:
      if (auto value = ParseNumber<float>(text)) return Variant(*value);
      break;
    case kFloat8Oid:
      if (auto value = ParseNumber<double>(text)) return Variant(*value);
      break;
    case kNumericOid:
      return NumericValue(text, typeModifier);
    case kMoneyOid: {
      std::string digits;
      for (char c : text) {
        // Keeps only digits, '.' and '-', so a currency sign and group separators drop out:
        // "-$1,234.56" becomes "-1234.56".
        if ((c >= '0' && c <= '9') || c == '.' || c == '-') digits += c;
      }
      if (auto value = ParseCurrencyText(digits)) return Variant(*value);
      break;
    }
    case kDateOid:
    case kTimestampOid:
    case kTimestampTzOid:
      if (auto value = TimestampValue(text, type == kTimestampTzOid)) return Variant(*value);
      break;
    case kTimeOid:
      // A time of day is placed on the fixed base day the code prefixes, so the resulting Date
      // holds only the time.
      if (auto value = ParseIsoTimestamp("1899-12-30 " + std::string(text))) return Variant(*value);
      break;
    case kByteaOid:
      // Bytea's hex output is "\x" plus two digits per byte, which is why its length must be even;
      // "\x0aff" gives the bytes 10 and 255.
      if (text.size() >= 2 && text[0] == '\\' && text[1] == 'x' && text.size() % 2 == 0) {
        ByteArray bytes;
        bytes.bytes.reserve((text.size() - 2) / 2);
        for (size_t i = 2; i + 1 < text.size(); i += 2) {
          const int high = HexDigit(text[i]);
          const int low = HexDigit(text[i + 1]);
          // One bad digit returns the whole text as a string rather than a partial byte array.
          if (high < 0 || low < 0) return Variant(std::string(text));
          bytes.bytes.push_back(static_cast<uint8_t>(high * 16 + low));
        }
        return Variant(std::move(bytes));
      }
      break;
    default:
      break;
  }
  return Variant(std::string(text));
}

// The text form of a bound value (nullopt for NULL) and the type to declare for it (0 lets
// the server infer it from the statement).
struct Parameter {
  // nullopt becomes a null pointer in PQexecParams, which binds SQL NULL.
  std::optional<std::string> text;
  Oid type = 0;
};

Parameter ToParameter(const Variant& value) {
  static constexpr char kHex[] = "0123456789abcdef";
  return std::visit(
      [&](const auto& v) -> Parameter {
        using T = std::decay_t<decltype(v)>;
        // Empty and null variants both bind NULL.
        if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, Variant::NullValue>) {
          return {};
        } else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t> ||
                             std::is_same_v<T, uint8_t>) {
          return {std::to_string(v), 0};
        } else if constexpr (std::is_same_v<T, bool>) {
          // "1"/"0" read as a boolean in a boolean place and as a number in a numeric one.
          return {v ? "1" : "0", 0};
        } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
          // PostgreSQL's float input accepts these spellings for NaN and the infinities.
          if (std::isnan(v)) return {"NaN", 0};
          if (std::isinf(v)) return {v > 0 ? "Infinity" : "-Infinity", 0};
          return {FormatDoubleText(static_cast<double>(v)), 0};
        } else if constexpr (std::is_same_v<T, Currency>) {
          return {FormatCurrencyText(v), 0};
        } else if constexpr (std::is_same_v<T, Date>) {
          return {FormatIsoTimestamp(v), 0};
        } else if constexpr (std::is_same_v<T, std::string>) {
          // libpq passes parameters as NUL-terminated C strings, so an embedded NUL would silently
          // truncate the value.
          if (v.find('\0') != std::string::npos) {
            RaiseRuntimeError(kInvalidProcedureCall,
                              "Text holding a NUL character cannot be stored in PostgreSQL");
          }
          return {v, 0};
        } else if constexpr (std::is_same_v<T, std::shared_ptr<const ByteArray>>) {
          // Bytea gets hex input with an explicit type, since untyped hex text would read as a
          // plain string; byte 171 gives "ab".
          std::string hex = "\\x";
          hex.reserve(2 + v->bytes.size() * 2);
          for (uint8_t b : v->bytes) {
            hex += kHex[b >> 4];
            hex += kHex[b & 15];
          }
          return {std::move(hex), kByteaOid};
        } else {
          RaiseRuntimeError(kTypeMismatch, "A value of this type cannot be passed to the database");
        }
      },
      value.storage());
}

// Used on result column names: one containing upper case must have been quoted, so its spelling is
// already exact.
bool HasUpperCase(std::string_view name) {
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') return true;
  }
  return false;
}

// Compares only the start of the command tag ("INSERT 0 3", "UPDATE 2"). PQcmdTuples also reports
// counts for SELECT, which Execute must not return.
bool IsRowCountCommand(const char* status) {
  for (const char* verb : {"INSERT", "UPDATE", "DELETE", "MERGE"}) {
    if (std::strncmp(status, verb, std::strlen(verb)) == 0) return true;
  }
  return false;
}

}  // namespace

PostgresConnection::PostgresConnection(std::string location, const std::string& conninfo)
    : Connection(std::move(location)) {
  // `conninfo` is passed as dbname, and with expand_dbname set to 1 libpq expands a URI or
  // keyword=value string found there. Empty conninfo leaves dbname out, so the PG* environment
  // variables apply.
  std::vector<const char*> keywords;
  std::vector<const char*> values;
  if (!conninfo.empty()) {
    keywords.push_back("dbname");
    values.push_back(conninfo.c_str());
  }
  keywords.push_back("client_encoding");
  values.push_back("UTF8");
  keywords.push_back("fallback_application_name");
  values.push_back("cvkit");
  keywords.push_back(nullptr);
  values.push_back(nullptr);
  conn_ = PQconnectdbParams(keywords.data(), values.data(), 1);
  // PQconnectdbParams returns null only when it cannot allocate the connection object.
  if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) {
    // The password is masked because libpq may echo connection parameters in its message.
    const std::string message =
        conn_ ? WithoutPassword(TrimEnd(PQerrorMessage(conn_)), conninfo) : "out of memory";
    PQfinish(conn_);
    conn_ = nullptr;
    throw DatabaseError(kConnectionErrorNumber, kSource,
                        "Cannot connect to the PostgreSQL database: " + message, "08001");
  }
  // A failed session setup closes the connection before rethrowing, since the destructor never
  // runs for a throwing constructor.
  try {
    SetUpSession();
  } catch (...) {
    PQfinish(conn_);
    conn_ = nullptr;
    throw;
  }
}

PostgresConnection::~PostgresConnection() { PQfinish(conn_); }

void PostgresConnection::SetUpSession() {
  // Discards server notices instead of letting libpq print them to stderr.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
  // PQexec runs all five commands and returns the last result, or the error of the first that
  // fails.
  ResultPtr setup(PQexec(conn_,
                         "SET standard_conforming_strings = on; SET DateStyle = 'ISO, MDY'; "
                         "SET IntervalStyle = 'postgres'; SET extra_float_digits = 3; "
                         "SET client_min_messages = warning"));
  if (PQresultStatus(setup.get()) != PGRES_COMMAND_OK) {
    throw DatabaseError(kConnectionErrorNumber, kSource,
                        "Cannot set up the PostgreSQL session: " + TrimEnd(PQerrorMessage(conn_)),
                        "08004");
  }
  // Quoted literals are only safe when a backslash in them is an ordinary character.
  const char* standardStrings = PQparameterStatus(conn_, "standard_conforming_strings");
  if (standardStrings == nullptr || std::strcmp(standardStrings, "on") != 0) {
    throw DatabaseError(kConnectionErrorNumber, kSource,
                        "The PostgreSQL server does not run with standard_conforming_strings on",
                        "08004");
  }
  // The zone is quoted as a literal, which is why the standard_conforming_strings check comes
  // first; a name with NUL is skipped because it could not pass through a C string.
  const std::string zone = LocalTimeZoneName();
  if (!zone.empty() && zone.find('\0') == std::string::npos) {
    // A zone the server does not know leaves the server's own zone in place.
    ResultPtr(
        PQexec(conn_, ("SET TimeZone = " + QuoteSqlText(zone, SqlDialect::kPostgreSQL)).c_str()));
  }
  // schemaGeneration starts at 1 and only grows, so 0 never matches and the catalogue is reread
  // before the next statement.
  catalogueGeneration_ = 0;
}

void PostgresConnection::ReconnectIfLost() {
  // Resets only a broken connection outside a transaction: a reset opens a new backend, and a
  // transaction in progress would be lost without notice.
  if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_BAD || TransactionDepth() > 0) return;
  PQreset(conn_);
  // The new backend starts with server defaults, so the session settings are applied again.
  if (PQstatus(conn_) == CONNECTION_OK) SetUpSession();
}

void PostgresConnection::RefreshCatalogue(bool force) {
  // The generation is read before the query, so a schema change made while the catalogue is being
  // read triggers another reading next time.
  const uint64_t generation = schemaGeneration.load();
  if (!force && generation == catalogueGeneration_) return;
  // Covers ordinary, partitioned and foreign tables, views and materialized views in the schemas
  // of the search path. The LEFT JOIN keeps a relation with no columns, whose column is then NULL.
  ResultPtr result(PQexec(conn_,
                          "SELECT c.relname, a.attname FROM pg_catalog.pg_class c "
                          "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                          "LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid "
                          "AND a.attnum > 0 AND NOT a.attisdropped "
                          "WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f') "
                          "AND n.nspname = ANY (current_schemas(false))"));
  // Inside a failed transaction the catalogue cannot be read; the statement that follows
  // fails there anyway.
  if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) return;
  NameCatalogue catalogue;
  const int rows = PQntuples(result.get());
  for (int r = 0; r < rows; ++r) {
    // The relation name is added once per column row, so a table with five columns adds its name
    // five times.
    catalogue.Add(PQgetvalue(result.get(), r, 0));
    if (!PQgetisnull(result.get(), r, 1)) catalogue.Add(PQgetvalue(result.get(), r, 1));
  }
  catalogue_ = std::move(catalogue);
  catalogueGeneration_ = generation;
}

// Takes ownership of `result`, which may be null, and always throws.
void PostgresConnection::Fail(PGresult* result) const {
  ResultPtr owned(result);
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  const char* detail = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL) : nullptr;
  std::string message = primary ? primary : TrimEnd(PQerrorMessage(conn_));
  if (detail) message += " (" + std::string(detail) + ")";
  // Without a SQLSTATE, a broken connection reports 08006 and anything else reports the generic
  // HY000.
  std::string sqlState = state ? state : (PQstatus(conn_) == CONNECTION_BAD ? "08006" : "HY000");
  // Class "08" is the SQL connection-exception class, so those errors carry the connection error
  // number.
  const int32_t number =
      sqlState.rfind("08", 0) == 0 ? kConnectionErrorNumber : kDatabaseErrorNumber;
  throw DatabaseError(number, kSource, message, sqlState);
}

std::string PostgresConnection::RewriteForServer(const std::string& sql) {
  RefreshCatalogue(false);
  return RewriteStatement(sql, SqlDialect::kPostgreSQL, &catalogue_).text;
}

PGresult* PostgresConnection::Run(const std::string& sql, const std::vector<Variant>& params,
                                  RewrittenStatement& rewritten) {
  RefreshCatalogue(false);
  rewritten = RewriteStatement(sql, SqlDialect::kPostgreSQL, &catalogue_);
  // The rewrite counts the `?` markers; each one needs exactly one value.
  if (static_cast<size_t>(rewritten.markerCount) != params.size()) {
    RaiseRuntimeError(kInvalidProcedureCall,
                      "The statement has " + std::to_string(rewritten.markerCount) +
                          " markers but " + std::to_string(params.size()) + " values were given");
  }
  // `parameters` owns the strings that `values` points into, so it must stay alive until
  // PQexecParams has run.
  std::vector<Parameter> parameters;
  parameters.reserve(params.size());
  for (const Variant& value : params) parameters.push_back(ToParameter(value));
  std::vector<const char*> values;
  std::vector<Oid> types;
  for (const Parameter& p : parameters) {
    values.push_back(p.text ? p.text->c_str() : nullptr);
    types.push_back(p.type);
  }
  for (int attempt = 0;; ++attempt) {
    // Null lengths and formats mean every parameter is text, and the final 0 asks for text
    // results, which Query and ConvertValue rely on.
    PGresult* result = PQexecParams(conn_, rewritten.text.c_str(), static_cast<int>(values.size()),
                                    types.data(), values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
      // Bumping the shared counter makes every connection, this one included, reread its catalogue
      // before its next statement.
      if (rewritten.changesSchema) ++schemaGeneration;
      return result;
    }
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // 42P01 is undefined_table and 42703 is undefined_column.
    const bool unknownName =
        state && (std::strcmp(state, "42P01") == 0 || std::strcmp(state, "42703") == 0);
    // Retried once, outside a transaction only: inside one, the failed statement has already
    // aborted the transaction.
    if (attempt == 0 && unknownName && TransactionDepth() == 0) {
      // Another process may have changed the schema since the catalogue was read.
      RefreshCatalogue(true);
      RewrittenStatement again = RewriteStatement(sql, SqlDialect::kPostgreSQL, &catalogue_);
      // A rewrite that comes out the same would fail the same way, so the original error is
      // reported instead.
      if (again.text != rewritten.text) {
        PQclear(result);
        rewritten = std::move(again);
        continue;
      }
    }
    Fail(result);
  }
}

int64_t PostgresConnection::Execute(const std::string& sql, const std::vector<Variant>& params) {
  RewrittenStatement rewritten;
  ResultPtr result(Run(sql, params, rewritten));
  // Other commands (SELECT, DDL) report 0 affected rows.
  if (!IsRowCountCommand(PQcmdStatus(result.get()))) return 0;
  const char* count = PQcmdTuples(result.get());
  return (count && *count) ? std::strtoll(count, nullptr, 10) : 0;
}

QueryResult PostgresConnection::Query(const std::string& sql, const std::vector<Variant>& params) {
  RewrittenStatement rewritten;
  ResultPtr result(Run(sql, params, rewritten));
  // A command that returns no rows gives an empty result.
  if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) return QueryResult();
  const int columns = PQnfields(result.get());
  const int rows = PQntuples(result.get());
  std::vector<std::string> names;
  std::vector<Oid> types;
  std::vector<int> modifiers;
  for (int c = 0; c < columns; ++c) {
    const std::string name = PQfname(result.get(), c);
    // An unquoted name comes back folded to lower case; the statement knows its spelling.
    names.push_back(HasUpperCase(name) ? name : StatementSpelling(rewritten, name));
    types.push_back(PQftype(result.get(), c));
    modifiers.push_back(PQfmod(result.get(), c));
  }
  std::vector<std::vector<Variant>> values;
  values.reserve(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    std::vector<Variant> row;
    row.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      if (PQgetisnull(result.get(), r, c)) {
        row.push_back(Variant::Null());
        continue;
      }
      // The length comes from PQgetlength, so the view covers the field exactly.
      const std::string_view text(PQgetvalue(result.get(), r, c),
                                  static_cast<size_t>(PQgetlength(result.get(), r, c)));
      row.push_back(
          ConvertValue(types[static_cast<size_t>(c)], modifiers[static_cast<size_t>(c)], text));
    }
    values.push_back(std::move(row));
  }
  return QueryResult(std::move(names), std::move(values));
}

void PostgresConnection::ExecuteScript(const std::string& script) {
  // Each statement goes through Execute, so it is rewritten and retried like any other and raises
  // the schema counter when it changes a schema.
  for (const std::string& statement : SplitSqlScript(script)) Execute(statement);
}

void PostgresConnection::ExecuteRaw(const std::string& sql) {
  // Runs without rewriting or parameters; only PGRES_COMMAND_OK counts as success, so a statement
  // that returns rows fails too.
  PGresult* result = PQexec(conn_, sql.c_str());
  // Fail is called before `owned` takes the result, because Fail takes ownership itself and two
  // owners would clear it twice.
  if (PQresultStatus(result) != PGRES_COMMAND_OK) Fail(result);
  ResultPtr owned(result);
  // A COMMIT of a transaction in which a statement failed ends it with a rollback, and says
  // so only in its command tag.
  if (sql == "COMMIT" && std::strcmp(PQcmdStatus(result), "ROLLBACK") == 0) {
    throw DatabaseError(kDatabaseErrorNumber, kSource,
                        "The transaction was rolled back because a statement in it failed; "
                        "nothing was committed",
                        "40000");
  }
}

}  // namespace cvkit::server
