/*
 * Answers configuration questions from one snapshot of five tables, read through the calling
 * thread's connection and shared by every caller through a shared_ptr to a const Snapshot. Current
 * hands out the kept snapshot, or reads one without holding the lock. RefreshCache drops the
 * snapshot and ReloadConfiguration replaces it; both bump a generation counter under the mutex, so
 * a read that overlaps them goes back to its own caller but is not kept. Every lookup builds a
 * lower-cased key from its name parts and searches one map of the snapshot, so a snapshot already
 * handed out stays usable after a refresh.
 */
#include "server/configuration_component.h"

#include <initializer_list>
#include <map>
#include <utility>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/text_functions.h"
#include "server/connection.h"
#include "server/sql_dialect.h"

namespace cvkit::server {
namespace {

// Text of a value that may be Null ("" then).
std::string TextOrEmpty(const Variant& value) {
  // Null reads as "". This lets Read treat a Null AttributeValue like an empty one, and lets a
  // Null SubModule match an empty sub-module argument.
  return value.IsNull() ? std::string() : CStr(value);
}

// The lookup key of names that compare without regard to case.
std::string Key(std::initializer_list<std::string_view> parts) {
  // Each part is lower-cased and ended with the control character '\x1f', so ("ab","c") and
  // ("a","bc") give different keys, while Key({"_GLOBAL","City"}) equals Key({"_Global","city"}).
  std::string key;
  for (std::string_view part : parts) {
    key += LCase(part);
    key += '\x1f';
  }
  return key;
}

}  // namespace

struct ConfigurationComponent::Snapshot {
  std::map<std::string, std::string> defaultValues;
  std::map<std::string, bool> options;
  std::map<std::string, std::pair<std::string, bool>> modules;  // name, active
  std::map<std::string, bool> activatedFields;
  std::map<std::string, bool> requiredFields;
};

ConfigurationComponent::ConfigurationComponent(std::string location)
    : location_(std::move(location)) {}

ConfigurationComponent::~ConfigurationComponent() = default;

std::shared_ptr<const ConfigurationComponent::Snapshot> ConfigurationComponent::Read() const {
  auto db = ThreadConnection(location_);
  auto snapshot = std::make_shared<Snapshot>();

  // Ordered by SeqNo so that the first row of an attribute named twice is the one kept.
  QueryResult rows = db->Query(
      "SELECT ModuleKey, ModuleAttribute, AttributeValue, ValueNo FROM DefaultValues "
      "WHERE ActiveFlag <> 0 ORDER BY ModuleKey, SeqNo");
  for (size_t i = 0; i < rows.RowCount(); ++i) {
    std::string value = TextOrEmpty(rows.Value(i, "AttributeValue"));
    // Empty or Null text falls back to ValueNo, which is how a code-table setting such as State
    // answers with its value number; when both are empty the stored value is "".
    if (value.empty()) value = TextOrEmpty(rows.Value(i, "ValueNo"));
    snapshot->defaultValues.emplace(
        Key({CStr(rows.Value(i, "ModuleKey")), CStr(rows.Value(i, "ModuleAttribute"))}), value);
  }

  // This query has no ORDER BY, so when two rows give the same key after lower-casing, the one
  // kept depends on the order the database returns them in.
  rows = db->Query("SELECT ModuleKey, OptionName, OptionOn FROM ModuleOptions");
  for (size_t i = 0; i < rows.RowCount(); ++i) {
    snapshot->options.emplace(
        Key({CStr(rows.Value(i, "ModuleKey")), CStr(rows.Value(i, "OptionName"))}),
        CBool(rows.Value(i, "OptionOn")));
  }

  rows = db->Query("SELECT ModuleKey, ModuleName, ActiveFlag FROM ModuleList");
  for (size_t i = 0; i < rows.RowCount(); ++i) {
    snapshot->modules.emplace(
        Key({CStr(rows.Value(i, "ModuleKey"))}),
        std::make_pair(CStr(rows.Value(i, "ModuleName")), CLng(rows.Value(i, "ActiveFlag")) != 0));
  }

  rows = db->Query("SELECT ModuleKey, TableName, ActiveName, ActiveFlag FROM ModuleActiveFields");
  for (size_t i = 0; i < rows.RowCount(); ++i) {
    // Rows with ActiveFlag 0 are stored as false, so FieldIsActivated can tell a switched-off
    // field from one that has no row.
    snapshot->activatedFields.emplace(
        Key({CStr(rows.Value(i, "ModuleKey")), CStr(rows.Value(i, "TableName")),
             CStr(rows.Value(i, "ActiveName"))}),
        CLng(rows.Value(i, "ActiveFlag")) != 0);
  }

  rows = db->Query(
      "SELECT ModuleKey, SubModule, TableName, ReqFieldName FROM ModuleReqFields "
      "WHERE ActiveFlag <> 0");
  for (size_t i = 0; i < rows.RowCount(); ++i) {
    // Only active rows are loaded, each as true. The key puts SubModule second, in the order
    // FieldIsRequired builds it.
    snapshot->requiredFields.emplace(
        Key({CStr(rows.Value(i, "ModuleKey")), TextOrEmpty(rows.Value(i, "SubModule")),
             CStr(rows.Value(i, "TableName")), CStr(rows.Value(i, "ReqFieldName"))}),
        true);
  }
  return snapshot;
}

std::shared_ptr<const ConfigurationComponent::Snapshot> ConfigurationComponent::Current() {
  uint64_t generation;
  {
    std::lock_guard lock(mutex_);
    if (snapshot_) return snapshot_;
    // The generation is noted so the read below can tell whether a refresh or reload came in while
    // it ran.
    generation = generation_;
  }
  // Read without holding the lock: a slow database must not stall the other threads'
  // answers, and two first questions at once merely read twice.
  auto fresh = Read();
  std::lock_guard lock(mutex_);
  // The read is kept only when no refresh or reload ran meanwhile and no other thread stored one
  // first; either way the caller gets this read.
  if (generation_ == generation && !snapshot_) snapshot_ = fresh;
  return fresh;
}

void ConfigurationComponent::ReloadConfiguration() {
  auto fresh = Read();
  std::lock_guard lock(mutex_);
  // The bump stops a Current read that began before this reload from replacing the fresh snapshot
  // afterwards.
  ++generation_;
  snapshot_ = std::move(fresh);
}

void ConfigurationComponent::RefreshCache() {
  std::lock_guard lock(mutex_);
  ++generation_;
  snapshot_.reset();
}

std::string ConfigurationComponent::FormatDate(Date date) { return IsoDateText(date); }

std::string ConfigurationComponent::GetDefaultValue(const std::string& moduleKey,
                                                    const std::string& attribute) {
  auto snapshot = Current();
  auto found = snapshot->defaultValues.find(Key({moduleKey, attribute}));
  return found == snapshot->defaultValues.end() ? std::string() : found->second;
}

bool ConfigurationComponent::HasDefaultValue(const std::string& moduleKey,
                                             const std::string& attribute) {
  auto snapshot = Current();
  // True even when the active row's value is "", which GetDefaultValue alone cannot show.
  return snapshot->defaultValues.count(Key({moduleKey, attribute})) > 0;
}

bool ConfigurationComponent::HasModule(const std::string& moduleKey) {
  auto snapshot = Current();
  return snapshot->modules.count(Key({moduleKey})) > 0;
}

bool ConfigurationComponent::ModuleOptionOn(const std::string& moduleKey,
                                            const std::string& option) {
  auto snapshot = Current();
  auto found = snapshot->options.find(Key({moduleKey, option}));
  return found != snapshot->options.end() && found->second;
}

bool ConfigurationComponent::ModuleIsActive(const std::string& moduleKey) {
  auto snapshot = Current();
  auto found = snapshot->modules.find(Key({moduleKey}));
  return found != snapshot->modules.end() && found->second.second;
}

std::string ConfigurationComponent::GetModuleName(const std::string& moduleKey) {
  auto snapshot = Current();
  auto found = snapshot->modules.find(Key({moduleKey}));
  return found == snapshot->modules.end() ? std::string() : found->second.first;
}

bool ConfigurationComponent::FieldIsActivated(const std::string& moduleKey,
                                              const std::string& table, const std::string& field) {
  auto snapshot = Current();
  auto found = snapshot->activatedFields.find(Key({moduleKey, table, field}));
  // A missing row counts as activated; only a row stored as false gives false.
  return found == snapshot->activatedFields.end() || found->second;
}

bool ConfigurationComponent::FieldIsRequired(const std::string& moduleKey, const std::string& table,
                                             const std::string& field,
                                             const std::string& subModule) {
  auto snapshot = Current();
  // With subModule "Arrest", a row stored without a sub-module gives a different key and does not
  // match.
  return snapshot->requiredFields.contains(Key({moduleKey, subModule, table, field}));
}

std::string ConfigurationComponent::IsoDateText(Date date) { return FormatIsoTimestamp(date); }

}  // namespace cvkit::server
