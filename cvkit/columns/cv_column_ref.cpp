/*
 * Registers cvColumnRef under CVKit.cvColumnRef; all its members are inline in its header.
 */
#include "cvkit/columns/cv_column_ref.h"

#include "cvkit/columns/cv_column.h"

namespace cvkit {

CVKIT_REGISTER_CLASS(cvColumnRef, "CVKit.cvColumnRef");

}  // namespace cvkit
