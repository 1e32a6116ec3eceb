/*
 * Shows bundle sprites in UI loaders as regions of one UI texture per native texture. Loading
 * first gives back what the loader showed, then lists the loader with its new path under the new
 * sprite's texture. Unloading works backwards from the texture the loader currently shows, so that
 * texture and the listing have to agree. The records belong to the current run's UI state.
 */
#include "ui/fui_sprite_mgr.h"

#include <optional>

#include "base/log.h"
#include "base/run_state.h"
#include "platform/render/sprite.h"
#include "resource/res_mgr.h"
#include "ui/ui_state.h"

namespace ashen {
namespace {

// The weak key does not keep the loader alive. The loader must already be owned by a shared_ptr,
// or shared_from_this throws.
std::weak_ptr<ui::GLoader> weakOf(ui::GLoader& loader) {
  return std::static_pointer_cast<ui::GLoader>(loader.shared_from_this());
}

// The sprite's rectangle has y upwards from the texture's bottom; the UI's runs downwards.
ui::PixelRect regionOf(const render::Sprite& sprite) {
  const render::Rect& rect = sprite.rect();
  const auto height = static_cast<float>(sprite.texture()->height());
  // With a texture 256 high, a sprite at y 10 and 50 high starts 256 - 10 - 50 = 196 from the top.
  return {rect.x, height - rect.y - rect.height, rect.width, rect.height};
}

// The border is (left, bottom, right, top); none when all four are 0.
std::optional<ui::PixelRect> gridOf(const render::Sprite& sprite) {
  const glm::vec4& border = sprite.border();
  if (border == glm::vec4(0.0f)) return std::nullopt;
  const render::Rect& rect = sprite.rect();
  // For a 100 by 60 sprite with border (4, 6, 8, 10), the stretching middle is x 4, y 10, width
  // 88, height 44.
  return ui::PixelRect{border.x, border.w, rect.width - border.z - border.x, rect.height - border.y - border.w};
}

}  // namespace

FUISpriteMgr::AtlasRoots& FUISpriteMgr::_atlasRootNTextures() { return RunState<UiState>::Current().atlasRoots; }

void FUISpriteMgr::LoadSprite(ui::GLoader& loader, const std::string& spritePath) {
  // This must come before SetNTexture, since the old listing is found through the texture still
  // shown, and before the record below is taken, since it may erase that very record.
  UnloadSprite(loader);
  const auto sprite = ResMgr::GetSingleSprite(spritePath);
  if (sprite == nullptr || sprite->texture() == nullptr) {
    Log::Error("sprite is null, spritePath=" + spritePath);
    return;
  }
  auto& record = _atlasRootNTextures()[sprite->texture().get()];
  if (record.Texture == nullptr) record.Texture = std::make_shared<ui::NTexture>(sprite->texture());
  const auto key = weakOf(loader);
  // UnloadSprite has just run, so an entry still listed here means the loader was showing another
  // texture, or none, at that moment.
  if (record.Loaders.erase(key) > 0) Log::Warning("has gLoader missing sprite reference, please check it!");
  record.Loaders.emplace(key, spritePath);
  loader.SetNTexture(std::make_shared<ui::NTexture>(record.Texture, regionOf(*sprite)));
  loader.SetScale9Grid(gridOf(*sprite));
}

void FUISpriteMgr::UnloadSprite(ui::GLoader& loader) {
  const auto& shown = loader.nTexture();
  if (shown == nullptr) return;
  auto& roots = _atlasRootNTextures();
  const auto found = roots.find(shown->nativeTexture().get());
  if (found == roots.end()) return;
  const auto listed = found->second.Loaders.find(weakOf(loader));
  if (listed == found->second.Loaders.end()) return;
  // The path belongs to the listing, so it is used before the listing is erased.
  ResMgr::UnloadSprite(listed->second);
  found->second.Loaders.erase(listed);
  if (found->second.Loaders.empty()) roots.erase(found);
}

void FUISpriteMgr::Dispose() {
  auto& roots = _atlasRootNTextures();
  for (auto& [texture, record] : roots) record.Loaders.clear();
  roots.clear();
}

}  // namespace ashen
