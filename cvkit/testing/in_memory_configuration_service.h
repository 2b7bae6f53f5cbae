#pragma once
// A configuration service held in memory, for tests: settings are set by the test, every
// call is counted, and a call can be made to fail.
//
//   auto config = std::make_shared<cvkit::InMemoryConfigurationService>();
//   config->SetFieldRequired("Agency", "Agency", "AgencyName", true);
//   config->SetDefaultValue("_Global", "Maximum Comment Length", "500");
//   cvkit::ScopedComponent<cvkit::ConfigurationService> useConfig(config);
//   cvkit::ResetThreadState();
//   ... config->CallCount("FieldIsRequired") ...
//
// Unless set otherwise: every field is activated, no field is required, every option is
// off, every module is active, default values and module names are "". Module keys,
// attributes, options, tables, fields and sub-modules compare without regard to case (ASCII).
// A required setting applies to the sub-module it was set for ("" for none).
//
// Safe to share between threads: every member locks.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "cvkit/automation/error.h"
#include "cvkit/external/configuration_service.h"

namespace cvkit {

class InMemoryConfigurationService : public ConfigurationService {
 public:
  // --- the service ------------------------------------------------------------------------
  // Each counts its call under its own name, then throws the error set by FailWith for it
  // (or for every operation), if any.
  void ReloadConfiguration() override;
  void RefreshCache() override;
  // DateText(date).
  std::string FormatDate(Date date) override;
  std::string GetDefaultValue(const std::string& moduleKey, const std::string& attribute) override;
  bool ModuleOptionOn(const std::string& moduleKey, const std::string& option) override;
  bool ModuleIsActive(const std::string& moduleKey) override;
  std::string GetModuleName(const std::string& moduleKey) override;
  bool FieldIsActivated(const std::string& moduleKey, const std::string& table,
                        const std::string& field) override;
  bool FieldIsRequired(const std::string& moduleKey, const std::string& table,
                       const std::string& field, const std::string& subModule) override;

  // --- settings ---------------------------------------------------------------------------
  void SetDefaultValue(const std::string& moduleKey, const std::string& attribute,
                       const std::string& value);
  void SetModuleOption(const std::string& moduleKey, const std::string& option, bool on);
  void SetModuleActive(const std::string& moduleKey, bool active);
  void SetModuleName(const std::string& moduleKey, const std::string& name);
  void SetFieldActivated(const std::string& moduleKey, const std::string& table,
                         const std::string& field, bool activated);
  void SetFieldRequired(const std::string& moduleKey, const std::string& table,
                        const std::string& field, bool required, const std::string& subModule = "");

  // --- inspection and faults ---------------------------------------------------------------
  // How often `operation` ("FieldIsRequired", "FormatDate", ...) was called.
  int CallCount(const std::string& operation) const;
  // Calls of every operation together.
  int TotalCalls() const;
  // Makes `operation` ("" for every operation) throw `error` from now on.
  void FailWith(const Error& error, const std::string& operation = "");
  // Makes every operation succeed again.
  void StopFailing();

  // The date text this double stores in record XML and rows, as the server component
  // writes it: "yyyy-mm-ddThh:nn:ss.fff", for example "2024-05-01T10:20:30.125". It
  // converts back to the same date with CDate and sorts as the dates do.
  static std::string DateText(Date date);

 private:
  // Counts the call and throws the configured failure, if any. Takes the lock itself.
  void Enter(const std::string& operation);

  mutable std::mutex mutex_;
  std::map<std::string, std::string> defaultValues_;
  std::map<std::string, bool> moduleOptions_;
  std::map<std::string, bool> activeModules_;
  std::map<std::string, std::string> moduleNames_;
  std::map<std::string, bool> activatedFields_;
  std::map<std::string, bool> requiredFields_;
  std::map<std::string, int> calls_;
  std::map<std::string, Error> failures_;
};

}  // namespace cvkit
