#include "hotupdate/loading_tip.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "base/log.h"
#include "base/run_state.h"
#include "hotupdate/builtin_resources.h"
#include "hotupdate/hot_update_state.h"
#include "platform/codec/json.h"
#include "platform/device/system_language.h"
#include "platform/store/player_prefs.h"

namespace ashen {
namespace {

struct Language {
  std::string_view deviceName;
  std::string_view tipCode;
  std::string_view sdkCode;
};

constexpr std::array kLanguages{
    Language{"Chinese", "cn", "zh-CN"},  Language{"ChineseSimplified", "cn", "zh-CN"},
    Language{"English", "en", "en"},     Language{"French", "fr", "fr"},
    Language{"German", "gr", "de"},      Language{"Russian", "ru", "ru"},
    Language{"Portuguese", "pt", "pt"},  Language{"Japanese", "jp", "ja"},
    Language{"Arabic", "ar", "ar"},      Language{"Indonesian", "bi", "bi"},
    Language{"Unknown", "en", "en"},
};
constexpr Language kFallback{"Unknown", "en", "en"};

// Tip id -> language code -> text.
using TipTable = std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;

TipTable parseTable(std::string_view text) {
  TipTable table;
  const auto json = codec::ParseJson(text);
  if (!json || !json->is_array()) {
    Log::Error("LoadingTip: {0} is not a JSON array", LoadingTip::TableName);
    return table;
  }
  for (const auto& object : *json) {
    if (!object.is_object() || !object.contains("id") || !object["id"].is_string()) continue;
    auto& texts = table[object["id"].get<std::string>()];
    texts.clear();  // a later object with the same id replaces the earlier one
    for (const auto& [code, value] : object.items()) {
      if (code != "id" && value.is_string()) texts[code] = value.get<std::string>();
    }
  }
  return table;
}

const TipTable& table() {
  static const TipTable loaded = [] {
    const std::string_view text = BuiltinResources::Load(LoadingTip::TableName).value_or("");
    Log::Debug("Content={0}", text.size());
    return parseTable(text);
  }();
  return loaded;
}

const Language* byTipCode(std::string_view code) {
  const auto found = std::ranges::find(kLanguages, code, &Language::tipCode);
  return found == kLanguages.end() ? nullptr : &*found;
}

const Language& chooseLanguage() {
  const std::string cached = store::PlayerPrefs::GetString(LoadingTip::LanguageCacheKey);
  const Language* chosen = cached.empty() ? nullptr : byTipCode(cached);
  if (chosen == nullptr) {
    const std::string_view device = device::SystemLanguage::Current();
    const auto found = std::ranges::find(kLanguages, device, &Language::deviceName);
    chosen = found == kLanguages.end() ? &kFallback : &*found;
  }
  Log::Debug("LoadingTip.language={0}", chosen->tipCode);
  return *chosen;
}

std::optional<LoadingTip::Choice>& chosen() { return RunState<HotUpdateState>::Current().tipLanguage; }

const LoadingTip::Choice& choice() {
  auto& made = chosen();
  if (!made) {
    const Language& language = chooseLanguage();
    made = LoadingTip::Choice{std::string(language.tipCode), std::string(language.sdkCode)};
  }
  return *made;
}

}  // namespace

std::string LoadingTip::GetTip(std::string_view id) {
  if (id.empty()) return {};
  const TipTable& tips = table();
  const auto texts = tips.find(id);
  if (texts == tips.end()) return std::string(id);
  const auto text = texts->second.find(GetLan());
  return text == texts->second.end() ? std::string(id) : text->second;
}

const std::string& LoadingTip::GetLan() { return choice().tipCode; }
const std::string& LoadingTip::GetSdkLan() { return choice().sdkCode; }
void LoadingTip::Reset() { chosen().reset(); }

}  // namespace ashen
