/*
 * Turns one SQL text, written with bracketed names, ? markers, TOP, OUTPUT inserted., GETDATE()
 * and ODBC date escapes, into text for SQLite or PostgreSQL, and formats or parses the literals
 * such text holds. TokenizeSql cuts the input into tokens that cover every byte. StatementTokens
 * links the significant ones and pairs parentheses. Rewriter keeps one output string per token
 * plus text to insert before each, edits them in a per-token pass and then in whole-statement
 * passes, and joins them. Names are matched against the caller's NameCatalogue and, for PostgreSQL
 * schema statements, against the names the statement itself declares.
 */
#include "server/sql_dialect.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/error.h"

namespace cvkit::server {
namespace {

// Means "no token" in every index table below; as the largest size_t it is greater than any real
// position, so loops that also test `< close` check for kNone first.
constexpr size_t kNone = static_cast<size_t>(-1);

bool IsSpaceChar(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordStart(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Bytes from 0x80 up count as letters, so a UTF-8 name stays one word token.
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u >= 0x80;
}
// '$' may continue a word but never starts one, because a leading '$' is tried as a dollar-quoted
// string.
bool IsWordChar(char c) { return IsWordStart(c) || IsDigit(c) || c == '$'; }

// ASCII letters only; other bytes pass through unchanged, here and in Lower and
// EqualsIgnoringCase, so non-ASCII letters compare case-sensitively.
std::string Upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string Lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// The end of a quoted piece opened at `start` by `open` and closed by `close`, a doubled
// closing character standing for itself.
size_t EndOfQuoted(std::string_view sql, size_t start, char close) {
  // Scanning starts after the opening character. In 'it''s' the doubled quote is skipped as a pair
  // and the end is the index just past the last quote; an unclosed piece runs to the end of the
  // input.
  size_t i = start + 1;
  while (i < sql.size()) {
    if (sql[i] == close) {
      if (i + 1 < sql.size() && sql[i + 1] == close) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return sql.size();
}

// The end of an E'...' string (backslash escapes) whose quote is at `quote`.
size_t EndOfEscapedString(std::string_view sql, size_t quote) {
  size_t i = quote + 1;
  while (i < sql.size()) {
    // A backslash skips the byte after it whatever it is, so E'\'' stays one string; stepping past
    // the end just ends the loop and returns the input size.
    if (sql[i] == '\\') {
      i += 2;
      continue;
    }
    if (sql[i] == '\'') {
      if (i + 1 < sql.size() && sql[i + 1] == '\'') {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return sql.size();
}

// The end of a $tag$ ... $tag$ string starting at `start`, or kNone when no dollar quote
// opens there.
size_t EndOfDollarString(std::string_view sql, size_t start) {
  size_t i = start + 1;
  // The tag must be an ASCII letter or '_' followed by ASCII letters or digits, or be empty as in
  // $$. "$1" fails the closing-'$' test and returns kNone, so it is tokenized as a symbol and a
  // number.
  if (i < sql.size() && IsWordStart(sql[i]) && static_cast<unsigned char>(sql[i]) < 0x80) {
    while (i < sql.size() && (IsWordStart(sql[i]) || IsDigit(sql[i])) &&
           static_cast<unsigned char>(sql[i]) < 0x80) {
      ++i;
    }
  }
  if (i >= sql.size() || sql[i] != '$') return kNone;
  // For "$fn$ body $fn$" the delimiter is "$fn$" and the search for its twin starts after it;
  // without a closing twin the string runs to the end of the input.
  const std::string_view delimiter = sql.substr(start, i + 1 - start);
  const size_t close = sql.find(delimiter, i + 1);
  return close == std::string_view::npos ? sql.size() : close + delimiter.size();
}

// The text inside a quoted token, with the doubled closing character undone.
std::string Unquote(std::string_view token, char close) {
  std::string result;
  // A lone quote at the end of input yields empty text.
  if (token.size() < 2) return result;
  std::string_view inner = token.substr(1);
  // The closing character is stripped only when present, so an unclosed token keeps all its inner
  // text.
  if (!inner.empty() && inner.back() == close) inner.remove_suffix(1);
  for (size_t i = 0; i < inner.size(); ++i) {
    result += inner[i];
    // A doubled closing character is emitted once: "a""b" gives a"b.
    if (inner[i] == close && i + 1 < inner.size() && inner[i + 1] == close) ++i;
  }
  return result;
}

bool IsSignificant(const SqlToken& token) {
  return token.kind != SqlTokenKind::kSpace && token.kind != SqlTokenKind::kComment;
}

bool IsWord(const SqlToken& token, std::string_view upperWord) {
  return token.kind == SqlTokenKind::kWord && EqualsIgnoringCase(token.text, upperWord);
}

bool IsSymbol(const SqlToken& token, std::string_view symbol) {
  return token.kind == SqlTokenKind::kSymbol && token.text == symbol;
}

// Words that keep their meaning as SQL and are never taken for a name, even when a table or
// column is spelled alike (such a name must then be written in brackets or double quotes).
const std::unordered_set<std::string>& ReservedWords() {
  // Entries are upper case and looked up through Upper, so any spelling matches.
  static const std::unordered_set<std::string> words = {
      "ACTION",    "ADD",         "ALL",          "ALTER",        "ALWAYS",
      "AND",       "ANY",         "AS",           "ASC",          "AUTOINCREMENT",
      "BEGIN",     "BETWEEN",     "BIGINT",       "BOOLEAN",      "BY",
      "CASCADE",   "CASE",        "CAST",         "CHAR",         "CHECK",
      "COLLATE",   "COLUMN",      "COMMIT",       "CONFLICT",     "CONSTRAINT",
      "CREATE",    "CROSS",       "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP",
      "DATETIME",  "DECIMAL",     "DEFAULT",      "DELETE",       "DESC",
      "DISTINCT",  "DO",          "DOUBLE",       "DROP",         "ELSE",
      "END",       "ESCAPE",      "EXCEPT",       "EXCLUDED",     "EXISTS",
      "FALSE",     "FETCH",       "FILTER",       "FLOAT",        "FOR",
      "FOREIGN",   "FROM",        "FULL",         "GENERATED",    "GROUP",
      "HAVING",    "IDENTITY",    "IF",           "ILIKE",        "IN",
      "INDEX",     "INNER",       "INSERT",       "INT",          "INTEGER",
      "INTERSECT", "INTO",        "IS",           "ISNULL",       "JOIN",
      "KEY",       "LEFT",        "LIKE",         "LIMIT",        "LOCALTIMESTAMP",
      "NATURAL",   "NO",          "NOT",          "NOTHING",      "NOTNULL",
      "NULL",      "NULLS",       "NUMERIC",      "OF",           "OFFSET",
      "ON",        "ONLY",        "OR",           "ORDER",        "OUTER",
      "OUTPUT",    "OVER",        "PARTITION",    "PRECISION",    "PRIMARY",
      "REAL",      "RECURSIVE",   "REFERENCES",   "RELEASE",      "RESTRICT",
      "RETURNING", "RIGHT",       "ROLLBACK",     "SAVEPOINT",    "SELECT",
      "SET",       "SMALLINT",    "SOME",         "TABLE",        "TEMP",
      "TEMPORARY", "TEXT",        "THEN",         "TINYINT",      "TO",
      "TOP",       "TRANSACTION", "TRIGGER",      "TRUE",         "UNION",
      "UNIQUE",    "UPDATE",      "USING",        "VALUES",       "VARCHAR",
      "VIEW",      "WHEN",        "WHERE",        "WINDOW",       "WITH",
  };
  return words;
}

bool IsReserved(std::string_view word) { return ReservedWords().count(Upper(word)) != 0; }

// The schema type names PostgreSQL spells differently.
const char* PostgresTypeName(std::string_view word) {
  // Any other word gives nullptr and the caller leaves it as written.
  const std::string upper = Upper(word);
  if (upper == "DATETIME") return "TIMESTAMP(3)";
  if (upper == "BIT") return "BOOLEAN";
  if (upper == "TINYINT") return "SMALLINT";
  if (upper == "MONEY") return "NUMERIC(19,4)";
  if (upper == "REAL") return "DOUBLE PRECISION";
  if (upper == "BLOB") return "BYTEA";
  return nullptr;
}

// The statement as tokens with their significant neighbours and parenthesis structure.
class StatementTokens {
 public:
  // One pass: next_ and prev_ chain only significant tokens, skipping blanks and comments; a stack
  // of open "(" fills match_ and parent_. For "f(a)", match_[1]=3, match_[3]=1, parent_[2]=1, and
  // parent_[3] is kNone because a ")" takes the level outside the pair it closes. Unmatched
  // parentheses keep kNone in match_.
  explicit StatementTokens(std::string_view sql) : tokens_(TokenizeSql(sql)) {
    const size_t n = tokens_.size();
    next_.assign(n, kNone);
    prev_.assign(n, kNone);
    match_.assign(n, kNone);
    parent_.assign(n, kNone);
    size_t last = kNone;
    std::vector<size_t> open;
    for (size_t i = 0; i < n; ++i) {
      // Set before the significance test, so blanks and comments also know their enclosing "(".
      parent_[i] = open.empty() ? kNone : open.back();
      if (!IsSignificant(tokens_[i])) continue;
      prev_[i] = last;
      if (last != kNone) next_[last] = i;
      last = i;
      if (IsSymbol(tokens_[i], "(")) {
        open.push_back(i);
      } else if (IsSymbol(tokens_[i], ")") && !open.empty()) {
        match_[open.back()] = i;
        match_[i] = open.back();
        open.pop_back();
        parent_[i] = open.empty() ? kNone : open.back();
      }
    }
    first_ = kNone;
    for (size_t i = 0; i < n; ++i) {
      if (IsSignificant(tokens_[i])) {
        first_ = i;
        break;
      }
    }
    // Stopping before a final ";" keeps appended RETURNING or LIMIT text inside the statement;
    // without one, text goes to the extra slot past the last token.
    end_ = (last != kNone && IsSymbol(tokens_[last], ";")) ? last : n;
  }

  size_t Size() const { return tokens_.size(); }
  const SqlToken& operator[](size_t i) const { return tokens_[i]; }
  // The next / previous significant token, or kNone.
  size_t Next(size_t i) const { return i == kNone ? kNone : next_[i]; }
  size_t Prev(size_t i) const { return i == kNone ? kNone : prev_[i]; }
  // The matching parenthesis of a "(" or ")".
  size_t Match(size_t i) const { return match_[i]; }
  // The innermost "(" enclosing token `i`, or kNone at the top level.
  size_t Parent(size_t i) const { return parent_[i]; }
  size_t First() const { return first_; }
  // Where text appended to the statement goes: before a final ";", else at the very end.
  size_t End() const { return end_; }
  bool WordAt(size_t i, std::string_view upper) const {
    return i != kNone && IsWord(tokens_[i], upper);
  }
  bool SymbolAt(size_t i, std::string_view symbol) const {
    return i != kNone && IsSymbol(tokens_[i], symbol);
  }

 private:
  std::vector<SqlToken> tokens_;
  std::vector<size_t> next_, prev_, match_, parent_;
  size_t first_ = kNone;
  size_t end_ = 0;
};

// The bare name a name token stands for: a word as written, a quoted or bracketed name
// without its quotes.
std::string NameOfToken(const SqlToken& token) {
  switch (token.kind) {
    case SqlTokenKind::kQuotedName:
      return Unquote(token.text, '"');
    case SqlTokenKind::kBracketName:
      return Unquote(token.text, ']');
    default:
      return std::string(token.text);
  }
}

bool IsNameToken(const SqlToken& token) {
  return token.kind == SqlTokenKind::kWord || token.kind == SqlTokenKind::kQuotedName ||
         token.kind == SqlTokenKind::kBracketName;
}

// What a schema statement declares: the names it creates and the positions of the type
// names of its columns.
struct SchemaDeclarations {
  NameCatalogue names;
  std::vector<size_t> typePositions;
};

// Reads "name type ..." at `i`: records the column name and the position of its type word.
void DeclareColumn(const StatementTokens& t, size_t i, SchemaDeclarations& out) {
  // The type is recorded only when the next significant token is a word, so a name followed by ","
  // records only the name.
  if (i == kNone || !IsNameToken(t[i])) return;
  out.names.Add(NameOfToken(t[i]));
  const size_t type = t.Next(i);
  if (type != kNone && t[type].kind == SqlTokenKind::kWord) out.typePositions.push_back(type);
}

// Reads a possibly qualified name at `i` (schema.table) and declares its last part; returns
// the token after it.
size_t DeclareTableName(const StatementTokens& t, size_t i, SchemaDeclarations& out) {
  // For main.users the loop skips "main" and "." and declares "users", returning the token after
  // it; if a "." is followed by no name token, the loop stops there.
  while (i != kNone && IsNameToken(t[i])) {
    const size_t after = t.Next(i);
    if (t.SymbolAt(after, ".")) {
      i = t.Next(after);
      continue;
    }
    out.names.Add(NameOfToken(t[i]));
    return after;
  }
  return i;
}

SchemaDeclarations ReadSchemaDeclarations(const StatementTokens& t) {
  SchemaDeclarations out;
  size_t i = t.First();
  if (t.WordAt(i, "CREATE")) {
    i = t.Next(i);
    while (t.WordAt(i, "TEMP") || t.WordAt(i, "TEMPORARY") || t.WordAt(i, "UNLOGGED")) {
      i = t.Next(i);
    }
    if (!t.WordAt(i, "TABLE")) return out;
    i = t.Next(i);
    if (t.WordAt(i, "IF")) i = t.Next(t.Next(t.Next(i)));  // IF NOT EXISTS
    i = DeclareTableName(t, i, out);
    // Without a matched "(" after the table name, only the table name is declared.
    if (!t.SymbolAt(i, "(") || t.Match(i) == kNone) return out;
    const size_t close = t.Match(i);
    size_t element = t.Next(i);
    // Each element begins after a top-level comma. For "(id INTEGER, price DECIMAL(10,2), PRIMARY
    // KEY (id))" this declares id with its type at INTEGER and price with DECIMAL, and skips the
    // PRIMARY element.
    while (element != kNone && element < close) {
      static const char* const kConstraintWords[] = {"CONSTRAINT", "PRIMARY", "FOREIGN", "UNIQUE",
                                                     "CHECK",      "EXCLUDE", "LIKE"};
      bool isConstraint = false;
      for (const char* word : kConstraintWords)
        isConstraint = isConstraint || t.WordAt(element, word);
      if (!isConstraint) DeclareColumn(t, element, out);
      // Move to the token after the next top-level comma of the definition list.
      size_t j = element;
      while (j != kNone && j < close && !t.SymbolAt(j, ",")) {
        // A "(" jumps to the token after its match, so the comma inside DECIMAL(10,2) never splits
        // an element.
        j = t.SymbolAt(j, "(") && t.Match(j) != kNone ? t.Next(t.Match(j)) : t.Next(j);
      }
      // The comma found must lie before the closing ")", else the list is done.
      element = (j != kNone && j < close) ? t.Next(j) : kNone;
    }
  } else if (t.WordAt(i, "ALTER")) {
    i = t.Next(i);
    if (!t.WordAt(i, "TABLE")) return out;
    i = t.Next(i);
    if (t.WordAt(i, "IF")) i = t.Next(t.Next(i));  // IF EXISTS
    if (t.WordAt(i, "ONLY")) i = t.Next(i);
    i = DeclareTableName(t, i, out);
    if (!t.WordAt(i, "ADD")) return out;
    i = t.Next(i);
    if (t.WordAt(i, "COLUMN")) i = t.Next(i);
    if (t.WordAt(i, "IF")) i = t.Next(t.Next(t.Next(i)));  // IF NOT EXISTS
    if (t.WordAt(i, "CONSTRAINT") || t.WordAt(i, "PRIMARY") || t.WordAt(i, "FOREIGN") ||
        t.WordAt(i, "UNIQUE") || t.WordAt(i, "CHECK")) {
      return out;
    }
    DeclareColumn(t, i, out);
  }
  return out;
}

// The rewrite of one statement: the output text of every token, and text inserted before
// tokens (index Size() is the very end).
class Rewriter {
 public:
  Rewriter(std::string_view sql, SqlDialect dialect, const NameCatalogue* names)
      : t_(sql), dialect_(dialect), names_(names), out_(t_.Size()), before_(t_.Size() + 1) {
    for (size_t i = 0; i < t_.Size(); ++i) out_[i] = std::string(t_[i].text);
  }

  RewrittenStatement Run() {
    RewrittenStatement result;
    const size_t first = t_.First();
    const std::string verb = first == kNone ? "" : Upper(t_[first].text);
    // Schema declarations are read only for PostgreSQL, where they drive type renaming and name
    // quoting.
    result.changesSchema = verb == "CREATE" || verb == "ALTER" || verb == "DROP";
    const bool isPostgres = dialect_ == SqlDialect::kPostgreSQL;
    if (isPostgres && result.changesSchema) declarations_ = ReadSchemaDeclarations(t_);

    for (size_t i = 0; i < t_.Size(); ++i) {
      const SqlToken& token = t_[i];
      switch (token.kind) {
        case SqlTokenKind::kMarker:
          ++result.markerCount;
          // Markers are numbered in order: "a = ? AND b = ?" becomes "a = $1 AND b = $2"; SQLite
          // keeps "?", but the count is returned for both dialects.
          if (isPostgres) out_[i] = "$" + std::to_string(result.markerCount);
          break;
        case SqlTokenKind::kQuotedName:
          result.spelledNames.push_back(Unquote(token.text, '"'));
          break;
        case SqlTokenKind::kBracketName: {
          std::string name = Unquote(token.text, ']');
          result.spelledNames.push_back(name);
          const std::string* known = isPostgres ? KnownSpelling(name) : nullptr;
          // Bracketed names become double-quoted names in both dialects; for PostgreSQL a known
          // spelling replaces the written one, so [users] becomes "Users" when only Users is
          // catalogued.
          out_[i] = QuoteSqlIdentifier(known ? *known : name);
          break;
        }
        case SqlTokenKind::kSymbol:
          if (token.text == "{") RewriteOdbcEscape(i);
          break;
        case SqlTokenKind::kWord:
          RewriteWord(i, result);
          break;
        default:
          break;
      }
    }
    // The whole-statement passes run after the per-token pass because they copy and clear out_
    // entries that pass has already rewritten.
    if (verb == "INSERT" || verb == "UPDATE" || verb == "DELETE") RewriteOutputClause();
    RewriteTop();

    // Each token's output is preceded by whatever was inserted before it.
    for (size_t i = 0; i < t_.Size(); ++i) {
      result.text += before_[i];
      result.text += out_[i];
    }
    result.text += before_[t_.Size()];
    return result;
  }

 private:
  const std::string* KnownSpelling(std::string_view word) const {
    // Names declared by this statement win over the caller's catalogue, so a CREATE TABLE quotes
    // its own columns as spelled there.
    if (const std::string* declared = declarations_.names.Spelling(word)) return declared;
    return names_ ? names_->Spelling(word) : nullptr;
  }

  // Clears tokens first..last, and one of the blanks around them, so no double blank stays.
  void Erase(size_t first, size_t last) {
    for (size_t k = first; k <= last; ++k) out_[k].clear();
    // For "SELECT TOP 5 name", erasing TOP through 5 also clears the blank before TOP because a
    // blank follows 5, leaving "SELECT name"; a following "," or ")" also removes that blank, a
    // following "(" keeps it.
    if (first == 0 || t_[first - 1].kind != SqlTokenKind::kSpace) return;
    const bool atEnd = last + 1 >= t_.Size();
    if (atEnd || t_[last + 1].kind == SqlTokenKind::kSpace ||
        (t_[last + 1].kind == SqlTokenKind::kSymbol && t_[last + 1].text != "(")) {
      out_[first - 1].clear();
    }
  }

  // A literal for the date text `quoted` (a string token) as a typed literal of `type`.
  std::string DateLiteral(std::string_view type, std::string_view quoted) const {
    // For SQLite a parsable text is rewritten to the fixed form FormatIsoTimestamp gives, so
    // 'YYYY-MM-DD' becomes 'YYYY-MM-DDT00:00:00.000'; unparsable text stays as written. PostgreSQL
    // gets the type keyword before the string.
    const std::string content = Unquote(quoted, '\'');
    if (dialect_ == SqlDialect::kSQLite) {
      if (auto date = ParseIsoTimestamp(content)) return "'" + FormatIsoTimestamp(*date) + "'";
      return std::string(quoted);
    }
    return std::string(type) + " " + std::string(quoted);
  }

  void RewriteOdbcEscape(size_t open) {
    const size_t kind = t_.Next(open);
    const size_t text = t_.Next(kind);
    const size_t close = t_.Next(text);
    // Only the exact shape { word string } is rewritten; other escape words are left as written.
    if (kind == kNone || text == kNone || !t_.SymbolAt(close, "}") ||
        t_[text].kind != SqlTokenKind::kString || t_[kind].kind != SqlTokenKind::kWord) {
      return;
    }
    const std::string escape = Lower(t_[kind].text);
    std::string literal;
    if (escape == "ts") {
      literal = DateLiteral("TIMESTAMP", t_[text].text);
    } else if (escape == "d") {
      literal = DateLiteral("DATE", t_[text].text);
    } else if (escape == "t") {
      literal = dialect_ == SqlDialect::kSQLite ? std::string(t_[text].text)
                                                : "TIME " + std::string(t_[text].text);
    } else {
      return;
    }
    // Everything from "{" to "}" is cleared, blanks included, and the literal takes the "{" slot.
    for (size_t k = open; k <= close; ++k) out_[k].clear();
    out_[open] = literal;
    // The escape word comes after "{" in token order, so marking it here keeps RewriteWord from
    // treating it as a name.
    handled_.push_back(kind);
  }

  void RewriteWord(size_t i, RewrittenStatement& result) {
    for (size_t h : handled_) {
      if (h == i) return;
    }
    const SqlToken& token = t_[i];
    const std::string upper = Upper(token.text);
    const size_t next = t_.Next(i);
    const size_t prev = t_.Prev(i);
    // A prefix glued to a string: N'text' (national text), X'..', E'..'.
    if (i + 1 < t_.Size() && t_[i + 1].kind == SqlTokenKind::kString) {
      if (upper == "N") out_[i].clear();
      return;
    }
    // Only an empty call is replaced, from GETDATE through ")", blanks included. Both forms give
    // local time to the millisecond; the SQLite form uses the same T separator as
    // FormatIsoTimestamp.
    if (upper == "GETDATE" && t_.SymbolAt(next, "(") && t_.SymbolAt(t_.Next(next), ")")) {
      for (size_t k = i; k <= t_.Next(next); ++k) out_[k].clear();
      out_[i] = dialect_ == SqlDialect::kSQLite ? "strftime('%Y-%m-%dT%H:%M:%f','now','localtime')"
                                                : "LOCALTIMESTAMP(3)";
      return;
    }
    // Only the call form; a bare ISNULL stays as written.
    if (upper == "ISNULL" && t_.SymbolAt(next, "(")) {
      out_[i] = "COALESCE";
      return;
    }
    // SQLite has no typed date literal, so the keyword and the blanks after it are dropped and the
    // string is normalised; PostgreSQL keeps the text. Both return so the keyword is never taken
    // for a name.
    if ((upper == "TIMESTAMP" || upper == "DATE") && next != kNone &&
        t_[next].kind == SqlTokenKind::kString) {
      if (dialect_ == SqlDialect::kSQLite) {
        for (size_t k = i; k < next; ++k) out_[k].clear();
        out_[next] = DateLiteral(upper, t_[next].text);
      }
      return;
    }
    if (dialect_ == SqlDialect::kPostgreSQL) {
      // A column type such as DATETIME becomes TIMESTAMP(3); a type with no PostgreSQL spelling is
      // kept, and the early return keeps it from being quoted as a name.
      for (size_t p : declarations_.typePositions) {
        if (p != i) continue;
        if (const char* type = PostgresTypeName(token.text)) out_[i] = type;
        return;
      }
      if (upper == "PRIMARY" && t_.WordAt(next, "KEY") &&
          t_.WordAt(t_.Next(next), "AUTOINCREMENT")) {
        // For "id INTEGER PRIMARY KEY AUTOINCREMENT", PRIMARY becomes the longer text, KEY stays,
        // and AUTOINCREMENT is erased and marked handled, giving "id INTEGER GENERATED BY DEFAULT
        // AS IDENTITY PRIMARY KEY".
        out_[i] = "GENERATED BY DEFAULT AS IDENTITY PRIMARY";
        Erase(t_.Next(next), t_.Next(next));
        handled_.push_back(t_.Next(next));
        return;
      }
    }
    if (IsReserved(token.text)) return;
    // Every non-reserved word is recorded in both dialects; only PostgreSQL goes on to quote it.
    result.spelledNames.emplace_back(token.text);
    if (dialect_ != SqlDialect::kPostgreSQL) return;
    if (t_.SymbolAt(prev, "::")) return;  // a type name
    // A word before "(" is a function call and stays bare unless one of these words precedes it,
    // as in INSERT INTO users (...).
    if (t_.SymbolAt(next, "(")) {
      // A function call, unless the word names a table whose column list follows.
      static const char* const kTableBefore[] = {"INTO", "TABLE",  "REFERENCES",
                                                 "ON",   "EXISTS", "JOIN"};
      bool isTable = false;
      for (const char* word : kTableBefore) isTable = isTable || t_.WordAt(prev, word);
      if (!isTable) return;
    }
    // Only catalogued names are quoted; unknown words stay bare.
    if (const std::string* known = KnownSpelling(token.text)) out_[i] = QuoteSqlIdentifier(*known);
  }

  // `OUTPUT inserted.<list>` between the parts of an INSERT, UPDATE or DELETE becomes
  // `RETURNING <list>` at the end.
  void RewriteOutputClause() {
    // Only a top-level OUTPUT counts. For "INSERT INTO t (a) OUTPUT inserted.id VALUES (1)" the
    // result is "INSERT INTO t (a) VALUES (1) RETURNING id".
    size_t output = kNone;
    for (size_t i = t_.First(); i != kNone; i = t_.Next(i)) {
      if (t_.WordAt(i, "OUTPUT") && t_.Parent(i) == kNone) {
        output = i;
        break;
      }
    }
    if (output == kNone) return;
    static const char* const kClauseWords[] = {"SELECT", "VALUES",  "WHERE",
                                               "FROM",   "DEFAULT", "INTO"};
    size_t last = output;
    for (size_t k = t_.Next(output); k != kNone && k < t_.End(); k = t_.Next(k)) {
      bool isClause = false;
      for (const char* word : kClauseWords) isClause = isClause || t_.WordAt(k, word);
      if (isClause && t_.Parent(k) == kNone) {
        // The list ends at the first top-level clause word; OUTPUT ... INTO leaves the statement
        // unchanged.
        if (t_.WordAt(k, "INTO")) return;  // OUTPUT ... INTO a table variable: left alone
        break;
      }
      last = k;
    }
    if (last == output) return;
    std::string list;
    // Walks every raw token, blanks included, copying out_ text so names and markers already
    // rewritten are carried over. At an INSERTED or DELETED followed by ".", k moves to the "."
    // and the loop increment steps past it.
    for (size_t k = output + 1; k <= last; ++k) {
      const bool pseudoTable = t_.WordAt(k, "INSERTED") || t_.WordAt(k, "DELETED");
      if (pseudoTable && t_.SymbolAt(t_.Next(k), ".")) {
        k = t_.Next(k);
        continue;
      }
      list += out_[k];
    }
    // The copied blanks are trimmed; a list with no text leaves the statement unchanged.
    const size_t begin = list.find_first_not_of(" \t\r\n");
    const size_t end = list.find_last_not_of(" \t\r\n");
    if (begin == std::string::npos) return;
    // Erasing comes after the list is built, since it clears the out_ entries the list was read
    // from.
    Erase(output, last);
    before_[t_.End()] += " RETURNING " + list.substr(begin, end - begin + 1);
  }

  // `SELECT TOP n` becomes `LIMIT n` at the end of that SELECT (its parenthesised group, or
  // the statement).
  void RewriteTop() {
    // For "SELECT TOP 10 * FROM t" the result is "SELECT * FROM t LIMIT 10"; TOP (10) is read the
    // same way. Only a plain number is moved. Each SELECT is handled, and a SELECT inside
    // parentheses gets its LIMIT before the matching ")".
    for (size_t i = t_.First(); i != kNone; i = t_.Next(i)) {
      if (!t_.WordAt(i, "SELECT")) continue;
      size_t top = t_.Next(i);
      if (t_.WordAt(top, "DISTINCT") || t_.WordAt(top, "ALL")) top = t_.Next(top);
      if (!t_.WordAt(top, "TOP")) continue;
      size_t count = t_.Next(top);
      size_t last = count;
      if (t_.SymbolAt(count, "(")) {
        count = t_.Next(count);
        last = t_.Next(count);
        if (!t_.SymbolAt(last, ")")) continue;
      }
      if (count == kNone || t_[count].kind != SqlTokenKind::kNumber) continue;
      const std::string limit = " LIMIT " + std::string(t_[count].text);
      Erase(top, last);
      const size_t group = t_.Parent(i);
      const size_t end = group == kNone || t_.Match(group) == kNone ? t_.End() : t_.Match(group);
      // Appended, so several LIMITs aimed at the same place all stay, in the order found.
      before_[end] += limit;
    }
  }

  StatementTokens t_;
  SqlDialect dialect_;
  const NameCatalogue* names_;
  SchemaDeclarations declarations_;
  std::vector<std::string> out_;
  std::vector<std::string> before_;
  // Word tokens already rewritten by an earlier step, which RewriteWord must skip.
  std::vector<size_t> handled_;
};

}  // namespace

// Tokens are views into `sql`, which must outlive them. Every branch advances past at least one
// byte and every byte lands in one token, so joining the token texts gives back the input;
// SplitSqlScript relies on this to compute offsets.
std::vector<SqlToken> TokenizeSql(std::string_view sql) {
  std::vector<SqlToken> tokens;
  size_t i = 0;
  const size_t n = sql.size();
  auto push = [&](SqlTokenKind kind, size_t end) {
    tokens.push_back({kind, sql.substr(i, end - i)});
    i = end;
  };
  while (i < n) {
    const char c = sql[i];
    if (IsSpaceChar(c)) {
      size_t j = i;
      while (j < n && IsSpaceChar(sql[j])) ++j;
      push(SqlTokenKind::kSpace, j);
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      // The comment stops before the newline, which becomes a blank token.
      const size_t eol = sql.find('\n', i);
      push(SqlTokenKind::kComment, eol == std::string_view::npos ? n : eol);
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const size_t close = sql.find("*/", i + 2);
      push(SqlTokenKind::kComment, close == std::string_view::npos ? n : close + 2);
    } else if (c == '\'') {
      push(SqlTokenKind::kString, EndOfQuoted(sql, i, '\''));
    } else if (c == '"') {
      push(SqlTokenKind::kQuotedName, EndOfQuoted(sql, i, '"'));
    } else if (c == '[') {
      push(SqlTokenKind::kBracketName, EndOfQuoted(sql, i, ']'));
    } else if (c == '$' && EndOfDollarString(sql, i) != kNone) {
      push(SqlTokenKind::kString, EndOfDollarString(sql, i));
    } else if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(sql[i + 1]))) {
      size_t j = i;
      while (j < n && IsDigit(sql[j])) ++j;
      if (j < n && sql[j] == '.') {
        ++j;
        while (j < n && IsDigit(sql[j])) ++j;
      }
      if (j < n && (sql[j] == 'e' || sql[j] == 'E')) {
        size_t k = j + 1;
        if (k < n && (sql[k] == '+' || sql[k] == '-')) ++k;
        if (k < n && IsDigit(sql[k])) {
          j = k;
          while (j < n && IsDigit(sql[j])) ++j;
        }
      }
      push(SqlTokenKind::kNumber, j);
    } else if (IsWordStart(c)) {
      size_t j = i;
      while (j < n && IsWordChar(sql[j])) ++j;
      // A lone E or e directly before a quote starts an escaped string.
      if (j - i == 1 && (c == 'E' || c == 'e') && j < n && sql[j] == '\'') {
        push(SqlTokenKind::kString, EndOfEscapedString(sql, j));
      } else {
        push(SqlTokenKind::kWord, j);
      }
    } else if (c == '?') {
      push(SqlTokenKind::kMarker, i + 1);
    } else if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
      push(SqlTokenKind::kSymbol, i + 2);
    } else {
      push(SqlTokenKind::kSymbol, i + 1);
    }
  }
  return tokens;
}

// Splits at top-level ";" except inside CREATE [TEMP] TRIGGER bodies, where BEGIN or CASE open a
// block and END closes one. For "CREATE TRIGGER tr AFTER INSERT ON t BEGIN UPDATE x SET a=1; END;
// SELECT 1" the inner ";" is at depth 1, so two statements result: the trigger and " SELECT 1"
// with its leading blank.
std::vector<std::string> SplitSqlScript(std::string_view script) {
  std::vector<std::string> statements;
  const std::vector<SqlToken> tokens = TokenizeSql(script);
  size_t start = 0;   // byte offset of the current statement
  size_t offset = 0;  // byte offset of the current token
  bool significant = false;
  std::vector<std::string> leadingWords;  // the first words, to recognise a trigger
  int blockDepth = 0;
  auto finish = [&](size_t end) {
    // Pieces holding only blanks or comments are dropped.
    if (significant) statements.emplace_back(script.substr(start, end - start));
    significant = false;
    leadingWords.clear();
    blockDepth = 0;
  };
  for (const SqlToken& token : tokens) {
    if (IsSymbol(token, ";") && blockDepth == 0) {
      finish(offset);
      // Skips the ";" byte, which belongs to neither statement.
      start = offset + 1;
    } else if (IsSignificant(token)) {
      significant = true;
      if (token.kind == SqlTokenKind::kWord && leadingWords.size() < 3) {
        leadingWords.push_back(Upper(token.text));
      }
      const bool isTrigger = leadingWords.size() >= 2 && leadingWords[0] == "CREATE" &&
                             (leadingWords[1] == "TRIGGER" ||
                              (leadingWords.size() >= 3 && leadingWords[2] == "TRIGGER" &&
                               (leadingWords[1] == "TEMP" || leadingWords[1] == "TEMPORARY")));
      if (isTrigger && token.kind == SqlTokenKind::kWord) {
        if (IsWord(token, "BEGIN") || IsWord(token, "CASE")) ++blockDepth;
        if (IsWord(token, "END") && blockDepth > 0) --blockDepth;
      }
    }
    offset += token.text.size();
  }
  finish(script.size());
  return statements;
}

void NameCatalogue::Add(const std::string& name) {
  // An exact duplicate returns here, so adding a name twice never marks it ambiguous.
  if (!exact_.insert(name).second) return;
  auto [it, inserted] = folded_.emplace(Lower(name), name);
  // Two spellings that fold alike clear the folded entry: after Users and USERS, Spelling("users")
  // gives nullptr while Spelling("USERS") still matches exactly.
  if (!inserted && it->second != name) it->second.clear();
}

const std::string* NameCatalogue::Spelling(std::string_view word) const {
  // An exact match wins before the case-folded lookup is tried.
  if (auto it = exact_.find(std::string(word)); it != exact_.end()) return &*it;
  auto it = folded_.find(Lower(word));
  if (it == folded_.end() || it->second.empty()) return nullptr;
  return &it->second;
}

RewrittenStatement RewriteStatement(std::string_view sql, SqlDialect dialect,
                                    const NameCatalogue* names) {
  return Rewriter(sql, dialect, names).Run();
}

// Returns the table of "INSERT ... OUTPUT inserted.x ... WHERE NOT EXISTS (SELECT ... FROM table",
// or "" for any other shape. OUTPUT and WHERE count only at depth 0, and the first top-level WHERE
// after OUTPUT decides.
std::string GuardedInsertTable(std::string_view sql) {
  std::vector<SqlToken> tokens;
  for (const SqlToken& token : TokenizeSql(sql))
    if (IsSignificant(token)) tokens.push_back(token);
  if (tokens.empty() || !IsWord(tokens[0], "INSERT")) return "";
  bool output = false;
  int depth = 0;
  for (size_t i = 1; i < tokens.size(); ++i) {
    if (IsSymbol(tokens[i], "(")) ++depth;
    if (IsSymbol(tokens[i], ")")) --depth;
    if (depth != 0) continue;
    if (IsWord(tokens[i], "OUTPUT") && i + 2 < tokens.size() && IsWord(tokens[i + 1], "INSERTED") &&
        IsSymbol(tokens[i + 2], "."))
      output = true;
    if (!output || !IsWord(tokens[i], "WHERE")) continue;
    // WHERE NOT EXISTS ( SELECT ... FROM <table>
    if (i + 4 >= tokens.size() || !IsWord(tokens[i + 1], "NOT") ||
        !IsWord(tokens[i + 2], "EXISTS") || !IsSymbol(tokens[i + 3], "(") ||
        !IsWord(tokens[i + 4], "SELECT"))
      return "";
    // The search for FROM stops at the first ")" token; a quoted name loses only its outer pair of
    // quotes, and an empty one gives "".
    for (size_t k = i + 5; k + 1 < tokens.size() && !IsSymbol(tokens[k], ")"); ++k) {
      if (!IsWord(tokens[k], "FROM")) continue;
      const SqlToken& table = tokens[k + 1];
      if (table.kind == SqlTokenKind::kWord) return std::string(table.text);
      if ((table.kind == SqlTokenKind::kQuotedName || table.kind == SqlTokenKind::kBracketName) &&
          table.text.size() > 2)
        return std::string(table.text.substr(1, table.text.size() - 2));
      return "";
    }
    return "";
  }
  return "";
}

std::string StatementSpelling(const RewrittenStatement& statement, std::string_view name) {
  for (const std::string& spelled : statement.spelledNames) {
    // The first case-insensitive match wins; otherwise the name comes back as given.
    if (EqualsIgnoringCase(spelled, name)) return spelled;
  }
  return std::string(name);
}

std::string QuoteSqlIdentifier(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) {
    RaiseRuntimeError(kInvalidProcedureCall, "A name holding a NUL character cannot be quoted");
  }
  std::string result = "\"";
  for (char c : name) {
    result += c;
    // Inner quotes are doubled: a"b becomes "a""b".
    if (c == '"') result += '"';
  }
  result += '"';
  return result;
}

std::string QuoteSqlText(std::string_view text, SqlDialect /*dialect*/) {
  if (text.find('\0') != std::string_view::npos) {
    RaiseRuntimeError(kInvalidProcedureCall,
                      "Text holding a NUL character cannot be written as a SQL literal");
  }
  std::string result;
  result.reserve(text.size() + 2);
  result += '\'';
  for (char c : text) {
    result += c;
    // Only single quotes are doubled, so O'Neil becomes 'O''Neil' and backslashes pass through
    // unchanged.
    if (c == '\'') result += '\'';
  }
  result += '\'';
  return result;
}

std::string FormatDoubleText(double value) {
  // Whole numbers without an exponent, so that an integer column reads them too.
  if (std::fabs(value) < 1e18 && value == std::trunc(value)) {
    return std::to_string(static_cast<int64_t>(value));
  }
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, ec == std::errc() ? end : buffer);
}

std::string FormatSqlLiteral(const Variant& value, SqlDialect dialect) {
  const bool sqlite = dialect == SqlDialect::kSQLite;
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::visit(
      [&](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, Variant::NullValue>) {
          return "NULL";
        } else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t> ||
                             std::is_same_v<T, uint8_t>) {
          return std::to_string(v);
        } else if constexpr (std::is_same_v<T, bool>) {
          // SQLite has no boolean literal and stores 1 or 0.
          return sqlite ? (v ? "1" : "0") : (v ? "TRUE" : "FALSE");
        } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
          if (!std::isfinite(v)) {
            RaiseRuntimeError(kInvalidProcedureCall,
                              "A number that is not finite has no SQL literal");
          }
          if constexpr (std::is_same_v<T, float>) {
            // Printing the float itself gives its shortest text, so 0.1f becomes "0.1" instead of
            // the longer expansion of the same value as a double.
            if (v == std::trunc(v)) return FormatDoubleText(static_cast<double>(v));
            char buffer[32];
            const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
            return std::string(buffer, ec == std::errc() ? end : buffer);
          } else {
            return FormatDoubleText(v);
          }
        } else if constexpr (std::is_same_v<T, Currency>) {
          return FormatCurrencyText(v);
        } else if constexpr (std::is_same_v<T, Date>) {
          std::string text = FormatIsoTimestamp(v);
          if (sqlite) return "'" + text + "'";
          // Index 10 is the T of FormatIsoTimestamp's fixed layout, replaced by a blank for
          // PostgreSQL's TIMESTAMP literal.
          text[10] = ' ';
          return "TIMESTAMP '" + text + "'";
        } else if constexpr (std::is_same_v<T, std::string>) {
          return QuoteSqlText(v, dialect);
        } else if constexpr (std::is_same_v<T, std::shared_ptr<const ByteArray>>) {
          std::string hex;
          hex.reserve(v->bytes.size() * 2);
          for (uint8_t b : v->bytes) {
            hex += kHex[b >> 4];
            hex += kHex[b & 15];
          }
          // Upper-case hex, two digits per byte: bytes 0x0A and 0xFF give X'0AFF' for SQLite and
          // '\x0AFF'::bytea for PostgreSQL.
          return sqlite ? "X'" + hex + "'" : "'\\x" + hex + "'::bytea";
        } else {
          RaiseRuntimeError(kTypeMismatch);
        }
      },
      value.storage());
}

