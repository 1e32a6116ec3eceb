/*
 * Registers the component with the SDK on Awake, then routes each host message by exact method
 * name to its answer method.
 */
#include "sdk/orvane_sdk_listener.h"

#include "sdk/orvane_sdk.h"

namespace ashen {

void OrvaneSDKListener::Awake() { OrvaneSDK::setListener(this); }

bool OrvaneSDKListener::ReceiveHostMessage(std::string_view method, const std::string& text) {
  if (method == "OrvNativeBack") {
    OrvNativeBack(text);
  } else if (method == "CheckPermission") {
    CheckPermission(text);
  } else if (method == "SetKeyboardHeight") {
    SetKeyboardHeight(text);
  } else {
    // Tells the caller that the name is unknown here.
    return false;
  }
  return true;
}

}  // namespace ashen
