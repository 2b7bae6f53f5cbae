/*
 * Lets hosts create cvNonPersistent as "CVKit.cvNonPersistent"; all of its behaviour is inline in
 * the class.
 */
#include "cvkit/columns/cv_non_persistent.h"

namespace cvkit {

CVKIT_REGISTER_CLASS(cvNonPersistent, "CVKit.cvNonPersistent", "cvColumn");

}  // namespace cvkit
