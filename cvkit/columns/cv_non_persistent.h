#pragma once
// A column that holds a value for the user interface and never takes part in persistence:
// it accepts any value unchanged (blank text becomes Null), never validates, and reports
// itself as activated, clean, optional and outside any key or module.
//
//   auto shown = std::make_shared<cvNonPersistent>();
//   shown->Initialize("FullName");
//   shown->SetValue(Variant("Ada Byron"));   // stored as given; listener told as usual
//   shown->IsDirty();                        // false, always
//
// Errors from the listener reach the caller with the source "cvNonPersistent".

#include "cvkit/columns/typed_column.h"

namespace cvkit {

class cvNonPersistent : public TypedColumn {
 public:
  // Always true.
  bool IsActivated() override { return true; }
  // Always false; SetIsDirty still reaches the base column.
  bool IsDirty() const override { return false; }
  // Always false.
  bool IsPrimaryKey() const override { return false; }
  // Always false; SetIsRequired is ignored.
  bool IsRequired() override { return false; }
  void SetIsRequired(bool) override {}
  // Always ""; SetModuleKey and SetTableName are ignored.
  std::string ModuleKey() const override { return ""; }
  void SetModuleKey(const std::string&) override {}
  void SetTableName(const std::string&) override {}
  // Every value is valid.
  bool IsValid(const Variant&) override { return true; }

 protected:
  int32_t InvalidValueCode() const override { return 0; }
  bool CheckValue(const Variant&) override { return true; }
};

}  // namespace cvkit
