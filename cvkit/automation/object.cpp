/*
 * Keeps a process-wide registry of creatable classes whose program identifiers are compared
 * without regard to ASCII case. Registration splits the identifier at its first dot to fill in a
 * missing library and class name, and replaces an entry with the same identifier. Lookup functions
 * search that list; CreateObject calls the found factory and raises kCannotCreateObject for an
 * unknown identifier. Object::TypeName reports the dynamic type's unqualified name.
 */
#include "cvkit/automation/object.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "cvkit/automation/error.h"

namespace cvkit {
namespace {

// Lowers byte by byte, so only single-byte letters fold.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The registry is filled while the library loads and read afterwards; registration happens
// before any thread uses the library, so it needs no lock.
std::vector<ClassInfo>& Registry() {
  static std::vector<ClassInfo> classes;
  return classes;
}

// A linear scan that lowers every stored identifier on each call.
const ClassInfo* Find(const std::string& progId) {
  const std::string key = Lower(progId);
  for (const auto& c : Registry())
    if (Lower(c.progId) == key) return &c;
  return nullptr;
}

}  // namespace

Object::~Object() = default;

std::string Object::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // __cxa_demangle allocates with malloc, hence std::free; if demangling fails, status is nonzero
  // and the mangled name is used.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  auto colon = name.rfind("::");
  // For example, "cvkit::Foo" becomes "Foo".
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

void RegisterClass(ClassInfo info) {
  // For "Excel.Application" the library is "Excel" and the class name "Application"; with no dot,
  // both default to the whole identifier.
  auto dot = info.progId.find('.');
  if (info.library.empty()) info.library = info.progId.substr(0, dot);
  if (info.className.empty())
    info.className = dot == std::string::npos ? info.progId : info.progId.substr(dot + 1);
  auto& classes = Registry();
  const std::string key = Lower(info.progId);
  // Registering an identifier again, in any case, overwrites the old entry where it stands instead
  // of adding a duplicate.
  for (auto& c : classes) {
    if (Lower(c.progId) == key) {
      c = std::move(info);
      return;
    }
  }
  classes.push_back(std::move(info));
}

ObjectPtr CreateObject(const std::string& progId) {
  const ClassInfo* info = Find(progId);
  if (!info) RaiseRuntimeError(kCannotCreateObject);
  return info->create();
}

bool IsClassRegistered(const std::string& progId) { return Find(progId) != nullptr; }

std::vector<ClassInfo> ClassesOfLibrary(const std::string& library) {
  std::vector<ClassInfo> result;
  const std::string key = Lower(library);
  for (const auto& c : Registry())
    if (Lower(c.library) == key) result.push_back(c);
  return result;
}

LibraryInfo LibraryOfClass(const std::string& progId) {
  const ClassInfo* info = Find(progId);
  if (!info) RaiseRuntimeError(kCannotCreateObject);
  return LibraryInfo{info->library, ClassesOfLibrary(info->library)};
}

// Removes every entry whose identifier matches; an unknown identifier leaves the registry
// unchanged.
void UnregisterClass(const std::string& progId) {
  const std::string key = Lower(progId);
  std::erase_if(Registry(), [&](const ClassInfo& c) { return Lower(c.progId) == key; });
}

// The empty library and class name let RegisterClass derive both from the identifier.
detail::ClassRegistrar::ClassRegistrar(const char* progId, std::vector<std::string> contracts,
                                       std::function<ObjectPtr()> create) {
  RegisterClass(ClassInfo{progId, "", "", std::move(contracts), std::move(create)});
}

}  // namespace cvkit
