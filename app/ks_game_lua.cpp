// The Lua surface of KSGame.
#include "app/ks_game.h"

#include "camera/touchable_controller.h"
#include "platform/engine/game_object.h"
#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const KSGame*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&KSGame::Instance>("Instance"),
      lua::Property<&KSGame::KSGmaeTransform>("KSGmaeTransform"),
      lua::Property<&KSGame::touchableController>("touchableController"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<KSGame, engine::Component>("KSGame", kMembers);
  return kClass;
}

}  // namespace ashen
