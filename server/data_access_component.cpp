/*
 * Serves the library's DataAccess calls on one database location, each call taking the calling
 * thread's connection so instances hold no connection. Rows come back as dictionaries with
 * case-insensitive keys, built by RowDictionary. LookupValue assembles its statement from a
 * checked table name and parenthesised criteria; QueryRow runs a guarded insert inside its own
 * transaction; Execute narrows the changed-row count to 32 bits. The dialect, taken from the
 * location once, decides the literals and the PostgreSQL lock.
 */
#include "server/data_access_component.h"

#include <limits>
#include <utility>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/automation/error.h"
#include "server/server_settings.h"
#include "server/sql_dialect.h"

namespace cvkit::server {
namespace {

// True when `table` is a name or a dotted chain of names, with nothing else around them.
bool IsTableName(const std::string& table) {
  // The tokens must alternate name, dot, name, and end on a name: "dbo.[T]" passes, "UserSession."
  // ends after a dot and "UserSession WHERE 1 = 1" has two names in a row.
  const std::vector<SqlToken> tokens = TokenizeSql(table);
  if (tokens.empty()) return false;
  bool expectName = true;
  for (const SqlToken& token : tokens) {
    const bool isName = token.kind == SqlTokenKind::kWord ||
                        token.kind == SqlTokenKind::kQuotedName ||
                        token.kind == SqlTokenKind::kBracketName;
    const bool isDot = token.kind == SqlTokenKind::kSymbol && token.text == ".";
    if (expectName ? !isName : !isDot) return false;
    // An unclosed quote runs to the end of the text and is no name.
    if (token.kind == SqlTokenKind::kQuotedName &&
        (token.text.size() < 2 || token.text.back() != '"')) {
      return false;
    }
    if (token.kind == SqlTokenKind::kBracketName &&
        (token.text.size() < 2 || token.text.back() != ']')) {
      return false;
    }
    expectName = !expectName;
  }
  return !expectName;
}

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::shared_ptr<Dictionary> RowDictionary(const QueryResult& result, size_t row) {
  auto dictionary = std::make_shared<Dictionary>();
  // Text comparison makes "devicename" find the DeviceName column.
  dictionary->SetCompareMode(vbTextCompare);
  const auto& columns = result.Columns();
  const auto& values = result.Rows()[row];
  for (size_t c = 0; c < columns.size(); ++c) {
    const Variant key(columns[c]);
    // When a statement yields a column name twice, only the first value is kept; Add would
    // otherwise meet a key it already holds.
    if (!dictionary->Exists(key)) dictionary->Add(key, values[c]);
  }
  return dictionary;
}

}  // namespace

DataAccessComponent::DataAccessComponent() : DataAccessComponent(RequiredDatabaseLocation()) {}

// dialect_ is declared after location_, so location_ is already set when DialectOfLocation reads
// it.
DataAccessComponent::DataAccessComponent(std::string location)
    : location_(std::move(location)), dialect_(DialectOfLocation(location_)) {}

std::shared_ptr<Connection> DataAccessComponent::Db() const { return ThreadConnection(location_); }

bool DataAccessComponent::IsAccess() { return false; }

bool DataAccessComponent::IsSQLServer() { return false; }

Variant DataAccessComponent::LookupValue(const std::string& table,
                                         const std::string& selectExpression,
                                         const std::vector<std::string>& criteria) {
  if (!IsTableName(table)) {
    RaiseRuntimeError(kInvalidProcedureCall, "'" + table + "' is not a table name");
  }
  if (IsBlank(selectExpression)) {
    RaiseRuntimeError(kInvalidProcedureCall, "The value lookup needs a select expression");
  }
  std::string sql = "SELECT " + selectExpression + " FROM " + table;
  for (size_t i = 0; i < criteria.size(); ++i) {
    if (IsBlank(criteria[i]))
      RaiseRuntimeError(kInvalidProcedureCall, "A lookup criterion is empty");
    // Each criterion is wrapped in parentheses, so an OR inside one cannot reach the next: "A OR
    // B" and "C" become "WHERE (A OR B) AND (C)".
    sql += (i == 0 ? " WHERE (" : " AND (") + criteria[i] + ")";
  }
  sql += " LIMIT 1";
  const QueryResult result = Db()->Query(sql);
  // Empty for no row, as opposed to the Null a row's NULL value gives.
  if (result.Empty() || result.Columns().empty()) return Variant::Empty();
  return result.Rows()[0][0];
}

int32_t DataAccessComponent::Execute(const std::string& sql, const VariantArray& values) {
  const int64_t changed = Db()->Execute(sql, values.items);
  // Counts above 2147483647 become that number instead of wrapping.
  return changed > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                       : static_cast<int32_t>(changed);
}

std::string DataAccessComponent::QuoteText(const std::string& text) {
  return QuoteSqlText(text, dialect_);
}

std::string DataAccessComponent::FormatLiteral(const Variant& value) {
  return FormatSqlLiteral(value, dialect_);
}

std::shared_ptr<Collection> DataAccessComponent::QueryRows(const std::string& sql) {
  const QueryResult result = Db()->Query(sql);
  auto rows = std::make_shared<Collection>();
  for (size_t r = 0; r < result.RowCount(); ++r) rows->Add(Variant(RowDictionary(result, r)));
  return rows;
}

std::shared_ptr<Dictionary> DataAccessComponent::QueryRow(const std::string& sql) {
  // An empty name means the statement is no guarded insert and takes the plain path below.
  const std::string guarded = GuardedInsertTable(sql);
  if (!guarded.empty()) {
    // The test for the guard row and the insert must see the same table: an updater that
    // adds the row in an open transaction is waited for, and a row committed first is seen.
    // SQLite transactions begin IMMEDIATE (one writer at a time); PostgreSQL needs the share
    // lock, which conflicts with the updater's insert.
    auto db = Db();
    Transaction transaction(*db);
    if (dialect_ == SqlDialect::kPostgreSQL)
      db->Execute("LOCK TABLE " + QuoteSqlIdentifier(guarded) + " IN SHARE MODE");
    const QueryResult result = db->Query(sql);
    // The result is held by value, so it is committed before the dictionary is built.
    transaction.Commit();
    if (result.Empty()) return nullptr;
    return RowDictionary(result, 0);
  }
  const QueryResult result = Db()->Query(sql);
  if (result.Empty()) return nullptr;
  return RowDictionary(result, 0);
}

}  // namespace cvkit::server
