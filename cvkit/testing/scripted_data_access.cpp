#include "cvkit/testing/scripted_data_access.h"

#include "cvkit/automation/collection.h"
#include "cvkit/automation/dictionary.h"

namespace cvkit {

std::shared_ptr<Dictionary> MakeRow(std::initializer_list<std::pair<std::string, Variant>> fields) {
  auto row = std::make_shared<Dictionary>();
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

Variant ScriptedDataAccess::LookupValue(const std::string& table,
                                        const std::string& selectExpression,
                                        const std::vector<std::string>& criteria) {
  Variant plain = MinimalDataAccess::LookupValue(table, selectExpression, criteria);
  ThrowIfFailing();
  LookupAnswer answer;
  {
    std::lock_guard lock(answersMutex_);
    answer = lookup_;
  }
  return answer ? answer(table, selectExpression, criteria) : plain;
}

int32_t ScriptedDataAccess::Execute(const std::string& sql, const VariantArray& values) {
  const int32_t plain = MinimalDataAccess::Execute(sql, values);
  ThrowIfFailing();
  ExecuteAnswer answer;
  {
    std::lock_guard lock(answersMutex_);
    answer = execute_;
  }
  return answer ? answer(sql, values) : plain;
}

std::shared_ptr<Collection> ScriptedDataAccess::QueryRows(const std::string& sql) {
  auto plain = MinimalDataAccess::QueryRows(sql);
  ThrowIfFailing();
  RowsAnswer answer;
  {
    std::lock_guard lock(answersMutex_);
    answer = rows_;
  }
  return answer ? answer(sql) : plain;
}

std::shared_ptr<Dictionary> ScriptedDataAccess::QueryRow(const std::string& sql) {
  auto plain = MinimalDataAccess::QueryRow(sql);
  ThrowIfFailing();
  RowAnswer answer;
  {
    std::lock_guard lock(answersMutex_);
    answer = row_;
  }
  return answer ? answer(sql) : plain;
}

}  // namespace cvkit
