#pragma once
// The server component's system configuration: default values, module options, module
// names and activity, and the activated and required fields, read from the tables
// DefaultValues, ModuleOptions, ModuleList, ModuleActiveFields and ModuleReqFields; and the
// one text form of dates in record XML and rows.
//
//   auto config = std::make_shared<cvkit::server::ConfigurationComponent>(location);
//   config->GetDefaultValue("_Global", "Max Failed Logins Before Lockout");   // "3"
//   config->FieldIsRequired("Incident", "IncdSuspect", "DateOfBirth", "Arrest");
//   config->FormatDate(cvkit::Date(45293.5));                 // "2024-01-02T12:00:00.000"
//
// The answers come from a snapshot of those tables, read on the first question and kept
// until RefreshCache or ReloadConfiguration, so a change made in the tables shows after a
// refresh. Module keys, attributes, options, table, field and sub-module names compare
// without regard to case.
//
// Threads: one instance serves every thread of the process (the install call hands the same
// object to each); every member may be called from several threads at once. The snapshot is
// read through the calling thread's connection.

#include <memory>
#include <mutex>
#include <string>

#include "cvkit/external/configuration_service.h"

namespace cvkit::server {

class ConfigurationComponent : public ConfigurationService {
 public:
  // A component reading the database at `location` (see server/connection.h). Nothing is
  // read before the first question.
  explicit ConfigurationComponent(std::string location);
  ~ConfigurationComponent() override;

  // Reads the configuration tables again now. Throws the database's error, and then keeps
  // the snapshot it had.
  void ReloadConfiguration() override;
  // Drops the snapshot; the next question reads the tables again.
  void RefreshCache() override;

  // IsoDateText(date).
  std::string FormatDate(Date date) override;

  // The AttributeValue of the active DefaultValues row of (moduleKey, attribute); its
  // ValueNo as text when the row has a code but no text; "" when there is no active row.
  // When several rows name the attribute, the one with the lowest SeqNo counts.
  std::string GetDefaultValue(const std::string& moduleKey, const std::string& attribute) override;
  // OptionOn of the ModuleOptions row (moduleKey, option); false without a row.
  bool ModuleOptionOn(const std::string& moduleKey, const std::string& option) override;
  // True when module `moduleKey` is in ModuleList with a non-zero ActiveFlag.
  bool ModuleIsActive(const std::string& moduleKey) override;
  // The ModuleName of `moduleKey`; "" for a module that is not in ModuleList.
  std::string GetModuleName(const std::string& moduleKey) override;
  // --- for the cvkit command, which tells "not set" from "set to nothing" -----------------
  // True when (moduleKey, attribute) has an active DefaultValues row.
  bool HasDefaultValue(const std::string& moduleKey, const std::string& attribute);
  // True when `moduleKey` is in ModuleList.
  bool HasModule(const std::string& moduleKey);

  // False only when ModuleActiveFields switches the field off (a row with ActiveFlag 0): a
  // field without a row is in use.
  bool FieldIsActivated(const std::string& moduleKey, const std::string& table,
                        const std::string& field) override;
  // True when ModuleReqFields has an active row for the field in `subModule` ("" matches the
  // rows without a sub-module). A requirement of one sub-module does not apply to another.
  bool FieldIsRequired(const std::string& moduleKey, const std::string& table,
                       const std::string& field, const std::string& subModule) override;

  // The text of `date` in record XML and rows: ISO 8601 "yyyy-mm-ddThh:nn:ss.fff" in local
  // time, for example "2024-01-02T13:05:30.125". CDate reads it back to the same date to the
  // millisecond, and the texts sort as the dates do. Dates outside the automation range are
  // clamped to it.
  static std::string IsoDateText(Date date);

 private:
  struct Snapshot;

  // The snapshot to answer from, reading the tables when none is kept.
  std::shared_ptr<const Snapshot> Current();
  std::shared_ptr<const Snapshot> Read() const;

  const std::string location_;
  std::mutex mutex_;
  std::shared_ptr<const Snapshot> snapshot_;
  // Counts the refreshes, so that a snapshot read while a refresh happened is not kept.
  uint64_t generation_ = 0;
};

}  // namespace cvkit::server
