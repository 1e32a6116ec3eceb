// OrvaneSDKEventHandler: the listener the native SDK answers, on the scene object
// "OrvaneSDKEventHandler". Every answer reaches Lua first as "START_LUA_CALLBACK"; the init and
// advertising-id answers also change the bridge's state.
#pragma once

#include <cstddef>
#include <string>

#include "platform/lua/class_info.h"
#include "sdk/orvane_sdk_listener.h"

namespace ashen {

class OrvaneSDKEventHandler final : public OrvaneSDKListener {
 public:
  static constexpr std::string_view kObjectName = "OrvaneSDKEventHandler";
  // An answer above this size is dropped: no SDK answer comes near it, and Lua would copy it.
  static constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;

  // The handler, made with its scene object when there is none.
  static OrvaneSDKEventHandler* Instance();
  // Destroys the handler's object and forgets it.
  static void Dispose();

  void OrvNativeBack(const std::string& json) override;
  void CheckPermission(const std::string& state) override;
  void SetKeyboardHeight(const std::string& height) override;
  static std::string GetKeyboardHeight();
};

const lua::ClassInfo& LuaClassOf(const OrvaneSDKEventHandler*);

}  // namespace ashen
