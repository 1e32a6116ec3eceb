// The Lua surface of UI_HotUpdate: the loading screen's package address and resource names, and
// the screen itself as a UI object (HULoading.ins).
#include "hotupdate/ui_hot_update.h"

#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const UI_HotUpdate*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&UI_HotUpdate::URL>("URL"),
      lua::StaticProperty<&UI_HotUpdate::SPINE_PATH>("SPINE_PATH"),
      lua::StaticProperty<&UI_HotUpdate::JP_SPINE_PATH>("JP_SPINE_PATH"),
      lua::StaticProperty<&UI_HotUpdate::EFFECT_PATH>("EFFECT_PATH"),
      lua::StaticProperty<&UI_HotUpdate::JP_EFFECT_PATH>("JP_EFFECT_PATH"),
      lua::StaticProperty<&UI_HotUpdate::JP_BACK_EFFECT_PATH>("JP_BACK_EFFECT_PATH"),
      lua::StaticProperty<&UI_HotUpdate::EFFECT_PATH_LOADING_2>("EFFECT_PATH_LOADING_2"),
      lua::StaticProperty<&UI_HotUpdate::EFFECT_PATH_LOADING_2_2>("EFFECT_PATH_LOADING_2_2"),
      lua::StaticProperty<&UI_HotUpdate::BG_PATH>("BG_PATH"),
      lua::StaticProperty<&UI_HotUpdate::JP_BG_PATH>("JP_BG_PATH"),
      lua::StaticProperty<&UI_HotUpdate::JP_BG_DESC_PATH>("JP_BG_DESC_PATH"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<UI_HotUpdate, ui::GObject>("UI_HotUpdate", kMembers);
  return kClass;
}

}  // namespace ashen
