#include "ui/custom_g_loader.h"

#include "ui/fui_sprite_mgr.h"

namespace ashen {

void CustomGLoader::LoadExternal() { FUISpriteMgr::LoadSprite(*this, url()); }

// The loader shows nothing from the address it left, not the last sprite's texture.
void CustomGLoader::FreeExternal() {
  FUISpriteMgr::UnloadSprite(*this);
  SetNTexture(nullptr);
  SetScale9Grid(std::nullopt);
}

}  // namespace ashen
