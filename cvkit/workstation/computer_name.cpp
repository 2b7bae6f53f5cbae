#include "cvkit/workstation/computer_name.h"

#include <unistd.h>

#include <climits>
#include <cstring>

namespace cvkit {

std::string SystemComputerName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name) != 0) return "";
  name[HOST_NAME_MAX] = '\0';  // a truncated name need not be terminated
  return std::string(name, strnlen(name, HOST_NAME_MAX));
}

}  // namespace cvkit
