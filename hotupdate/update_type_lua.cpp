// Client.UpdateType.NoUpdate ... HotUpdate: the numbers GameVersion.UpdateType holds, by name.
#include "hotupdate/update_type.h"

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

constexpr UpdateType kNoUpdate = UpdateType::NoUpdate;
constexpr UpdateType kForceUpdate = UpdateType::ForceUpdate;
constexpr UpdateType kPreHotUpdate = UpdateType::PreHotUpdate;
constexpr UpdateType kHotUpdate = UpdateType::HotUpdate;

}  // namespace

const lua::ClassInfo& UpdateTypeLuaValues() {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&kNoUpdate>("NoUpdate"),
      lua::StaticProperty<&kForceUpdate>("ForceUpdate"),
      lua::StaticProperty<&kPreHotUpdate>("PreHotUpdate"),
      lua::StaticProperty<&kHotUpdate>("HotUpdate"),
  };
  static constexpr lua::ClassInfo kClass{"UpdateType", kMembers};
  return kClass;
}

}  // namespace ashen
