#include "cvkit/testing/stub_host_components.h"

namespace cvkit {

bool StubAccidentHistory::OldAccidentsExist() {
  ++calls_;
  if (failure_) throw *failure_;
  return exist_;
}

}  // namespace cvkit
