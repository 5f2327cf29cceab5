#pragma once

#include "Object.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// A class as the object runtime knows it: a runtime name, a superclass and a
// way to make an instance by default initialisation.
class Class {
public:
  using Factory = std::function<ObjectPtr()>;

  Class(std::string name, const Class* superclass, Factory factory);

  const std::string& name() const { return name_; }
  const Class* superclass() const { return superclass_; }

  // True when this class is `other` or derives from it.
  bool isSubclassOf(const Class& other) const;

  // A new instance, or none when the class's initialisation gives none.
  ObjectPtr createInstance() const;

  // The root object class, the end of every superclass chain.
  static const Class& root();

private:
  std::string name_;
  const Class* superclass_;
  Factory factory_;
};

template <class T> Class::Factory defaultFactory() {
  return [] { return std::make_shared<T>(); };
}

// Class lookup by runtime name, filled at load time. Safe from any thread.
class ClassRegistry {
public:
  static void registerClass(const Class& cls);
  // The class registered under `name`, or none.
  static const Class* lookup(std::string_view name);
};

// A class-load hook: registering at static-initialisation time, ahead of every
// ordinary static initialiser (see PLATFORM_CLASS_LOAD), so that code that runs
// at load time can already find every class by name.
struct ClassRegistration {
  explicit ClassRegistration(const Class& cls) { ClassRegistry::registerClass(cls); }
};

} // namespace platform

// Runs a static object's construction before all ordinary static initialisers
// of the executable; used for class registration only.
#define PLATFORM_CLASS_LOAD __attribute__((init_priority(200)))

#define PLATFORM_JOIN_NAME(a, b) PLATFORM_JOIN_NAME_EXPANDED(a, b)
#define PLATFORM_JOIN_NAME_EXPANDED(a, b) a##b

// Registers `Type::runtimeClass()` when the executable loads.
#define PLATFORM_REGISTER_CLASS(Type)                                                              \
  namespace {                                                                                      \
  const ::platform::ClassRegistration PLATFORM_JOIN_NAME(classRegistration, __LINE__)              \
      PLATFORM_CLASS_LOAD{Type::runtimeClass()};                                                   \
  }
