#pragma once
// The server component's data access: composed SQL in, values and rows out. The library
// never opens a database itself; every statement it composes runs through this interface.
//
//   auto db = cvkit::CreateComponent<cvkit::DataAccess>();
//   db->Execute("DELETE FROM UserSession WHERE SessionId = ?", VariantArray{{Variant(id)}});
//   Variant found = db->LookupValue("UserSession", "1",
//                                   {"SessionId = " + db->FormatLiteral(Variant(id))});
//   auto row = db->QueryRow("SELECT COUNT(*) AS SessionCount FROM UserSession");
//   if (row) CLng(row->Item(Variant("SessionCount")));
//
// The library creates a fresh instance for each use (a cvSystemInfo keeps one for its
// lifetime). There is no shipped default; the server component implements it. Errors of
// the component (a statement that fails, a lost connection) reach the caller unchanged.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class Collection;
class Dictionary;

class DataAccess : public virtual Object {
 public:
  // True when the database is a Microsoft Access database.
  virtual bool IsAccess() = 0;
  // True when the database is a SQL Server database.
  virtual bool IsSQLServer() = 0;

  // The value of `selectExpression` (for example "1" or "UserName") in the first row of
  // `table` that meets every criterion of `criteria` (SQL conditions such as
  // "SessionId = 42", joined with AND; no criteria selects any row). Empty when no row
  // matches.
  virtual Variant LookupValue(const std::string& table, const std::string& selectExpression,
                              const std::vector<std::string>& criteria) = 0;

  // Runs `sql`, in which each "?" marker takes the next element of `values` in order, and
  // returns the number of rows it affected. Values are passed as values, never spliced into
  // the text, so no quoting is needed for them.
  virtual int32_t Execute(const std::string& sql, const VariantArray& values) = 0;

  // The SQL literal of `text`: quoted, with its quote characters escaped
  // ("O'Brien" becomes 'O''Brien').
  virtual std::string QuoteText(const std::string& text) = 0;
  // The SQL literal of `value`: numbers as numbers, booleans as the database's true/false,
  // dates as quoted date texts, text quoted as QuoteText does, Null and Empty as NULL.
  virtual std::string FormatLiteral(const Variant& value) = 0;

  // The rows `sql` returns, in statement order: a collection (1-based) of dictionaries,
  // each mapping column name to value (Null for a NULL). Never nullptr; an empty
  // collection when there are no rows.
  virtual std::shared_ptr<Collection> QueryRows(const std::string& sql) = 0;
  // The first row `sql` returns as a dictionary of column name to value, or nullptr when
  // it returns none.
  virtual std::shared_ptr<Dictionary> QueryRow(const std::string& sql) = 0;
};

}  // namespace cvkit
