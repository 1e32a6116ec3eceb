// The Lua surface of EffectAdapter (layers by quality, their paths, the timeline rebinding), the
// folder table pathList and Client.PathEnum.
#include "timeline/effect_adapter.h"

#include <string>
#include <vector>

#include "platform/lua/class_binding.h"
#include "platform/lua/lua_function.h"

namespace ashen {
namespace {

// Builds new strings on each read, so a change to the returned list does not reach the C++ table.
// The order is that of the PathEnum values, which serve as indexes.
std::vector<std::string> PathList() { return {EffectAdapter::pathList.begin(), EffectAdapter::pathList.end()}; }

// StaticProperty takes the address of a variable as its template argument, and an enumerator has
// no address, so each value gets a constant of its own. A new PathEnum value needs a constant
// here, an entry in kMembers below and a folder in pathList.
constexpr PathEnum kCommon = PathEnum::Common;
constexpr PathEnum kIdleBattle = PathEnum::IdleBattle;
constexpr PathEnum kIdleShow = PathEnum::IdleShow;
constexpr PathEnum kGuide = PathEnum::Guide;
constexpr PathEnum kVampire = PathEnum::Vampire;
constexpr PathEnum kHunter = PathEnum::Hunter;
constexpr PathEnum kMaster = PathEnum::Master;
constexpr PathEnum kWerewolf = PathEnum::Werewolf;
constexpr PathEnum kDynPrefab = PathEnum::DynPrefab;
constexpr PathEnum kAnyDynRes = PathEnum::AnyDynRes;

}  // namespace

// Both tables are static, so the returned reference stays valid after the call.
const lua::ClassInfo& PathEnumLuaValues() {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&kCommon>("Common"),       lua::StaticProperty<&kIdleBattle>("IdleBattle"),
      lua::StaticProperty<&kIdleShow>("IdleShow"),   lua::StaticProperty<&kGuide>("Guide"),
      lua::StaticProperty<&kVampire>("Vampire"),     lua::StaticProperty<&kHunter>("Hunter"),
      lua::StaticProperty<&kMaster>("Master"),       lua::StaticProperty<&kWerewolf>("Werewolf"),
      lua::StaticProperty<&kDynPrefab>("DynPrefab"), lua::StaticProperty<&kAnyDynRes>("AnyDynRes"),
  };
  static constexpr lua::ClassInfo kClass{"PathEnum", kMembers};
  return kClass;
}

// The pointer is never read; its type alone picks this overload, so a null pointer will do.
const lua::ClassInfo& LuaClassOf(const EffectAdapter*) {
  using EA = EffectAdapter;
  // The quoted names are what scripts use, so renaming a C++ member must leave them as they are.
  // midObj, highObj and root are bound to getter methods, not to fields, and their pointers are
  // null once the object is gone. LoadEffObj is a second name for LoadEffectByLua, with the same
  // arguments and behaviour.
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&PathList>("pathList"),
      lua::Property<&EA::gpuLevel>("gpuLevel"),
      lua::Property<&EA::confLv>("confLv"),
      lua::Property<&EA::dirName>("dirName"),
      lua::Property<&EA::minLv>("minLv"),
      lua::Property<&EA::currentPath>("currentPath"),
      lua::Property<&EA::midPath>("midPath"),
      lua::Property<&EA::highPath>("highPath"),
      lua::Property<&EA::midObj>("midObj"),
      lua::Property<&EA::highObj>("highObj"),
      lua::Property<&EA::root>("root"),
      lua::Method<&EA::InitEffect>("InitEffect"),
      lua::Method<&EA::LoadExtEff>("LoadExtEff"),
      lua::Method<&EA::GetEffectPath>("GetEffectPath"),
      lua::Method<&EA::LoadEffectByLua>("LoadEffectByLua"),
      lua::Method<&EA::LoadEffectByLua>("LoadEffObj"),
      lua::Method<&EA::LoadEffSync>("LoadEffSync"),
      lua::Method<&EA::BindTimeline>("BindTimeline"),
  };
  // Naming engine::Component as the base ties this class to the component's own Lua surface.
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<EA, engine::Component>("EffectAdapter", kMembers);
  return kClass;
}

}  // namespace ashen
