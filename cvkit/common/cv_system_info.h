#pragma once
// The library's window on the installation: configuration questions (module options,
// activated and required fields, default values, module names). Reached as
// `Singletons::CorvaneCore()->SystemInfo()`, one per thread; hosts cannot create it by name.
//
//   auto info = Singletons::CorvaneCore()->SystemInfo();
//   info->FieldIsRequired("Incident", "Incident", "ReportDate");

#include <memory>
#include <string>

#include "cvkit/automation/object.h"

namespace cvkit {

class DataAccess;

class cvSystemInfo : public virtual Object {
 public:
  // Creates the instance's own data access object. A failure there is logged and the
  // instance is still created (without one).
  cvSystemInfo();
  ~cvSystemInfo() override;

  // Whether option `sOptionReq` of module `sModKey` is on. Configuration errors pass up
  // unchanged, as for every configuration member below.
  bool ModuleOptionOn(const std::string& sModKey, const std::string& sOptionReq);
  // Whether field `sField` of table `sTable` is switched on for module `sModKey`.
  bool FieldIsActivated(const std::string& sModKey, const std::string& sTable,
                        const std::string& sField);
  // Whether field `sField` of table `sTable` must be filled in module `sModKey`
  // (optionally within sub-module `sSubMod`).
  bool FieldIsRequired(const std::string& sModKey, const std::string& sTable,
                       const std::string& sField, const std::string& sSubMod = "");
  // The configured default value of `sAttr` in module `sModKey`. The alternate SSN label of
  // the person index reads "SIN" under the Canadian format when nothing but "SSN" (in any
  // case) or nothing at all is configured.
  std::string GetDefaultValue(const std::string& sModKey, const std::string& sAttr);
  // The configured display name of module `sModKey`.
  std::string GetModuleName(const std::string& sModKey);
  // Whether module `sModKey` is active.
  bool ModuleIsActive(const std::string& sModKey);

  // For the library's own use.
  // The instance's data access object, or nullptr when creating it failed.
  std::shared_ptr<DataAccess> DataAccessObject() const { return dataAccess_; }

 private:
  std::shared_ptr<DataAccess> dataAccess_;
};

}  // namespace cvkit
