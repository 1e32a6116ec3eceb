// SDKProxy: a by-name call proxy into the host. The platform's proxy is AndroidSdkProxy, which
// on the desktop reaches the desktop host; the base proxy implements nothing and says so. It
// also keeps the confirm dialogs' actions until the host answers "callback_showConfirm".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lua/class_info.h"

namespace ashen {

class SDKProxy {
 public:
  virtual ~SDKProxy() = default;

  // The platform's proxy.
  static SDKProxy& Instance();

  virtual std::string_view platformName() const { return "Need To Extend"; }
  // Invokes the host method `method` with the text arguments.
  virtual void Call(const std::string& method, const std::vector<std::string>& args);
  // The typed form: the method's result as text. The base proxy has none and throws.
  virtual std::string CallTyped(const std::string& method, const std::vector<std::string>& args);

  // Keeps the two actions under a new id, which the host's answer names.
  static std::uint64_t AddConfirm(std::function<void()> confirm, std::function<void()> cancel);
  // "<id>\n<flag>": runs and forgets the id's confirm action for the flag "1", its cancel action
  // otherwise; an unknown id or a malformed text does nothing.
  static void callback_showConfirm(const std::string& data);
};

class AndroidSdkProxy final : public SDKProxy {
 public:
  std::string_view platformName() const override { return "Android"; }
  void Call(const std::string& method, const std::vector<std::string>& args) override;
  std::string CallTyped(const std::string& method, const std::vector<std::string>& args) override;
};

const lua::ClassInfo& LuaClassOf(const SDKProxy*);

}  // namespace ashen
