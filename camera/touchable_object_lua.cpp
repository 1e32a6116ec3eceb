// Client.TouchableObject: a selectable object's collider and whether taps reach it.
#include "camera/touchable_object.h"

#include "platform/engine/game_object.h"
#include "platform/lua/class_binding.h"
#include "platform/physics2d/collider_2d.h"

namespace ashen {
namespace {

// Borrowed from the scene; null once the collider is gone or if none was wired.
physics2d::Collider2D* TouchCollider(const TouchableObject& obj) { return obj.mTouchCollider.lock().get(); }

// Null unwires the collider. Otherwise only a weak reference is stored, so a script's assignment
// does not keep the collider alive.
void SetTouchCollider(TouchableObject& obj, physics2d::Collider2D* collider) {
  obj.mTouchCollider = collider != nullptr ? collider->weak<physics2d::Collider2D>() : std::weak_ptr<physics2d::Collider2D>();
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const TouchableObject*) {
  // "Enabled" goes through the collider rather than the component's own state, so switching it off
  // leaves the object registered. "GameObj" has a getter only.
  static constexpr lua::Member kMembers[] = {
      lua::Property<&TouchCollider, &SetTouchCollider>("mTouchCollider"),
      lua::Property<&TouchableObject::touchEnabled, &TouchableObject::SetTouchEnabled>("Enabled"),
      lua::Property<&TouchableObject::key>("GameObj"),
  };
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<TouchableObject, engine::Component>("TouchableObject", kMembers);
  return kClass;
}

}  // namespace ashen
