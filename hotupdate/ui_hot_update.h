// UI_HotUpdate: the loading screen's component, bound to the "UIHotUpdate" item of the built-in
// UI package "HotUpdate". It finds its children by name once they are built; a child the
// package lacks stays null, and the screen's operations skip it.
#pragma once

#include <string_view>

#include "platform/lua/class_info.h"
#include "platform/ui/controller.h"
#include "platform/ui/g_component.h"
#include "platform/ui/g_graph.h"
#include "platform/ui/g_loader.h"
#include "platform/ui/g_loader_3d.h"
#include "platform/ui/g_progress_bar.h"
#include "platform/ui/g_rich_text_field.h"
#include "platform/ui/g_text_field.h"

namespace ashen {

class UI_HotUpdate : public ui::GComponent {
 public:
  static constexpr std::string_view URL = "ui://lv85zl28lqshx2v18j";

  static constexpr std::string_view SPINE_PATH = "LoadingSpine/loading2/loading_SkeletonData";
  static constexpr std::string_view JP_SPINE_PATH = "LoadingSpine/japanLoading/japan_login_spine_SkeletonData";
  static constexpr std::string_view EFFECT_PATH = "Effect/Common/eff_loading2/loading_2";
  static constexpr std::string_view JP_EFFECT_PATH = "Effect/Common/eff_loading3/eff_loading3_front";
  static constexpr std::string_view JP_BACK_EFFECT_PATH = "Effect/Common/eff_loading3/eff_loading3_back";
  static constexpr std::string_view EFFECT_PATH_LOADING_2 =
      "Effect/Common/eff_loadingProcess/eff_loading_jindutiaolizhi";
  static constexpr std::string_view EFFECT_PATH_LOADING_2_2 = "Effect/Common/eff_loadingProcess/eff_loading_jindutiao";
  static constexpr std::string_view BG_PATH = "SingleBundles/CommonBanner/loading_2";
  static constexpr std::string_view JP_BG_PATH = "SingleBundles/CommonBanner/loading_3";
  static constexpr std::string_view JP_BG_DESC_PATH = "SingleBundles/CommonBanner/loading_3_desc";

  ui::GLoader* m_bglogin = nullptr;
  ui::GLoader* m_bgDesclogin = nullptr;
  ui::GComponent* m_effNode_after = nullptr;
  ui::GLoader3D* m_spine3 = nullptr;
  ui::GComponent* m_effNode3 = nullptr;
  ui::GTextField* m_tip = nullptr;
  ui::GProgressBar* m_bar = nullptr;
  ui::GTextField* m_upText = nullptr;
  ui::GTextField* m_appVersion = nullptr;
  ui::GTextField* m_docVersion = nullptr;
  ui::GLoader* m_GM = nullptr;
  ui::GComponent* m_barEffect = nullptr;
  ui::GRichTextField* m_agreementTxt = nullptr;
  ui::GGraph* m_top = nullptr;
  ui::GGraph* m_bottom = nullptr;
  ui::Controller* m_i18nCtr = nullptr;
  ui::GLoader* m_repair = nullptr;

 protected:
  void OnConstructed() override;
};

const lua::ClassInfo& LuaClassOf(const UI_HotUpdate*);

}  // namespace ashen
