#pragma once
// The product's system configuration: module options, activated and required fields,
// default values, module names, and the one text form of dates stored in record XML and in
// rows. Settings are (module key, attribute) pairs; "_Global" is the system-wide module.
//
//   auto& config = cvkit::ThreadConfigurationService();          // the thread's instance
//   config.FieldIsRequired("Agency", "Agency", "AgencyName", "");
//   config.GetDefaultValue("_Global", "Maximum Comment Length");
//   std::string stamp = config.FormatDate(clock->Now());
//
// Threads: the library asks for one per thread, but an implementation may hand the same
// shared object to every thread (the server component does); such an implementation must
// be safe to call from several threads at once. There is no shipped default. Errors of the
// service pass up unchanged.

#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class ConfigurationService : public virtual Object {
 public:
  // Reads the configuration again from its store.
  virtual void ReloadConfiguration() = 0;
  // Drops whatever the service has cached, so the next answers are fresh.
  virtual void RefreshCache() = 0;

  // The text that stands for `date` in record XML and in database rows. It keeps the
  // milliseconds, converts back to the same date with CDate, and sorts as the dates do.
  virtual std::string FormatDate(Date date) = 0;

  // The configured default value of attribute `attribute` of module `moduleKey`; "" when
  // none is configured.
  virtual std::string GetDefaultValue(const std::string& moduleKey,
                                      const std::string& attribute) = 0;
  // True when option `option` of module `moduleKey` is switched on.
  virtual bool ModuleOptionOn(const std::string& moduleKey, const std::string& option) = 0;
  // True when module `moduleKey` is active in this installation.
  virtual bool ModuleIsActive(const std::string& moduleKey) = 0;
  // The display name of module `moduleKey`.
  virtual std::string GetModuleName(const std::string& moduleKey) = 0;
  // True when field `field` of table `table` is in use in module `moduleKey`.
  virtual bool FieldIsActivated(const std::string& moduleKey, const std::string& table,
                                const std::string& field) = 0;
  // True when field `field` of table `table` must have a value in module `moduleKey`, or in
  // its sub-module `subModule` ("" for none).
  virtual bool FieldIsRequired(const std::string& moduleKey, const std::string& table,
                               const std::string& field, const std::string& subModule) = 0;
};

}  // namespace cvkit
