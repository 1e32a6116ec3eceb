// The audio engine's start-up settings as the content ships them: a common JSON resource beside
// the banks in the in-app bank folder, and for Android builds a second one whose values take
// precedence over it.
//
//   {"init_bank": "Init", "language": "English(US)", "random_seed": 1}
//
// Every key is optional. They travel with the banks they name, and are read as the banks are
// (through the resource module, out of a package too); a missing one is logged and the engine
// starts on the defaults.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ashen {

struct AudioInitSettings {
  // The bank with the buses, groups and game parameters, loaded at every start.
  std::string initBank = "Init";
  std::string language = "English(US)";
  std::uint32_t randomSeed = 1;
  friend bool operator==(const AudioInitSettings&, const AudioInitSettings&) = default;
};

inline constexpr std::string_view kAudioSettingsPath = "AudioInitSettings.json";
inline constexpr std::string_view kAndroidAudioSettingsPath = "AudioInitSettings_Android.json";
// A settings resource larger than this is refused.
inline constexpr std::uintmax_t kMaxAudioSettingsBytes = 64u << 10;

// The text of a resource by its name in the bank folder, or none when it is missing.
using AudioSettingsSource = std::function<std::optional<std::string>(std::string_view path)>;

// The settings for the build platform; the defaults when a resource is missing or unreadable.
AudioInitSettings LoadAudioInitSettings(std::string_view platform, const AudioSettingsSource& source);

}  // namespace ashen
