// The engine's player preferences: one process-wide store in the document folder
// (Application::persistentDataPath()), opened on first use and again when that folder changes.
// Main thread only. Reads of a missing key, or of a store that cannot be opened, give the default.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ashen::store {

class PlayerPrefs {
 public:
  static constexpr std::string_view kFileName = "player_prefs.db";

  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  // True once the value is stored: it survives the process being killed (see PreferenceStore).
  static bool SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static bool DeleteKey(std::string_view key);
  static bool DeleteAll();

  static std::filesystem::path FilePath();
};

}  // namespace ashen::store
