#pragma once
// A scoped override of one entry of the component registry: the test's factory (or
// instance) is installed for the scope, and whatever was there before — an installed
// factory, or nothing, so the shipped default comes back — is restored when the scope ends.
//
//   auto clock = std::make_shared<cvkit::FixedClock>(cvkit::Date(45413.5));
//   cvkit::ScopedComponent<cvkit::Clock> useClock(clock);   // every creation returns `clock`
//   cvkit::ScopedComponent<cvkit::DataAccess> useDb(
//       [] { return std::make_shared<cvkit::MinimalDataAccess>(); });   // a new one each time
//
// Components that a thread's library state already holds (its error log, run-time context,
// message catalogue, configuration service) stay as they are; call ResetThreadState()
// (cvkit/core/library_state.h) after installing, so that start-up creates them afresh.
// Scopes nest; end them in reverse order (as automatic variables do).

#include <any>
#include <memory>
#include <typeindex>
#include <utility>

#include "cvkit/external/component_registry.h"

namespace cvkit {

template <class Interface>
class ScopedComponent {
 public:
  // Installs `factory` for the scope.
  explicit ScopedComponent(ComponentFactory<Interface> factory)
      : previous_(detail::ExchangeComponentEntry(
            Type(), factory ? std::any(std::move(factory)) : std::any())) {}

  // Installs a factory that returns `instance` on every creation.
  explicit ScopedComponent(std::shared_ptr<Interface> instance)
      : ScopedComponent(ComponentFactory<Interface>([instance] { return instance; })) {}

  ~ScopedComponent() { detail::ExchangeComponentEntry(Type(), std::move(previous_)); }

  ScopedComponent(const ScopedComponent&) = delete;
  ScopedComponent& operator=(const ScopedComponent&) = delete;

 private:
  static std::type_index Type() { return std::type_index(typeid(Interface)); }

  std::any previous_;
};

}  // namespace cvkit
