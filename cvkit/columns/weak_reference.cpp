/*
 * Holds one object weakly and allows it to be set only once. NewWeakReference creates and sets a
 * reference in one step, so a failed set throws before any reference is returned.
 */
#include "cvkit/columns/weak_reference.h"

#include "cvkit/automation/error.h"
#include "cvkit/core/error_convention.h"

namespace cvkit {

void WeakReference::Initialize(const ObjectPtr& obj) {
  if (!obj)
    throw Error(RuntimeErrorNumber(kInvalidProcedureCall), kLibrarySource,
                "WeakReference.Initialize: obj cannot be Nothing.");
  if (set_)
    throw Error(RuntimeErrorNumber(kInvalidProcedureCall), kLibrarySource,
                "WeakReference.Initialize: This WeakReference already set.");
  target_ = obj;
  set_ = true;
}

ObjectPtr WeakReference::Target() const { return target_.lock(); }

std::shared_ptr<WeakReference> NewWeakReference(const ObjectPtr& obj) {
  auto ref = std::make_shared<WeakReference>();
  ref->Initialize(obj);
  return ref;
}

}  // namespace cvkit
