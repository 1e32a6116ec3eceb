#include "hotupdate/ui_hot_update.h"

namespace ashen {

void UI_HotUpdate::OnConstructed() {
  m_bglogin = GetChild<ui::GLoader>("_bglogin");
  m_bgDesclogin = GetChild<ui::GLoader>("_bgDesc");
  m_effNode_after = GetChild<ui::GComponent>("_effNode_after");
  m_spine3 = GetChild<ui::GLoader3D>("_spine3");
  m_effNode3 = GetChild<ui::GComponent>("_effNode3");
  m_tip = GetChild<ui::GTextField>("_tip");
  m_bar = GetChild<ui::GProgressBar>("_bar");
  m_upText = GetChild<ui::GTextField>("_upText");
  m_appVersion = GetChild<ui::GTextField>("_appVersion");
  m_docVersion = GetChild<ui::GTextField>("_docVersion");
  m_GM = GetChild<ui::GLoader>("_GM");
  m_barEffect = GetChild<ui::GComponent>("_barEffect");
  m_agreementTxt = GetChild<ui::GRichTextField>("_agreementTxt");
  m_top = GetChild<ui::GGraph>("_top");
  m_bottom = GetChild<ui::GGraph>("_bottom");
  m_i18nCtr = GetController("i18nCtr");
  m_repair = GetChild<ui::GLoader>("_repair");
}

}  // namespace ashen
