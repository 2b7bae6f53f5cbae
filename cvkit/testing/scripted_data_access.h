#pragma once
// A data access whose answers the test scripts, recording every call as MinimalDataAccess
// does (and quoting as it does). Each operation answers through the function set for it,
// or as MinimalDataAccess answers when none is set; a set failure is thrown by every
// operation that reaches the database.
//
//   auto db = std::make_shared<cvkit::ScriptedDataAccess>();
//   db->AnswerQueryRow([](const std::string& sql) { return cvkit::MakeRow({{"SessionCount",
//                                                       cvkit::Variant(0)}}); });
//   db->AnswerLookup([](const std::string&, const std::string&,
//                       const std::vector<std::string>&) { return cvkit::Variant(1); });
//   cvkit::ScopedComponent<cvkit::DataAccess> useDb(db);
//
// Safe to share between threads when the functions set are.

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cvkit/automation/error.h"
#include "cvkit/testing/minimal_data_access.h"

namespace cvkit {

// A row as the server component gives it: column names compared without regard to case.
std::shared_ptr<Dictionary> MakeRow(std::initializer_list<std::pair<std::string, Variant>> fields);

class ScriptedDataAccess : public MinimalDataAccess {
 public:
  using RowAnswer = std::function<std::shared_ptr<Dictionary>(const std::string& sql)>;
  using RowsAnswer = std::function<std::shared_ptr<Collection>(const std::string& sql)>;
  using LookupAnswer = std::function<Variant(const std::string& table, const std::string& select,
                                             const std::vector<std::string>& criteria)>;
  using ExecuteAnswer = std::function<int32_t(const std::string& sql, const VariantArray& values)>;

  void AnswerQueryRow(RowAnswer answer);
  void AnswerQueryRows(RowsAnswer answer);
  void AnswerLookup(LookupAnswer answer);
  void AnswerExecute(ExecuteAnswer answer);
  // Makes every database operation throw `error` after recording the call (nullopt: answer
  // again).
  void FailWith(std::optional<Error> error);

  Variant LookupValue(const std::string& table, const std::string& selectExpression,
                      const std::vector<std::string>& criteria) override;
  int32_t Execute(const std::string& sql, const VariantArray& values) override;
  std::shared_ptr<Collection> QueryRows(const std::string& sql) override;
  std::shared_ptr<Dictionary> QueryRow(const std::string& sql) override;

  // The recorded calls of `operation` ("Execute", "QueryRow", ...), in call order.
  std::vector<Statement> StatementsOf(const std::string& operation) const;

 private:
  void ThrowIfFailing() const;
  // Throws the set failure, else calls `answer` with `arguments` when one is set, else
  // gives `plain` (what MinimalDataAccess answered while recording the call).
  template <class Answer, class Plain, class... Arguments>
  auto Answered(const Answer& answer, Plain plain, const Arguments&... arguments) const;

  mutable std::mutex answersMutex_;
  RowAnswer row_;
  RowsAnswer rows_;
  LookupAnswer lookup_;
  ExecuteAnswer execute_;
  std::optional<Error> failure_;
};

}  // namespace cvkit