std::string FormatIsoTimestamp(Date date) {
  const DateParts p = SplitDate(date.serial);
  char buffer[40];
  // Fixed layout YYYY-MM-DDTHH:MM:SS.mmm, which SQLite text comparison and FormatSqlLiteral both
  // rely on.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.year, p.month, p.day,
                p.hour, p.minute, p.second, p.millisecond);
  return buffer;
}

// Accepts a date alone, or a date, a 'T' or blank, HH:MM and optionally :SS and a fraction; any
// other trailing text gives nullopt, as does an impossible date or time.
std::optional<Date> ParseIsoTimestamp(std::string_view text) {
  size_t i = 0;
  auto number = [&](size_t digits, int& out) {
    if (i + digits > text.size()) return false;
    out = 0;
    for (size_t k = 0; k < digits; ++k) {
      if (!IsDigit(text[i + k])) return false;
      out = out * 10 + (text[i + k] - '0');
    }
    i += digits;
    return true;
  };
  auto expect = [&](char c) {
    if (i < text.size() && text[i] == c) {
      ++i;
      return true;
    }
    return false;
  };
  DateParts p;
  if (!number(4, p.year) || !expect('-') || !number(2, p.month) || !expect('-') ||
      !number(2, p.day)) {
    return std::nullopt;
  }
  if (!IsValidCivilDate(p.year, p.month, p.day)) return std::nullopt;
  p.hour = p.minute = p.second = p.millisecond = 0;
  int fractionCarry = 0;
  if (i < text.size()) {
    if (!expect('T') && !expect(' ')) return std::nullopt;
    if (!number(2, p.hour) || !expect(':') || !number(2, p.minute)) return std::nullopt;
    if (expect(':')) {
      if (!number(2, p.second)) return std::nullopt;
      if (expect('.')) {
        // Milliseconds, rounded half up from the digits that follow.
        int digits = 0;
        int millis = 0;
        bool roundUp = false;
        while (i < text.size() && IsDigit(text[i])) {
          // The first three digits are kept and the fourth decides rounding: ".12" gives 120 ms,
          // ".1235" gives 124 ms.
          if (digits < 3) {
            millis = millis * 10 + (text[i] - '0');
          } else if (digits == 3) {
            roundUp = text[i] >= '5';
          }
          ++digits;
          ++i;
        }
        if (digits == 0) return std::nullopt;
        for (int k = digits; k < 3; ++k) millis *= 10;
        if (roundUp) ++millis;
        // ".9996" rounds to 1000 ms, which becomes 0 ms and one carried second.
        if (millis == 1000) {
          millis = 0;
          fractionCarry = 1;
        }
        p.millisecond = millis;
      }
    }
    if (i != text.size()) return std::nullopt;
    if (!IsValidTimeOfDay(p.hour, p.minute, p.second, p.millisecond)) return std::nullopt;
  }
  // The carry is added after the time-of-day check, so the second handed to JoinDate can be 60.
  p.second += fractionCarry;
  return Date(JoinDate(p));
}

