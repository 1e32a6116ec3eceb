// Sprites packed into shared textures, looked up by name.
//
// Payload: a JSON object {"sprites": [sprite, ...]} where each sprite has the members of a
// Sprite payload plus "name". The textures live in the same bundle.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bundle/bundle_object.h"
#include "platform/bundle/sprite.h"
#include "platform/lua/class_info.h"

namespace ashen::bundle {

class SpriteAtlas final : public BundleObject {
 public:
  static constexpr ObjectType kType = ObjectType::SpriteAtlas;

  SpriteAtlas(std::string name, std::vector<std::shared_ptr<Sprite>> sprites)
      : BundleObject(std::move(name), kType), sprites_(std::move(sprites)) {}

  static std::vector<std::uint8_t> Encode(const std::vector<std::pair<std::string, SpriteDefinition>>& sprites);
  static std::shared_ptr<SpriteAtlas> Decode(std::string name, std::span<const std::uint8_t> payload, Bundle& bundle);

  // The atlas's sprite of that name (the first when a name repeats), or none.
  std::shared_ptr<Sprite> GetSprite(std::string_view spriteName) const;
  const std::vector<std::shared_ptr<Sprite>>& sprites() const { return sprites_; }

 private:
  // Sprites handed out from the atlas are destroyed with it.
  void ReleaseData() override;

  std::vector<std::shared_ptr<Sprite>> sprites_;
};

// The Lua surface of the asset (bundle_objects_lua.cpp).
const lua::ClassInfo& LuaClassOf(const SpriteAtlas*);

}  // namespace ashen::bundle
