/*
 * Keeps default values, module options, module activity, module names and field activation and
 * requirement flags in maps whose keys are case-folded and joined by Key. Every query first calls
 * Enter, which counts the call by operation name and throws any error registered with FailWith;
 * only after that does the query look up its map. The setters skip Enter, so they are never
 * counted and never fail. One mutex guards the maps, the counts and the failures, and Enter
 * releases it before the query takes it again.
 */
#include "cvkit/testing/in_memory_configuration_service.h"

#include <cstdio>

#include "cvkit/automation/date_parts.h"

namespace cvkit {
namespace {

// Folds only ASCII A to Z and leaves other bytes as they are, so "Incident" and "INCIDENT" reach
// the same entry.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Keys joined with a separator no key holds, so ("a", "bc") and ("ab", "c") differ.
std::string Key(std::initializer_list<std::string> parts) {
  std::string key;
  for (const auto& part : parts) {
    if (!key.empty()) key += '\x1f';
    key += Lower(part);
  }
  return key;
}

// Returns a copy of the stored value, or `fallback` when the key is absent. Callers passing ""
// name the type as std::string, because a string literal would deduce a different type from the
// map's value.
template <class Value>
Value Find(const std::map<std::string, Value>& map, const std::string& key, Value fallback) {
  auto found = map.find(key);
  return found == map.end() ? fallback : found->second;
}

}  // namespace

// The count goes up before the failure check, so calls that throw are still counted. A failure
// registered for this operation wins over one registered under "", which applies to every other
// operation.
void InMemoryConfigurationService::Enter(const std::string& operation) {
  std::lock_guard lock(mutex_);
  ++calls_[operation];
  auto failure = failures_.find(operation);
  if (failure == failures_.end()) failure = failures_.find("");
  if (failure != failures_.end()) throw failure->second;
}

void InMemoryConfigurationService::ReloadConfiguration() { Enter("ReloadConfiguration"); }

void InMemoryConfigurationService::RefreshCache() { Enter("RefreshCache"); }

std::string InMemoryConfigurationService::FormatDate(Date date) {
  Enter("FormatDate");
  return DateText(date);
}

std::string InMemoryConfigurationService::GetDefaultValue(const std::string& moduleKey,
                                                          const std::string& attribute) {
  Enter("GetDefaultValue");
  std::lock_guard lock(mutex_);
  return Find<std::string>(defaultValues_, Key({moduleKey, attribute}), "");
}

bool InMemoryConfigurationService::ModuleOptionOn(const std::string& moduleKey,
                                                  const std::string& option) {
  Enter("ModuleOptionOn");
  std::lock_guard lock(mutex_);
  return Find(moduleOptions_, Key({moduleKey, option}), false);
}

// A module that was never set counts as active.
bool InMemoryConfigurationService::ModuleIsActive(const std::string& moduleKey) {
  Enter("ModuleIsActive");
  std::lock_guard lock(mutex_);
  return Find(activeModules_, Key({moduleKey}), true);
}

std::string InMemoryConfigurationService::GetModuleName(const std::string& moduleKey) {
  Enter("GetModuleName");
  std::lock_guard lock(mutex_);
  return Find<std::string>(moduleNames_, Key({moduleKey}), "");
}

bool InMemoryConfigurationService::FieldIsActivated(const std::string& moduleKey,
                                                    const std::string& table,
                                                    const std::string& field) {
  Enter("FieldIsActivated");
  std::lock_guard lock(mutex_);
  // A field that was never set counts as activated, while never-set options and required flags
  // count as off.
  return Find(activatedFields_, Key({moduleKey, table, field}), true);
}

bool InMemoryConfigurationService::FieldIsRequired(const std::string& moduleKey,
                                                   const std::string& table,
                                                   const std::string& field,
                                                   const std::string& subModule) {
  Enter("FieldIsRequired");
  std::lock_guard lock(mutex_);
  // The sub-module is part of the key, so a flag set for one sub-module does not answer for
  // another, and there is no fallback to an empty sub-module.
  return Find(requiredFields_, Key({moduleKey, table, field, subModule}), false);
}

void InMemoryConfigurationService::SetDefaultValue(const std::string& moduleKey,
                                                   const std::string& attribute,
                                                   const std::string& value) {
  std::lock_guard lock(mutex_);
  defaultValues_[Key({moduleKey, attribute})] = value;
}

void InMemoryConfigurationService::SetModuleOption(const std::string& moduleKey,
                                                   const std::string& option, bool on) {
  std::lock_guard lock(mutex_);
  moduleOptions_[Key({moduleKey, option})] = on;
}

void InMemoryConfigurationService::SetModuleActive(const std::string& moduleKey, bool active) {
  std::lock_guard lock(mutex_);
  activeModules_[Key({moduleKey})] = active;
}

void InMemoryConfigurationService::SetModuleName(const std::string& moduleKey,
                                                 const std::string& name) {
  std::lock_guard lock(mutex_);
  moduleNames_[Key({moduleKey})] = name;
}

void InMemoryConfigurationService::SetFieldActivated(const std::string& moduleKey,
                                                     const std::string& table,
                                                     const std::string& field, bool activated) {
  std::lock_guard lock(mutex_);
  activatedFields_[Key({moduleKey, table, field})] = activated;
}

void InMemoryConfigurationService::SetFieldRequired(const std::string& moduleKey,
                                                    const std::string& table,
                                                    const std::string& field, bool required,
                                                    const std::string& subModule) {
  std::lock_guard lock(mutex_);
  requiredFields_[Key({moduleKey, table, field, subModule})] = required;
}

// Operation names here are matched exactly, with case, because Enter records the raw name and not
// a Key.
int InMemoryConfigurationService::CallCount(const std::string& operation) const {
  std::lock_guard lock(mutex_);
  return Find(calls_, operation, 0);
}

int InMemoryConfigurationService::TotalCalls() const {
  std::lock_guard lock(mutex_);
  int total = 0;
  for (const auto& [operation, count] : calls_) total += count;
  return total;
}

// insert_or_assign replaces an error already registered for the same operation.
void InMemoryConfigurationService::FailWith(const Error& error, const std::string& operation) {
  std::lock_guard lock(mutex_);
  failures_.insert_or_assign(operation, error);
}

// Removes every registered failure. Call counts stay as they are.
void InMemoryConfigurationService::StopFailing() {
  std::lock_guard lock(mutex_);
  failures_.clear();
}

// Each part is zero-padded to a fixed width, giving year-month-day, then "T", time, and
// three-digit milliseconds, all taken from the date's serial value through SplitDate.
std::string InMemoryConfigurationService::DateText(Date date) {
  const DateParts p = SplitDate(date.serial);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.year, p.month, p.day,
                p.hour, p.minute, p.second, p.millisecond);
  return text;
}

}  // namespace cvkit
