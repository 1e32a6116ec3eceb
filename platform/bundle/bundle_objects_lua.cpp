// The Lua surface of the bundle's own assets handed to Lua: handles that Lua passes back to the
// framework, with their name and whether they are still alive. The render and audio assets
// have theirs beside their classes.
#include "platform/bundle/scene_object_template.h"
#include "platform/bundle/text_asset.h"
#include "platform/lua/class_binding.h"

namespace ashen::bundle {

const lua::ClassInfo& LuaClassOf(const BundleObject*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&BundleObject::name>("name"),
      lua::Property<&BundleObject::isValid>("isValid"),
  };
  static constexpr lua::ClassInfo kClass{"BundleObject", kMembers};
  return kClass;
}

const lua::ClassInfo& LuaClassOf(const SceneObjectTemplate*) {
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<SceneObjectTemplate, BundleObject>("SceneObjectTemplate", {});
  return kClass;
}

const lua::ClassInfo& LuaClassOf(const TextAsset*) {
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<TextAsset, BundleObject>("TextAsset", {});
  return kClass;
}

}  // namespace ashen::bundle
