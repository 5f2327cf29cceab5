#pragma once

#include <memory>

namespace platform {

// The root of every class that the platform can find by runtime name.
// Objects are shared by reference count; weak references are std::weak_ptr.
class Object : public std::enable_shared_from_this<Object> {
public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;
};

using ObjectPtr = std::shared_ptr<Object>;

} // namespace platform
