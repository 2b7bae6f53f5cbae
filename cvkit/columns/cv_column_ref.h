#pragma once
// A held column, used to alias one column to another. Made by Singletons::Ref.

#include <memory>

#include "cvkit/automation/object.h"

namespace cvkit {

class cvColumn;

class cvColumnRef : public virtual Object {
 public:
  // The referenced column (kept alive by this reference).
  std::shared_ptr<cvColumn> Column() const { return column_; }

  // For the library's own use.
  void SetColumn(std::shared_ptr<cvColumn> col) { column_ = std::move(col); }

 private:
  std::shared_ptr<cvColumn> column_;
};

}  // namespace cvkit
