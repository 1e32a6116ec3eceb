// The Lua surface of sound clips: asset handles that scripts pass back to the framework.
#include "platform/audio/audio_clip.h"

#include "platform/lua/class_binding.h"

namespace ashen::audio {

const lua::ClassInfo& LuaClassOf(const AudioClip*) {
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<AudioClip, bundle::BundleObject>("AudioClip", {});
  return kClass;
}

}  // namespace ashen::audio
