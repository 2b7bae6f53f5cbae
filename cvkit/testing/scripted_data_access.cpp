/*
 * Extends MinimalDataAccess so each operation first records the call through the base, then
 * answers through a scripted function when one is set. One mutex guards the four answers and the
 * failure.
 */
#include "cvkit/testing/scripted_data_access.h"

#include "cvkit/automation/collection.h"
#include "cvkit/automation/dictionary.h"

namespace cvkit {

std::shared_ptr<Dictionary> MakeRow(std::initializer_list<std::pair<std::string, Variant>> fields) {
  auto row = std::make_shared<Dictionary>();
  // Set before adding fields, so every later lookup by column name ignores case.
  row->SetCompareMode(vbTextCompare);
  for (const auto& [name, value] : fields) row->Add(Variant(name), value);
  return row;
}

void ScriptedDataAccess::AnswerQueryRow(RowAnswer answer) {
  std::lock_guard lock(answersMutex_);
  row_ = std::move(answer);
}

void ScriptedDataAccess::AnswerQueryRows(RowsAnswer answer) {
  std::lock_guard lock(answersMutex_);
  rows_ = std::move(answer);
}

void ScriptedDataAccess::AnswerLookup(LookupAnswer answer) {
  std::lock_guard lock(answersMutex_);
  lookup_ = std::move(answer);
}

void ScriptedDataAccess::AnswerExecute(ExecuteAnswer answer) {
  std::lock_guard lock(answersMutex_);
  execute_ = std::move(answer);
}

void ScriptedDataAccess::FailWith(std::optional<Error> error) {
  std::lock_guard lock(answersMutex_);
  failure_ = std::move(error);
}

void ScriptedDataAccess::ThrowIfFailing() const {
  std::lock_guard lock(answersMutex_);
  if (failure_) throw *failure_;
}

template <class Answer, class Plain, class... Arguments>
auto ScriptedDataAccess::Answered(const Answer& answer, Plain plain,
                                  const Arguments&... arguments) const {
  // The base call in the argument list has already recorded the statement by now, so a failing
  // call still appears in Statements.
  ThrowIfFailing();
  Answer copy;
  {
    // Called outside the lock: an answer may call back into this double.
    std::lock_guard lock(answersMutex_);
    // The function is copied so that a concurrent Answer call can replace the member while the
    // copy runs.
    copy = answer;
  }
  // An unset std::function tests false, so the base answer is returned, e.g. nullptr for QueryRow.
  return copy ? copy(arguments...) : plain;
}

Variant ScriptedDataAccess::LookupValue(const std::string& table,
                                        const std::string& selectExpression,
                                        const std::vector<std::string>& criteria) {
  return Answered(lookup_, MinimalDataAccess::LookupValue(table, selectExpression, criteria), table,
                  selectExpression, criteria);
}

int32_t ScriptedDataAccess::Execute(const std::string& sql, const VariantArray& values) {
  return Answered(execute_, MinimalDataAccess::Execute(sql, values), sql, values);
}

std::shared_ptr<Collection> ScriptedDataAccess::QueryRows(const std::string& sql) {
  return Answered(rows_, MinimalDataAccess::QueryRows(sql), sql);
}

std::shared_ptr<Dictionary> ScriptedDataAccess::QueryRow(const std::string& sql) {
  return Answered(row_, MinimalDataAccess::QueryRow(sql), sql);
}

std::vector<MinimalDataAccess::Statement> ScriptedDataAccess::StatementsOf(
    const std::string& operation) const {
  std::vector<Statement> found;
  // Filters a locked copy; the operation name must match exactly, case included.
  for (const Statement& statement : Statements())
    if (statement.operation == operation) found.push_back(statement);
  return found;
}

}  // namespace cvkit
