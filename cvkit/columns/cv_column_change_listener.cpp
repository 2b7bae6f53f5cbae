/*
 * Gives both listener callbacks empty bodies, so a derived listener overrides only what it needs.
 * The test listener keeps the last old and new values and counts its ColumnChanged calls;
 * ColumnChanging calls are not counted.
 */
#include "cvkit/columns/cv_column_change_listener.h"

namespace cvkit {

void cvColumnChangeListener::ColumnChanging(const std::shared_ptr<cvColumn>&, const Variant&) {}

void cvColumnChangeListener::ColumnChanged(const std::shared_ptr<cvColumn>&, const Variant&,
                                           const Variant&) {}

void TestColumnChangeListener::ColumnChanged(const std::shared_ptr<cvColumn>&,
                                             const Variant& oldValue, const Variant& newValue) {
  oldValue_ = oldValue;
  newValue_ = newValue;
  ++totalChanges_;
}

CVKIT_REGISTER_CLASS(cvColumnChangeListener, "CVKit.cvColumnChangeListener",
                     "cvColumnChangeListener");
CVKIT_REGISTER_CLASS(TestColumnChangeListener, "CVKit.TestColumnChangeListener",
                     "cvColumnChangeListener");

}  // namespace cvkit
