/*
 * Answers the computer name with the system's host name through SystemComputerName.
 */
#include "cvkit/external/workstation_info.h"

#include "cvkit/workstation/computer_name.h"

namespace cvkit {

std::string HostWorkstationInfo::ComputerName() { return SystemComputerName(); }

}  // namespace cvkit
