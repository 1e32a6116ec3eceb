// A texture as the UI draws it: the engine texture and the size it is shown at. Pictures that
// do not come from a package (downloaded ones, for instance) are wrapped in one so loaders can
// show them like package pictures. A sub-texture shows a region of its root texture (y downwards).
#pragma once

#include <memory>
#include <utility>

#include "platform/lua/class_info.h"
#include "platform/render/texture.h"
#include "platform/ui/package_description.h"

namespace ashen::ui {

class NTexture {
 public:
  // `texture` is never null.
  explicit NTexture(std::shared_ptr<render::Texture> texture)
      : nativeTexture_(std::move(texture)),
        width_(nativeTexture_->width()),
        height_(nativeTexture_->height()),
        region_{0, 0, static_cast<float>(width_), static_cast<float>(height_)} {}
  // The region of `root`'s texture, which it keeps; its size is the region's.
  NTexture(std::shared_ptr<const NTexture> root, PixelRect region)
      : nativeTexture_(root->nativeTexture_),
        width_(static_cast<int>(region.width)),
        height_(static_cast<int>(region.height)),
        region_(region),
        root_(std::move(root)) {}

  const std::shared_ptr<render::Texture>& nativeTexture() const { return nativeTexture_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // In the native texture's pixels, y downwards.
  const PixelRect& region() const { return region_; }
  // The texture this one is a region of; itself for a root.
  const NTexture& root() const { return root_ != nullptr ? *root_ : *this; }

 private:
  std::shared_ptr<render::Texture> nativeTexture_;
  int width_;
  int height_;
  PixelRect region_;
  std::shared_ptr<const NTexture> root_;
};

// The Lua surface of UI textures (n_texture_lua.cpp).
const lua::ClassInfo& LuaClassOf(const NTexture*);

}  // namespace ashen::ui
