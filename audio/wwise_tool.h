// WwiseTool: static forwarders scripts use beside WwiseAPI; the switch, state and game
// parameter forms go straight to the engine, without WwiseAPI's checks.
#pragma once

#include <string_view>

#include "platform/engine/game_object.h"
#include "platform/lua/class_info.h"

namespace ashen {

class WwiseTool {
 public:
  static void SetSoundVolume(float volume);
  static void SetVoiceVolume(float volume);
  static void SetMusicVolume(float volume);
  static int SetState(std::string_view group, std::string_view state);
  static int SetSwitch(std::string_view group, std::string_view value, engine::GameObject* obj);
  // Globally without an object, else on the object.
  static int SetRTPCValue(std::string_view name, float value, engine::GameObject* obj = nullptr);
  static void SoundCtrl(bool) {}
  static void VoiceCtrl(bool) {}
  static void MusicCtrl(bool) {}
};

// The Lua surface (wwise_tool_lua.cpp).
const lua::ClassInfo& LuaClassOf(const WwiseTool*);

}  // namespace ashen
