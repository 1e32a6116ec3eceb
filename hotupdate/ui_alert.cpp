#include "hotupdate/ui_alert.h"

namespace ashen {

void UI_Alert::OnConstructed() {
  m_content = GetChild<ui::GTextField>("_content");
  m_btnLeft = GetChild<ui::GButton>("_btnLeft");
  m_btnRight = GetChild<ui::GButton>("_btnRight");
}

}  // namespace ashen
