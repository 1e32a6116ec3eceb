// The Lua surface of the assets handed to Lua: handles that Lua passes back to the framework,
// with their name and whether they are still alive.
#include <span>

#include "platform/bundle/audio_clip.h"
#include "platform/bundle/font.h"
#include "platform/bundle/material.h"
#include "platform/bundle/scene_object_template.h"
#include "platform/bundle/shader_variant_collection.h"
#include "platform/bundle/skeleton_data.h"
#include "platform/bundle/sprite.h"
#include "platform/bundle/sprite_atlas.h"
#include "platform/bundle/text_asset.h"
#include "platform/bundle/texture.h"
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

template <typename T>
constexpr lua::ClassInfo AssetClass(const char* name, std::span<const lua::Member> members = {}) {
  return lua::DerivedClass<T, BundleObject>(name, members);
}

const lua::ClassInfo& LuaClassOf(const Texture*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&Texture::width>("width"),
      lua::Property<&Texture::height>("height"),
  };
  static constexpr lua::ClassInfo kClass = AssetClass<Texture>("Texture", kMembers);
  return kClass;
}

#define ASHEN_LUA_ASSET_CLASS(Type)                                          \
  const lua::ClassInfo& LuaClassOf(const Type*) {                            \
    static constexpr lua::ClassInfo kClass = AssetClass<Type>(#Type);        \
    return kClass;                                                           \
  }
ASHEN_LUA_ASSET_CLASS(SceneObjectTemplate)
ASHEN_LUA_ASSET_CLASS(Sprite)
ASHEN_LUA_ASSET_CLASS(Font)
ASHEN_LUA_ASSET_CLASS(SpriteAtlas)
ASHEN_LUA_ASSET_CLASS(AudioClip)
ASHEN_LUA_ASSET_CLASS(Material)
ASHEN_LUA_ASSET_CLASS(SkeletonData)
ASHEN_LUA_ASSET_CLASS(TextAsset)
ASHEN_LUA_ASSET_CLASS(ShaderVariantCollection)
#undef ASHEN_LUA_ASSET_CLASS

}  // namespace ashen::bundle
