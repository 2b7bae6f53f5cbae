#pragma once
// A reference that does not keep its object alive; columns hold their listener this way.
//
//   auto weak = NewWeakReference(listener);
//   weak->Target();   // the listener, or nullptr once it was destroyed

#include <memory>

#include "cvkit/automation/object.h"

namespace cvkit {

class WeakReference : public virtual Object {
 public:
  // Stores `obj` weakly. Throws error 5 when `obj` is null or when this reference is
  // already set.
  void Initialize(const ObjectPtr& obj);
  // The object as an owning reference, or nullptr when never set or already destroyed.
  ObjectPtr Target() const;

 private:
  std::weak_ptr<Object> target_;
  bool set_ = false;
};

// Creates a WeakReference to `obj` (throws as Initialize does).
std::shared_ptr<WeakReference> NewWeakReference(const ObjectPtr& obj);

}  // namespace cvkit
