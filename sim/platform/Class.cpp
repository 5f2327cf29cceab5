/*
 * Runtime class records and a process-wide name registry. A class walks its superclass pointers
 * for subclass checks and builds instances through its factory. Registrations fill a mutex-guarded
 * map that lookups read from any thread.
 */
#include "Class.h"

#include <map>
#include <mutex>

namespace platform {

Class::Class(std::string name, const Class* superclass, Factory factory)
    : name_(std::move(name)), superclass_(superclass), factory_(std::move(factory)) {}

bool Class::isSubclassOf(const Class& other) const {
  // Starts at this class itself, so a class counts as its own subclass; the walk ends at a null
  // superclass, as the root's is.
  for (const Class* cls = this; cls != nullptr; cls = cls->superclass_) {
    if (cls == &other) {
      return true;
    }
  }
  return false;
}

// An empty factory yields a null pointer instead of throwing std::bad_function_call.
ObjectPtr Class::createInstance() const { return factory_ ? factory_() : nullptr; }

const Class& Class::root() {
  static const Class rootClass("Object", nullptr, defaultFactory<Object>());
  return rootClass;
}

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, const Class*, std::less<>> classes;
};

Registry& registry() {
  // A function-local static, so the registry is built on first use, even when that use is a
  // registration during static initialisation.
  static Registry instance;
  return instance;
}

} // namespace

void ClassRegistry::registerClass(const Class& cls) {
  Registry& reg = registry();
  std::lock_guard lock(reg.mutex);
  // Registering a second class under the same name replaces the first.
  reg.classes[cls.name()] = &cls;
}

const Class* ClassRegistry::lookup(std::string_view name) {
  Registry& reg = registry();
  std::lock_guard lock(reg.mutex);
  auto found = reg.classes.find(name);
  return found == reg.classes.end() ? nullptr : found->second;
}

} // namespace platform
