// Sprites packed into shared textures, looked up by name. Its bundle payload is read and
// written by bundle::SpriteAtlasCodec.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/bundle_object.h"
#include "platform/lua/class_info.h"
#include "platform/render/sprite.h"

namespace ashen::render {

class SpriteAtlas final : public bundle::BundleObject {
 public:
  static constexpr bundle::ObjectType kType = bundle::ObjectType::SpriteAtlas;

  SpriteAtlas(std::string name, std::vector<std::shared_ptr<Sprite>> sprites)
      : BundleObject(std::move(name), kType), sprites_(std::move(sprites)) {}

  // The atlas's sprite of that name (the first when a name repeats), or none.
  std::shared_ptr<Sprite> GetSprite(std::string_view spriteName) const;
  const std::vector<std::shared_ptr<Sprite>>& sprites() const { return sprites_; }

 private:
  // Sprites handed out from the atlas are destroyed with it.
  void ReleaseData() override;

  std::vector<std::shared_ptr<Sprite>> sprites_;
};

// The Lua surface of the asset (sprite_atlas_lua.cpp).
const lua::ClassInfo& LuaClassOf(const SpriteAtlas*);

}  // namespace ashen::render
