// The Lua surface of HULoading: opening, filling and closing the loading screen, and its alerts.
#include "hotupdate/hu_loading.h"

#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const HULoading*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticField<&HULoading::state, &HULoading::State::packageAdded>("packageAdded"),
      lua::Function<&HULoading::Open>("Open"),
      lua::Function<&HULoading::Close>("Close"),
      lua::Function<&HULoading::ClosePlay>("ClosePlay"),
      lua::Function<&HULoading::SetLoadingTipUp>("SetLoadingTipUp"),
      lua::Function<&HULoading::SetLoadingTip>("SetLoadingTip"),
      lua::Function<&HULoading::setProgress>("setProgress"),
      lua::Function<&HULoading::SetLoadingPercent>("SetLoadingPercent"),
      lua::Function<&HULoading::SetTransferPercent>("SetTransferPercent"),
      lua::Function<&HULoading::SetFileCheckPercent>("SetFileCheckPercent"),
      lua::Function<&HULoading::AlertRetry>("AlertRetry"),
      lua::Function<&HULoading::AlertRepair>("AlertRepair"),
      lua::Function<&HULoading::AlertUpdateApp>("AlertUpdateApp"),
      lua::Function<&HULoading::AlertLoginFailed>("AlertLoginFailed"),
  };
  static constexpr lua::ClassInfo kClass{"HULoading", kMembers};
  return kClass;
}

}  // namespace ashen
