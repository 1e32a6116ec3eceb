/*
 * Builds a sprite by moving the name, definition and texture handle it is given into place.
 */
#include "platform/render/sprite.h"

namespace ashen::render {

Sprite::Sprite(std::string name, SpriteDefinition definition, std::shared_ptr<Texture> texture)
    : BundleObject(std::move(name), kType), definition_(std::move(definition)), texture_(std::move(texture)) {}

}  // namespace ashen::render
