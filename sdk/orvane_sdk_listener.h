// OrvaneSDKListener: the component the native SDK answers by name. It registers itself with the
// SDK when created and dispatches the host's messages to its three answer methods.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/host/native_host.h"

namespace ashen {

class OrvaneSDKListener : public engine::Component, public host::MessageReceiver {
 public:
  virtual void OrvNativeBack(const std::string& json) = 0;
  virtual void CheckPermission(const std::string& state) = 0;
  virtual void SetKeyboardHeight(const std::string& height) = 0;

  bool ReceiveHostMessage(std::string_view method, const std::string& text) override;

 protected:
  void Awake() override;
};

}  // namespace ashen
