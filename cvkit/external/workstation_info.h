#pragma once
// The product's workstation component: facts about this computer. Login names the device of
// a session after it when the host gives no device name.
//
//   auto workstation = cvkit::CreateComponent<cvkit::WorkstationInfo>();
//   workstation->ComputerName();   // "PC-FRONTDESK"
//
// The shipped default is HostWorkstationInfo (the system's host name).

#include <string>

#include "cvkit/automation/object.h"

namespace cvkit {

class WorkstationInfo : public virtual Object {
 public:
  // The name of this computer; "" when the system will not tell it.
  virtual std::string ComputerName() = 0;
};

// The shipped workstation component: the computer name is the system's host name
// (SystemComputerName).
class HostWorkstationInfo : public WorkstationInfo {
 public:
  std::string ComputerName() override;
};

}  // namespace cvkit
