#pragma once
// The observer of a column's value. Both members do nothing here, so this class is also the
// do-nothing listener; a real listener derives from it and overrides what it needs.
//
//   class RecordListener : public cvColumnChangeListener {
//     void ColumnChanged(const std::shared_ptr<cvColumn>& col, const Variant& oldValue,
//                        const Variant& newValue) override { ... }
//   };
//   column->SetChangeListener(listener);   // held weakly: keep `listener` alive yourself
//
// `col` is the base column that holds the state; its members report the typed column's
// state. Calls are synchronous, in the middle of the assignment; an error thrown here
// reaches the code that assigned.

#include <memory>

#include "cvkit/automation/variant.h"

namespace cvkit {

class cvColumn;

class cvColumnChangeListener : public virtual Object {
 public:
  // Before a typed column stores `newValue` (normalised, not yet converted). Throwing
  // aborts the assignment.
  virtual void ColumnChanging(const std::shared_ptr<cvColumn>& col, const Variant& newValue);
  // After the value was stored.
  virtual void ColumnChanged(const std::shared_ptr<cvColumn>& col, const Variant& oldValue,
                             const Variant& newValue);
};

// A listener that records the last change and counts them (ColumnChanging is ignored).
class TestColumnChangeListener : public cvColumnChangeListener {
 public:
  void ColumnChanged(const std::shared_ptr<cvColumn>& col, const Variant& oldValue,
                     const Variant& newValue) override;

  const Variant& OldValue() const { return oldValue_; }
  const Variant& NewValue() const { return newValue_; }
  int32_t TotalChanges() const { return totalChanges_; }

 private:
  Variant oldValue_;
  Variant newValue_;
  int32_t totalChanges_ = 0;
};

}  // namespace cvkit
