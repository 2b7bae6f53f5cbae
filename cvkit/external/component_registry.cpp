/*
 * Keeps the process-wide map from interface type to stored factory under a shared mutex and
 * supplies the shipped defaults on demand. FindComponentEntry reads under a shared lock. When
 * nothing is stored, it builds the shipped default outside the lock, then stores it under an
 * exclusive lock. ExchangeComponentEntry replaces, inserts or erases entries under the exclusive
 * lock. Entries leave the registry as std::any values, so the caller runs the factory after every
 * lock is released. ComponentName and RaiseComponentMissing build the Error 429 text naming the
 * interface.
 */
#include "cvkit/external/component_registry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "cvkit/automation/error.h"
#include "cvkit/external/accident_history_service.h"
#include "cvkit/external/application_info.h"
#include "cvkit/external/binary_codec.h"
#include "cvkit/external/built_in_message_catalogue.h"
#include "cvkit/external/client_utility.h"
#include "cvkit/external/clock.h"
#include "cvkit/external/desktop_client_utility.h"
#include "cvkit/external/drive_source.h"
#include "cvkit/external/error_log.h"
#include "cvkit/external/file_error_log.h"
#include "cvkit/external/locale_text_formatter.h"
#include "cvkit/external/message_catalogue.h"
#include "cvkit/external/mount_table_drive_source.h"
#include "cvkit/external/no_accident_history.h"
#include "cvkit/external/process_application_info.h"
#include "cvkit/external/process_runtime_context.h"
#include "cvkit/external/runtime_context.h"
#include "cvkit/external/settings_file_registry.h"
#include "cvkit/external/system_clock.h"
#include "cvkit/external/text_formatter.h"
#include "cvkit/external/user_registry.h"
#include "cvkit/external/workstation_info.h"

namespace cvkit::detail {
namespace {

// Each value holds a ComponentFactory of the keyed interface; CreateComponent any_casts it back to
// that exact type.
struct Registry {
  std::shared_mutex mutex;
  std::unordered_map<std::type_index, std::any> entries;
};

// As a function-local static, the registry is built on first use with thread-safe initialisation,
// so it exists even when lookups come from other static initialisers.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// The any must hold exactly ComponentFactory<Interface>, or CreateComponent's any_cast finds
// nothing. Each call of the factory makes a new Implementation.
template <class Interface, class Implementation>
std::any DefaultEntry() {
  return ComponentFactory<Interface>(
      []() -> std::shared_ptr<Interface> { return std::make_shared<Implementation>(); });
}

// The components that ship with the library. Every other interface is supplied by the host
// (the server component) or by a test.
std::any ShippedDefault(std::type_index type) {
  // The first matching type wins; interfaces not listed have no default.
  if (type == typeid(ErrorLog)) return DefaultEntry<ErrorLog, FileErrorLog>();
  if (type == typeid(MessageCatalogue))
    return DefaultEntry<MessageCatalogue, BuiltInMessageCatalogue>();
  if (type == typeid(RuntimeContext)) return DefaultEntry<RuntimeContext, ProcessRuntimeContext>();
  if (type == typeid(Clock)) return DefaultEntry<Clock, SystemClock>();
  if (type == typeid(TextFormatter)) return DefaultEntry<TextFormatter, LocaleTextFormatter>();
  if (type == typeid(ClientUtility)) return DefaultEntry<ClientUtility, DesktopClientUtility>();
  if (type == typeid(ApplicationInfo))
    return DefaultEntry<ApplicationInfo, ProcessApplicationInfo>();
  if (type == typeid(AccidentHistoryService))
    return DefaultEntry<AccidentHistoryService, NoAccidentHistory>();
  if (type == typeid(BinaryCodec)) return DefaultEntry<BinaryCodec, Base64BinaryCodec>();
  if (type == typeid(DriveSource)) return DefaultEntry<DriveSource, MountTableDriveSource>();
  if (type == typeid(UserRegistry)) return DefaultEntry<UserRegistry, SettingsFileRegistry>();
  if (type == typeid(WorkstationInfo)) return DefaultEntry<WorkstationInfo, HostWorkstationInfo>();
  // The empty result tells FindComponentEntry that there is nothing to store and nothing to
  // create.
  return {};
}

}  // namespace

std::any FindComponentEntry(std::type_index type) {
  Registry& registry = TheRegistry();
  {
    // A shared lock, so concurrent lookups do not block one another.
    std::shared_lock lock(registry.mutex);
    auto found = registry.entries.find(type);
    // The entry is copied out while the lock is held, so a later exchange cannot change what this
    // caller runs.
    if (found != registry.entries.end()) return found->second;
  }
  // The default is built without holding the lock, and the lock is not upgraded.
  std::any fallback = ShippedDefault(type);
  if (!fallback.has_value()) return fallback;
  // Another thread may have installed something meanwhile; what is there wins.
  std::unique_lock lock(registry.mutex);
  // try_emplace never overwrites, so an entry installed between the two locks is returned and the
  // fallback is dropped.
  return registry.entries.try_emplace(type, std::move(fallback)).first->second;
}

// There are four cases. An existing entry with a new value is replaced; an existing entry with an
// empty value is erased; an absent entry with a value is inserted; an absent entry with an empty
// value changes nothing.
std::any ExchangeComponentEntry(std::type_index type, std::any entry) {
  Registry& registry = TheRegistry();
  std::unique_lock lock(registry.mutex);
  auto found = registry.entries.find(type);
  std::any previous;
  if (found != registry.entries.end()) {
    // The old entry is moved out before its slot is overwritten or erased, so it can be returned.
    previous = std::move(found->second);
    if (entry.has_value())
      found->second = std::move(entry);
    else
      registry.entries.erase(found);
  } else if (entry.has_value()) {
    registry.entries.emplace(type, std::move(entry));
  }
  return previous;
}

std::string ComponentName(std::type_index type) {
  int status = 0;
  // On success status is 0 and the buffer comes from malloc; otherwise the mangled name is used.
  // std::free accepts the null result of a failure.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  auto colon = name.rfind("::");
  // For example, "cvkit::MasterListService" gives "MasterListService"; a name without "::" is
  // returned whole.
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

void RaiseComponentMissing(std::type_index type, const char* why) {
  // The description reads: the standard text of 429, then ": ", the interface name, and the reason
  // in parentheses.
  throw Error(
      kCannotCreateObject, kLibrarySource,
      RuntimeErrorText(kCannotCreateObject) + ": " + ComponentName(type) + " (" + why + ")");
}

}  // namespace cvkit::detail
