#include "hotupdate/hot_update_binder.h"

#include <string>

#include "hotupdate/ui_alert.h"
#include "hotupdate/ui_hot_update.h"
#include "platform/ui/ui_object_factory.h"

namespace ashen {

void HotUpdateBinder::BindAll() {
  ui::UIObjectFactory::SetPackageItemExtension<UI_HotUpdate>(std::string(UI_HotUpdate::URL));
  ui::UIObjectFactory::SetPackageItemExtension<UI_Alert>(std::string(UI_Alert::URL));
}

}  // namespace ashen
