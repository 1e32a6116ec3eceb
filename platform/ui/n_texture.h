// A texture as the UI draws it: the engine texture and the size it is shown at. Pictures that
// do not come from a package (downloaded ones, for instance) are wrapped in one so loaders can
// show them like package pictures.
#pragma once

#include <memory>
#include <utility>

#include "platform/lua/class_info.h"
#include "platform/render/texture.h"

namespace ashen::ui {

class NTexture {
 public:
  // `texture` is never null.
  explicit NTexture(std::shared_ptr<render::Texture> texture)
      : nativeTexture_(std::move(texture)), width_(nativeTexture_->width()), height_(nativeTexture_->height()) {}

  const std::shared_ptr<render::Texture>& nativeTexture() const { return nativeTexture_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  std::shared_ptr<render::Texture> nativeTexture_;
  int width_;
  int height_;
};

// The Lua surface of UI textures (n_texture_lua.cpp).
const lua::ClassInfo& LuaClassOf(const NTexture*);

}  // namespace ashen::ui
