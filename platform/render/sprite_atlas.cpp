/*
 * Finds sprites by a linear scan of their names, and destroys them with the atlas.
 */
#include "platform/render/sprite_atlas.h"

#include <algorithm>

namespace ashen::render {

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view spriteName) const {
  const auto found = std::find_if(sprites_.begin(), sprites_.end(),
                                  [spriteName](const auto& sprite) { return sprite->name() == spriteName; });
  return found == sprites_.end() ? nullptr : *found;
}

void SpriteAtlas::ReleaseData() {
  // Other holders may share these sprites, so letting go of the pointers alone would not end them.
  for (const auto& sprite : sprites_) sprite->Destroy();
  sprites_ = {};
}

}  // namespace ashen::render
