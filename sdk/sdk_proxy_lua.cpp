// The Lua surface of SDKProxy: the platform proxy's calls and the confirm dialogs' answer.
#include "sdk/sdk_proxy.h"

#include "platform/lua/class_binding.h"
#include "sdk/sdk_state.h"

namespace ashen {
namespace {

// Free functions, so that Lua needs no proxy object: Instance supplies the platform's proxy and
// the virtual call goes to its override.
void call(const std::string& method, const std::vector<std::string>& args) { SDKProxy::Instance().Call(method, args); }
std::string callTyped(const std::string& method, const std::vector<std::string>& args) {
  return SDKProxy::Instance().CallTyped(method, args);
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const SDKProxy*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&call>("Call"),
      lua::Function<&callTyped>("CallTyped"),
      lua::Function<&SDKProxy::callback_showConfirm>("callback_showConfirm"),
      lua::StaticField<&sdkState, &SdkState::isTest>("isTest"),
      lua::StaticField<&sdkState, &SdkState::showConfirmCallbackId>("showConfirmCallbackId"),
  };
  static constexpr lua::ClassInfo kClass{"SDKProxy", kMembers};
  return kClass;
}

}  // namespace ashen
