#pragma once
// A data access over an empty database: enough to create a cvSystemInfo and to see which
// statements the library composes. It records every statement and answers:
//   IsAccess, IsSQLServer  false;
//   LookupValue            Empty (no row matches);
//   Execute                0 rows affected;
//   QueryRows              an empty collection;
//   QueryRow               nullptr (no row).
// QuoteText and FormatLiteral produce standard SQL literals ('O''Brien', 12, 1.5, NULL,
// '2024-05-01 10:20:30.125'), so composed statements read as a server would receive them.
//
//   auto db = std::make_shared<cvkit::MinimalDataAccess>();
//   cvkit::ScopedComponent<cvkit::DataAccess> useDb(db);
//   ... the library deletes a session ...
//   EXPECT_EQ(db->Statements().back().sql, "DELETE FROM UserSession WHERE SessionId = ?");
//
// Safe to share between threads: every member locks.

#include <mutex>
#include <string>
#include <vector>

#include "cvkit/external/data_access.h"

namespace cvkit {

class MinimalDataAccess : public DataAccess {
 public:
  // One call that reached the database, in call order.
  struct Statement {
    std::string operation;        // "LookupValue", "Execute", "QueryRows" or "QueryRow"
    std::string sql;              // the statement; for LookupValue: table | select | criteria
    std::vector<Variant> values;  // the values of Execute
  };

  bool IsAccess() override;
  bool IsSQLServer() override;
  Variant LookupValue(const std::string& table, const std::string& selectExpression,
                      const std::vector<std::string>& criteria) override;
  int32_t Execute(const std::string& sql, const VariantArray& values) override;
  std::string QuoteText(const std::string& text) override;
  // Throws Error 13 for an object or an array.
  std::string FormatLiteral(const Variant& value) override;
  std::shared_ptr<Collection> QueryRows(const std::string& sql) override;
  std::shared_ptr<Dictionary> QueryRow(const std::string& sql) override;

  // Every recorded call (a copy).
  std::vector<Statement> Statements() const;

 private:
  void Record(Statement statement);

  mutable std::mutex mutex_;
  std::vector<Statement> statements_;
};

}  // namespace cvkit
