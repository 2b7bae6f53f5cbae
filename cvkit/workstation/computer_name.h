#pragma once
// The name of this computer: the system's host name as it stands, or "" when the system
// will not tell it. Every place that names the workstation (network paths, workstation
// information) asks here.

#include <string>

namespace cvkit {

std::string SystemComputerName();

}  // namespace cvkit
