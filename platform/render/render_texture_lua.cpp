// The Lua surface of render textures: their size, and the pool of temporaries scripts borrow
// for a pass and give back.
#include "platform/render/render_texture.h"

#include <memory>
#include <optional>

#include "platform/lua/class_binding.h"

namespace ashen::render {
namespace {

std::shared_ptr<RenderTexture> GetTemporary(int width, int height, std::optional<int> depthBits) {
  return RenderTexture::GetTemporary(width, height, depthBits.value_or(0));
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const RenderTexture*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&GetTemporary>("GetTemporary"),
      lua::Function<&RenderTexture::ReleaseTemporary>("ReleaseTemporary"),
      lua::Property<&RenderTexture::width>("width"),
      lua::Property<&RenderTexture::height>("height"),
      lua::Property<&RenderTexture::depth>("depth"),
  };
  static constexpr lua::ClassInfo kClass{"RenderTexture", kMembers};
  return kClass;
}

}  // namespace ashen::render
