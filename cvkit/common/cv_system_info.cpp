#include "cvkit/common/cv_system_info.h"

#include "cvkit/automation/text_functions.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/configuration_service.h"
#include "cvkit/external/data_access.h"

namespace cvkit {

cvSystemInfo::cvSystemInfo() {
  int step = 0;
  try {
    step = 1;
    dataAccess_ = CreateComponent<DataAccess>();
  } catch (...) {
    LogOnce({"cvSystemInfo", "Class_Initialize", step, LogStyle::kLineColon,
             "Error initializing cvSystemInfo instance: "},
            CurrentError());
  }
}

cvSystemInfo::~cvSystemInfo() = default;

bool cvSystemInfo::ModuleOptionOn(const std::string& sModKey, const std::string& sOptionReq) {
  return ThreadConfigurationService().ModuleOptionOn(sModKey, sOptionReq);
}

bool cvSystemInfo::FieldIsActivated(const std::string& sModKey, const std::string& sTable,
                                    const std::string& sField) {
  return ThreadConfigurationService().FieldIsActivated(sModKey, sTable, sField);
}

bool cvSystemInfo::FieldIsRequired(const std::string& sModKey, const std::string& sTable,
                                   const std::string& sField, const std::string& sSubMod) {
  return ThreadConfigurationService().FieldIsRequired(sModKey, sTable, sField, sSubMod);
}

std::string cvSystemInfo::GetDefaultValue(const std::string& sModKey, const std::string& sAttr) {
  std::string value = ThreadConfigurationService().GetDefaultValue(sModKey, sAttr);
  if (LCase(sModKey) == "miperson" && LCase(sAttr) == "alternate ssn label" &&
      cvCommon::Global()->UseCanadianFormat()) {
    const std::string folded = LCase(Trim(value));
    if (folded == "ssn" || folded.empty()) value = "SIN";
  }
  return value;
}

std::string cvSystemInfo::GetModuleName(const std::string& sModKey) {
  return ThreadConfigurationService().GetModuleName(sModKey);
}

bool cvSystemInfo::ModuleIsActive(const std::string& sModKey) {
  return ThreadConfigurationService().ModuleIsActive(sModKey);
}

}  // namespace cvkit
