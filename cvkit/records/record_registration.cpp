// The record classes hosts create by name, in one place so that the class registry lists
// them in this order.
#include "cvkit/records/cv_agency_records.h"
#include "cvkit/records/cv_configuration_records.h"
#include "cvkit/records/cv_custom_records.h"
#include "cvkit/records/cv_user_records.h"

namespace cvkit {

CVKIT_REGISTER_CLASS(cvUserGroup, "CVKit.cvUserGroup", "cvTableObject");
CVKIT_REGISTER_CLASS(cvDefaultValues, "CVKit.cvDefaultValues", "cvTableObject");
CVKIT_REGISTER_CLASS(cvAgency, "CVKit.cvAgency", "cvTableObject");
CVKIT_REGISTER_CLASS(cvAgencyContact, "CVKit.cvAgencyContact", "cvTableObject");
CVKIT_REGISTER_CLASS(cvCustomValue, "CVKit.cvCustomValue", "cvTableObject");
CVKIT_REGISTER_CLASS(cvCustomField, "CVKit.cvCustomField", "cvTableObject");
CVKIT_REGISTER_CLASS(cvModuleReqField, "CVKit.cvModuleReqField", "cvTableObject");
CVKIT_REGISTER_CLASS(cvModuleActiveField, "CVKit.cvModuleActiveField", "cvTableObject");
CVKIT_REGISTER_CLASS(cvUserDefaults, "CVKit.cvUserDefaults", "cvTableObject");
CVKIT_REGISTER_CLASS(cvUserTask, "CVKit.cvUserTask", "cvTableObject");

}  // namespace cvkit
