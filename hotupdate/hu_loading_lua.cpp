// The Lua surface of HULoading: opening, filling and closing the loading screen, and its alerts.
// The routines (PlayLoadEffect, AlertRetryEnumerator) come to Lua not yet started; a script
// starts them on a component, usually Main's instance.
#include "hotupdate/hu_loading.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

// The open screen, watched: a handle kept past Close reads as destroyed.
std::weak_ptr<UI_HotUpdate> openScreen() { return HULoading::state().ins; }

// The retry routine is taken from the script's value at once, so it runs at most once; nil
// retries nothing.
engine::Routine alertRetryEnumerator(std::string tips, engine::Routine* retry) {
  if (retry == nullptr) return HULoading::AlertRetryEnumerator(std::move(tips), {});
  if (!retry->valid()) throw std::logic_error("AlertRetryEnumerator: this Routine was started already");
  auto held = std::make_shared<engine::Routine>(std::move(*retry));
  return HULoading::AlertRetryEnumerator(std::move(tips), [held] { return std::move(*held); });
}

}  // namespace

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
      lua::StaticProperty<&openScreen>("ins"),
      lua::Function<&HULoading::PlayLoadEffect>("PlayLoadEffect"),
      lua::Function<&alertRetryEnumerator>("AlertRetryEnumerator"),
  };
  static constexpr lua::ClassInfo kClass{"HULoading", kMembers};
  return kClass;
}

}  // namespace ashen
