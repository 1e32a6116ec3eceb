// The Lua surface of UI textures.
#include "platform/lua/class_binding.h"
#include "platform/ui/n_texture.h"

namespace ashen::ui {

const lua::ClassInfo& LuaClassOf(const NTexture*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&NTexture::nativeTexture>("nativeTexture"),
      lua::Property<&NTexture::width>("width"),
      lua::Property<&NTexture::height>("height"),
  };
  static constexpr lua::ClassInfo kClass{"NTexture", kMembers};
  return kClass;
}

}  // namespace ashen::ui
