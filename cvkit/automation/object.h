#pragma once
// The root of every public class, and the class registry through which hosts create
// classes by their registered names.
//
//   auto col = cvkit::CreateObject("CVKit.cvColumn");          // a cvBaseColumn
//   cvkit::ClassesOfLibrary("CVKit");                           // every class with its contracts
//   cvkit::LibraryOfClass("CVKit.cvAgency").classes;            // the same, found by one class

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cvkit {

// Every public class derives from Object as a virtual base, so a class that plays several
// roles still has one identity and one reference count.
class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // The class name without namespace, as the automation TypeName function reports it
  // (for example "cvInteger").
  virtual std::string TypeName() const;
};

using ObjectPtr = std::shared_ptr<Object>;

// One registered class: its registered name ("CVKit.cvInteger"), the library it belongs to
// (the text before the first dot), and the contracts it implements ("cvColumn", ...).
struct ClassInfo {
  std::string progId;
  std::string library;
  std::string className;
  std::vector<std::string> contracts;
  std::function<ObjectPtr()> create;
};

// Adds a class to the registry. Registering a name twice replaces the earlier entry.
// Names compare without regard to case, as registered names do on the platform.
void RegisterClass(ClassInfo info);

// Creates an instance of the class registered under `progId`. Throws Error 429 ("ActiveX
// component can't create object") when no class is registered under that name.
ObjectPtr CreateObject(const std::string& progId);

// True when a class is registered under `progId`.
bool IsClassRegistered(const std::string& progId);

// Every class registered for `library` (compared without regard to case), in registration
// order.
std::vector<ClassInfo> ClassesOfLibrary(const std::string& library);

// What the registry knows of one library: its name and its classes in registration order,
// each with the contracts it implements.
struct LibraryInfo {
  std::string name;
  std::vector<ClassInfo> classes;
};

// The library of the class registered under `progId`. Throws Error 429 as CreateObject does
// when no class is registered under that name.
LibraryInfo LibraryOfClass(const std::string& progId);

// Removes the class registered under `progId`; nothing happens when there is none. For a
// host that unloads a library it registered, and for tests that register one of their own.
void UnregisterClass(const std::string& progId);

namespace detail {
struct ClassRegistrar {
  ClassRegistrar(const char* progId, std::vector<std::string> contracts,
                 std::function<ObjectPtr()> create);
};
}  // namespace detail

}  // namespace cvkit

// Registers a creatable class under a name in a .cpp file:
//   CVKIT_REGISTER_CLASS(cvInteger, "CVKit.cvInteger", "cvColumn")
#define CVKIT_REGISTER_CLASS(Class, progId, ...)                                 \
  static const ::cvkit::detail::ClassRegistrar cvkit_registrar_##Class(          \
      progId, std::vector<std::string>{__VA_ARGS__},                             \
      []() -> ::cvkit::ObjectPtr { return std::make_shared<Class>(); })
