// FUISpriteMgr: single sprites from bundles shown in UI image loaders. Each sprite's texture has
// one UI texture covering it, and the loaders showing one of its sprites are listed with the
// sprite path they show, so that each loader gives back its own sprite when it shows another.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/lua/class_info.h"
#include "platform/render/texture.h"
#include "platform/ui/g_loader.h"
#include "platform/ui/n_texture.h"

namespace ashen {

class FUISpriteMgr {
 public:
  struct NTextureInfo {
    std::shared_ptr<ui::NTexture> Texture;
    std::map<std::weak_ptr<ui::GLoader>, std::string, std::owner_less<>> Loaders;
  };
  using AtlasRoots = std::map<const render::Texture*, NTextureInfo>;

  // Gives back the loader's sprite, then shows the sprite at `spritePath` (logged when none).
  static void LoadSprite(ui::GLoader& loader, const std::string& spritePath);
  // Gives back the sprite the loader shows; the loader keeps showing its texture.
  static void UnloadSprite(ui::GLoader& loader);
  // Forgets every record; nothing is given back.
  static void Dispose();

  static AtlasRoots& _atlasRootNTextures();
};

const lua::ClassInfo& LuaClassOf(const FUISpriteMgr*);

}  // namespace ashen
