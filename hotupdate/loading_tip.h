// LoadingTip: the loading screen's texts in the player's language, from the built-in tip table
// "I18nLoadingConfig". The language is chosen once (the player's cached choice, else the
// device's) and kept until Reset, which the game-service stop calls so a restart chooses again.
#pragma once

#include <string>
#include <string_view>

#include "platform/lua/class_info.h"

namespace ashen {

class LoadingTip {
 public:
  static constexpr std::string_view TableName = "I18nLoadingConfig";
  static constexpr std::string_view LanguageCacheKey = "LANGUAGE_CACHE";

  // The language chosen, as the tip table and the player-support service name it; kept in
  // HotUpdateState, so a new run of the client chooses again.
  struct Choice {
    std::string tipCode;
    std::string sdkCode;
  };

  // The text of `id` in the chosen language; the id itself when the table has no such text,
  // and the empty string for an empty id.
  static std::string GetTip(std::string_view id);
  // The tip table's language code ("cn", "en", "fr", "gr"...).
  static const std::string& GetLan();
  // The player-support service's code for the same language ("zh-CN", "en", "de"...).
  static const std::string& GetSdkLan();
  // Forgets the chosen language; the table itself stays loaded.
  static void Reset();
};

const lua::ClassInfo& LuaClassOf(const LoadingTip*);

}  // namespace ashen
