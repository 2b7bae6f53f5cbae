#pragma once
// The one place where the two databases' SQL differs: statements written once (with the
// SQL Server forms the library composes) are rewritten for SQLite or PostgreSQL, and values
// become each dialect's exact literals.
//
//   RewrittenStatement s = RewriteStatement(
//       " INSERT INTO UserSession (UserId) OUTPUT inserted.* SELECT 'jdoe'", SqlDialect::kSQLite);
//   s.text;   // " INSERT INTO UserSession (UserId) SELECT 'jdoe' RETURNING *"
//   QuoteSqlText("O'Brien", SqlDialect::kPostgreSQL);            // 'O''Brien'
//   FormatSqlLiteral(Variant(Date(45293.5)), SqlDialect::kPostgreSQL);
//                                            // TIMESTAMP '2024-01-02 12:00:00.000'
//
// What the rewrite does, outside quotes and comments:
//   both    [name] -> "name"; N'text' -> 'text'; `OUTPUT inserted.<list>` (and deleted.) ->
//           `RETURNING <list>` at the end of the statement; `SELECT TOP n` / `TOP (n)` ->
//           `LIMIT n` at the end of that SELECT; GETDATE() -> the local date and time with
//           milliseconds; ISNULL( -> COALESCE(; ODBC escapes {ts '..'} {d '..'} -> typed
//           literals;
//   SQLite  a typed literal TIMESTAMP '..' or DATE '..' -> the stored ISO text
//           'yyyy-mm-ddThh:nn:ss.fff';
//   PostgreSQL  ? -> $1, $2, ...; bare names the catalogue holds (and those a CREATE TABLE
//           or ALTER TABLE ADD declares) -> "Name" in the catalogue's spelling, except
//           keywords, function names before "(" and type names after "::"; in schema
//           statements the type names of connection.h's table and
//           "PRIMARY KEY AUTOINCREMENT" -> an identity column.
// A "[" always opens a bracketed name, as in SQL Server (no array subscripts).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cvkit/automation/variant.h"
#include "server/connection.h"

namespace cvkit::server {

// The kinds of lexical pieces of SQL text.
enum class SqlTokenKind {
  kSpace,
  kComment,      // -- to the end of the line, or /* ... */
  kWord,         // a bare name or keyword
  kQuotedName,   // "name"
  kBracketName,  // [name]
  kString,       // 'text', E'text', or a $tag$ ... $tag$ body
  kNumber,
  kMarker,  // ?
  kSymbol,  // punctuation and operators ("::" is one symbol)
};

// One piece of SQL text; `text` views the text that was tokenized.
struct SqlToken {
  SqlTokenKind kind;
  std::string_view text;
};

// The pieces of `sql`, covering it entirely in order. An unterminated quote, name or comment
// runs to the end of the text.
std::vector<SqlToken> TokenizeSql(std::string_view sql);

// The statements of a script separated by ";" outside quotes and comments (the body of a
// CREATE TRIGGER ... BEGIN ... END keeps its own semicolons), without the separators.
// Statements that hold nothing but blanks and comments are left out.
std::vector<std::string> SplitSqlScript(std::string_view script);

// The table and column names a PostgreSQL database holds, for quoting bare names.
class NameCatalogue {
 public:
  void Add(const std::string& name);
  // The spelling to quote for `word`: the name itself when the catalogue holds it exactly,
  // else the one name that equals it without regard to case; nullptr when there is no such
  // name or several differ only in case.
  const std::string* Spelling(std::string_view word) const;
  size_t Size() const { return exact_.size(); }

 private:
  std::unordered_set<std::string> exact_;
  std::unordered_map<std::string, std::string> folded_;  // lower case -> spelling, "" if several
};

// A statement ready for one dialect.
struct RewrittenStatement {
  std::string text;
  // How many ? markers the statement had.
  int markerCount = 0;
  // True for CREATE, ALTER and DROP statements (the catalogue must be read again).
  bool changesSchema = false;
  // The names the statement spells bare or quoted, as it spells them (keywords left out).
  std::vector<std::string> spelledNames;
};

// `sql` rewritten for `dialect`; `names` (PostgreSQL) is the catalogue used to quote bare
// names, none when nullptr.
RewrittenStatement RewriteStatement(std::string_view sql, SqlDialect dialect,
                                    const NameCatalogue* names = nullptr);

// The table a guarded insert checks, or "" for any other statement. A guarded insert is the
// session registry's form: an INSERT with an `OUTPUT inserted.` clause whose rows come from
// a SELECT with a top-level `WHERE NOT EXISTS (SELECT ... FROM <table> ...)`, for example
//   " INSERT INTO UserSession (...) OUTPUT inserted.* SELECT ... WHERE NOT EXISTS
//    (SELECT 1 FROM ProductRegistration WHERE Registration = 'UPDATE_LOCK')"
// gives "ProductRegistration". The statement is only sound while nobody can add the row it
// tests for, so the data access runs it under a share lock on that table.
std::string GuardedInsertTable(std::string_view sql);

// The spelling the statement used for the result column `name` (a name of `spelledNames`
// equal to it without regard to case), else `name` itself.
std::string StatementSpelling(const RewrittenStatement& statement, std::string_view name);

// `name` as a quoted identifier: "name" with inner double quotes doubled.
std::string QuoteSqlIdentifier(std::string_view name);

// The literal of `text`: in single quotes, inner single quotes doubled; backslashes stand for
// themselves in both dialects (PostgreSQL connections run with standard_conforming_strings
// on). Throws Error 5 for text holding a NUL character, which neither database can take in a
// statement.
std::string QuoteSqlText(std::string_view text, SqlDialect dialect);

// The literal of `value`: Null and Empty as NULL; integers and Byte in decimal; Single and
// Double in the shortest text that reads back to the same number; Currency with four
// decimals; Boolean as 1/0 (SQLite) or TRUE/FALSE (PostgreSQL); Date as
// 'yyyy-mm-ddThh:nn:ss.fff' (SQLite, the stored form) or TIMESTAMP 'yyyy-mm-dd hh:nn:ss.fff'
// (PostgreSQL); text as QuoteSqlText; Byte() as X'..' (SQLite) or '\x..'::bytea
// (PostgreSQL). Throws Error 5 for a number that is not finite, Error 13 for objects, errors
// (Missing) and variant arrays.
std::string FormatSqlLiteral(const Variant& value, SqlDialect dialect);

// A date as "yyyy-mm-ddThh:nn:ss.fff" (the form SQLite stores and both databases read).
std::string FormatIsoTimestamp(Date date);
// The date of ISO text "yyyy-mm-dd", optionally followed by "T" or a blank and
// "hh:nn[:ss[.fff...]]" (fractions to the millisecond); nullopt for other text.
std::optional<Date> ParseIsoTimestamp(std::string_view text);

// Currency as exact decimal text with four decimals ("-12.3400").
std::string FormatCurrencyText(Currency value);
// Exact decimal text ("12.34", "-0.5", "7") as Currency, digits beyond the fourth decimal
// rounded half to even; nullopt for other text or a value out of Currency's range.
std::optional<Currency> ParseCurrencyText(std::string_view text);

// The shortest decimal text that reads back to `value` ("0.1", "1e+20"); whole numbers below
// 10^18 without an exponent ("1000000000000000"), so integer columns read them. `value` must
// be finite.
std::string FormatDoubleText(double value);

}  // namespace cvkit::server
