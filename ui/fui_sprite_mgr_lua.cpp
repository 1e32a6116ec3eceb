// The Lua surface of FUISpriteMgr. Loaders arrive as UI objects; one that is not a loader is
// refused with a Lua error.
#include <stdexcept>
#include <string>

#include "platform/lua/class_binding.h"
#include "ui/fui_sprite_mgr.h"

namespace ashen {
namespace {

ui::GLoader& loaderOf(ui::GObject& object) {
  auto* loader = dynamic_cast<ui::GLoader*>(&object);
  if (loader == nullptr) throw std::invalid_argument("not a loader: " + object.name());
  return *loader;
}

void loadSprite(ui::GObject& loader, const std::string& spritePath) {
  FUISpriteMgr::LoadSprite(loaderOf(loader), spritePath);
}
void unloadSprite(ui::GObject& loader) { FUISpriteMgr::UnloadSprite(loaderOf(loader)); }

}  // namespace

const lua::ClassInfo& LuaClassOf(const FUISpriteMgr*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&loadSprite>("LoadSprite"),
      lua::Function<&unloadSprite>("UnloadSprite"),
      lua::Function<&FUISpriteMgr::Dispose>("Dispose"),
  };
  static constexpr lua::ClassInfo kClass{"FUISpriteMgr", kMembers};
  return kClass;
}

}  // namespace ashen
