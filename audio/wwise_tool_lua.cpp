// Client.WwiseTool: the volume forwarders, and switches, states and game parameters straight to
// the engine.
#include "audio/wwise_tool.h"

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

// A function pointer carries no default arguments, so the two-argument call needs a function of
// its own; it is bound beside the three-argument form under the one name SetRTPCValue.
int GlobalParameter(std::string_view name, float value) { return WwiseTool::SetRTPCValue(name, value); }

}  // namespace

// The pointer only picks the overload by type and is never read, so null will do. The tables are
// static because the caller receives a reference to kClass, which refers to kMembers.
const lua::ClassInfo& LuaClassOf(const WwiseTool*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&WwiseTool::SetSoundVolume>("SetSoundVolume"),
      lua::Function<&WwiseTool::SetVoiceVolume>("SetVoiceVolume"),
      lua::Function<&WwiseTool::SetMusicVolume>("SetMusicVolume"),
      lua::Function<&WwiseTool::SetState>("SetState"),
      lua::Function<&WwiseTool::SetSwitch>("SetSwitch"),
      lua::Function<&GlobalParameter, &WwiseTool::SetRTPCValue>("SetRTPCValue"),
      lua::Function<&WwiseTool::SoundCtrl>("SoundCtrl"),
      lua::Function<&WwiseTool::VoiceCtrl>("VoiceCtrl"),
      lua::Function<&WwiseTool::MusicCtrl>("MusicCtrl"),
  };
  static constexpr lua::ClassInfo kClass{"WwiseTool", kMembers};
  return kClass;
}

}  // namespace ashen
