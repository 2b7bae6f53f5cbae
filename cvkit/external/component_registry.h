#pragma once
// The one process-wide registry through which the library obtains its outside components:
// one factory per interface. A host installs its implementations once at start, before its
// threads use the library; a test overrides entries with ScopedComponent (cvkit/testing).
//
//   cvkit::InstallComponent<cvkit::MasterListService>(
//       [] { return std::make_shared<MyMasterListService>(); });
//   auto service = cvkit::CreateComponent<cvkit::MasterListService>();  // a new instance
//   auto clock = cvkit::CreateComponent<cvkit::Clock>();  // the shipped default: nothing
//                                                         // needs installing
//
// The error log, message catalogue, run-time context, clock, text formatter, client utility,
// application information, accident history, binary codec, drive source (the mounts), user
// registry (a settings file) and workstation information ship with a default, which the
// registry installs on the first lookup of that interface. Every other interface must be installed
// before it is asked for (the server component installs its own in one call).
//
// Threads: installation and lookup may come from any thread; lookups run concurrently and
// the factory is called outside the registry's lock, so a factory may itself create
// components. Whether the instances a factory returns may be shared between threads is the
// factory's business (the library asks for one per thread, or one per use).

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace cvkit {

// The factory of one outside component: returns a new (or a shared) instance.
template <class Interface>
using ComponentFactory = std::function<std::shared_ptr<Interface>()>;

namespace detail {

// The stored entry of `type` (an std::any holding a ComponentFactory of that interface).
// When nothing is installed, the shipped default is installed and returned; with no
// default, the result is empty.
std::any FindComponentEntry(std::type_index type);

// Replaces the entry of `type` by `entry` and returns the entry it held before (empty when
// there was none). An empty `entry` removes the entry, so the next lookup installs the
// shipped default again, if the interface has one.
std::any ExchangeComponentEntry(std::type_index type, std::any entry);

// Throws Error 429 ("ActiveX component can't create object") naming the component.
[[noreturn]] void RaiseComponentMissing(std::type_index type, const char* why);

// The interface name without namespace ("MasterListService").
std::string ComponentName(std::type_index type);

}  // namespace detail

// Makes `factory` the one used for `Interface` from now on, replacing any earlier entry
// (also the shipped default). An empty factory removes the entry, as ResetComponent does.
template <class Interface>
void InstallComponent(ComponentFactory<Interface> factory) {
  std::any entry;
  if (factory) entry = std::move(factory);
  detail::ExchangeComponentEntry(std::type_index(typeid(Interface)), std::move(entry));
}

// Removes what was installed for `Interface`; the next lookup installs the shipped default
// again when there is one.
template <class Interface>
void ResetComponent() {
  detail::ExchangeComponentEntry(std::type_index(typeid(Interface)), std::any());
}

// Creates an instance of `Interface` through its installed factory (or the shipped
// default). Never returns nullptr: throws Error 429 ("ActiveX component can't create
// object", source "CVKit") naming the component when nothing is installed and the interface
// has no default, or when the factory returns no instance. Errors of the factory itself pass
// up unchanged.
template <class Interface>
std::shared_ptr<Interface> CreateComponent() {
  const std::type_index type(typeid(Interface));
  std::any entry = detail::FindComponentEntry(type);
  if (!entry.has_value()) detail::RaiseComponentMissing(type, "no implementation is installed");
  auto* factory = std::any_cast<ComponentFactory<Interface>>(&entry);
  std::shared_ptr<Interface> instance = (*factory)();
  if (!instance) detail::RaiseComponentMissing(type, "its factory returned no instance");
  return instance;
}

// True when CreateComponent<Interface>() has a factory to call: one is installed, or the
// interface ships a default.
template <class Interface>
bool HasComponent() {
  return detail::FindComponentEntry(std::type_index(typeid(Interface))).has_value();
}

}  // namespace cvkit
