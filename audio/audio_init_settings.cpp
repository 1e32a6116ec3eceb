/*
 * Builds the settings by laying resources over the built-in defaults: the common one first, then
 * on Android a second one over the same object. A key that is absent or of the wrong type leaves
 * the value beneath it.
 */
#include "audio/audio_init_settings.h"

#include "base/log.h"
#include "platform/codec/json.h"
#include "platform/engine/application.h"

namespace ashen {
namespace {

// Applies the resource's keys over settings; false (and a logged error) when it is missing or
// is no JSON object.
bool ApplyResource(std::string_view path, const AudioSettingsSource& source, AudioInitSettings& settings) {
  if (engine::Application::isDebugBuild()) Log::Debug("Audio init settings: {0}", std::string(path));
  const std::optional<std::string> text = source(path);
  if (!text) {
    Log::Error("Audio init settings {0} not found; the audio engine starts on its defaults", std::string(path));
    return false;
  }
  const auto json = codec::ParseJson(*text);
  if (!json || !json->is_object()) {
    Log::Error("Audio init settings {0} are no JSON object; the audio engine starts on its defaults",
               std::string(path));
    return false;
  }
  if (auto it = json->find("init_bank"); it != json->end() && it->is_string()) settings.initBank = *it;
  if (auto it = json->find("language"); it != json->end() && it->is_string()) settings.language = *it;
  // Accepts unsigned whole numbers only, so -1, 1.5 or "1" keeps the earlier seed.
  if (auto it = json->find("random_seed"); it != json->end() && it->is_number_unsigned()) {
    settings.randomSeed = it->get<std::uint32_t>();
  }
  return true;
}

}  // namespace

AudioInitSettings LoadAudioInitSettings(std::string_view platform, const AudioSettingsSource& source) {
  AudioInitSettings settings;
  if (!ApplyResource(kAudioSettingsPath, source, settings)) return {};
  // A failure here also drops what the common resource had set, so the result is never half
  // applied. When both load, an Android resource with just a language keeps the common bank and
  // seed.
  if (platform == "Android" && !ApplyResource(kAndroidAudioSettingsPath, source, settings)) return {};
  return settings;
}

}  // namespace ashen
