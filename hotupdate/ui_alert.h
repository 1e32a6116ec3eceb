// UI_Alert: the loading screen's alert, bound to the "Alert" item of the built-in UI package
// "HotUpdate": a text and two buttons whose titles and actions each alert sets.
#pragma once

#include <string_view>

#include "platform/lua/class_info.h"
#include "platform/ui/g_button.h"
#include "platform/ui/g_component.h"
#include "platform/ui/g_text_field.h"

namespace ashen {

class UI_Alert : public ui::GComponent {
 public:
  static constexpr std::string_view URL = "ui://lv85zl28mbn51n8tjsb";

  ui::GTextField* m_content = nullptr;
  ui::GButton* m_btnLeft = nullptr;
  ui::GButton* m_btnRight = nullptr;

 protected:
  void OnConstructed() override;
};

const lua::ClassInfo& LuaClassOf(const UI_Alert*);

}  // namespace ashen