std::string FormatCurrencyText(Currency value) {
  const bool negative = value.scaled < 0;
  // Negating as unsigned keeps the most negative value in range.
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(value.scaled) : static_cast<uint64_t>(value.scaled);
  char buffer[48];
  // Always four decimals: scaled -12345 gives "-1.2345" and 50000 gives "5.0000".
  std::snprintf(buffer, sizeof buffer, "%s%llu.%04llu", negative ? "-" : "",
                static_cast<unsigned long long>(magnitude / 10000),
                static_cast<unsigned long long>(magnitude % 10000));
  return buffer;
}

// Accepts an optional sign, digits and an optional fraction, needing at least one digit on either
// side of the point, so ".5" gives 5000 and "." gives nullopt.
std::optional<Currency> ParseCurrencyText(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint64_t whole = 0;
  size_t wholeDigits = 0;
  // 2^63 is allowed only as a negative magnitude, the most negative int64_t.
  const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
  while (i < text.size() && IsDigit(text[i])) {
    if (__builtin_mul_overflow(whole, 10, &whole) ||
        __builtin_add_overflow(whole, static_cast<uint64_t>(text[i] - '0'), &whole)) {
      return std::nullopt;
    }
    ++i;
    ++wholeDigits;
  }
  uint64_t fraction = 0;
  size_t fractionDigits = 0;
  int firstDropped = -1;
  bool restNonZero = false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      const int digit = text[i] - '0';
      if (fractionDigits < 4) {
        fraction = fraction * 10 + static_cast<uint64_t>(digit);
      } else if (firstDropped < 0) {
        firstDropped = digit;
      } else if (digit != 0) {
        restNonZero = true;
      }
      ++fractionDigits;
      ++i;
    }
  }
  if (i != text.size() || (wholeDigits == 0 && fractionDigits == 0)) return std::nullopt;
  for (size_t k = fractionDigits; k < 4; ++k) fraction *= 10;
  uint64_t scaled = 0;
  if (__builtin_mul_overflow(whole, 10000, &scaled) ||
      __builtin_add_overflow(scaled, fraction, &scaled)) {
    return std::nullopt;
  }
  // Rounds half to even at the fifth decimal: "1.23455" gives odd 12345, rounded up to 12346;
  // "1.23445" stays 12344; "1.234451" gives 12345 because later digits are nonzero.
  if (firstDropped > 5 || (firstDropped == 5 && (restNonZero || (scaled & 1) != 0))) ++scaled;
  if (scaled > limit || (!negative && scaled == limit)) return std::nullopt;
  const int64_t signedValue =
      negative ? static_cast<int64_t>(0 - scaled) : static_cast<int64_t>(scaled);
  return Currency(signedValue);
}

}  // namespace cvkit::server
