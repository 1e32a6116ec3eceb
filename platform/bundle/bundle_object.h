// The base of every object read from a bundle. Objects are shared: the bundle keeps the ones it
// has read so a second read returns the same object, and callers hold their own references.
// Closing a bundle together with its objects destroys them: each holder then sees an object
// that is no longer valid and carries no data, rather than a dangling pointer.
#pragma once

#include <string>
#include <utility>

#include "platform/bundle/object_type.h"
#include "platform/lua/class_info.h"

namespace ashen::bundle {

class BundleObject {
 public:
  virtual ~BundleObject() = default;
  BundleObject(const BundleObject&) = delete;
  BundleObject& operator=(const BundleObject&) = delete;

  const std::string& name() const { return name_; }
  ObjectType type() const { return type_; }
  // False once destroyed.
  bool isValid() const { return valid_; }

  // Frees the object's data and marks it invalid; holders keep a valid pointer to an empty object.
  void Destroy();

 protected:
  BundleObject(std::string name, ObjectType type) : name_(std::move(name)), type_(type) {}
  virtual void ReleaseData() = 0;

 private:
  std::string name_;
  ObjectType type_;
  bool valid_ = true;
};

// The Lua surface of every asset Lua is handed (bundle_objects_lua.cpp).
const lua::ClassInfo& LuaClassOf(const BundleObject*);

}  // namespace ashen::bundle
