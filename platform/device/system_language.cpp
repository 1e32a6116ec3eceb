#include "platform/device/system_language.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>

namespace ashen::device {
namespace {

// ISO 639 codes (with the old ones Java still reports: "iw", "in") to the engine's names.
constexpr std::pair<std::string_view, std::string_view> kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},  {"ca", "Catalan"},
    {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},     {"el", "Greek"},      {"en", "English"},
    {"es", "Spanish"},    {"et", "Estonian"},   {"eu", "Basque"},     {"fi", "Finnish"},    {"fo", "Faroese"},
    {"fr", "French"},     {"he", "Hebrew"},     {"hr", "SerboCroatian"}, {"hu", "Hungarian"}, {"id", "Indonesian"},
    {"in", "Indonesian"}, {"is", "Icelandic"},  {"it", "Italian"},    {"iw", "Hebrew"},     {"ja", "Japanese"},
    {"ko", "Korean"},     {"lt", "Lithuanian"}, {"lv", "Latvian"},    {"nb", "Norwegian"},  {"nl", "Dutch"},
    {"nn", "Norwegian"},  {"no", "Norwegian"},  {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},
    {"ru", "Russian"},    {"sh", "SerboCroatian"}, {"sk", "Slovak"},  {"sl", "Slovenian"},  {"sr", "SerboCroatian"},
    {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
    {"zh", "ChineseSimplified"},
};

// Regions and scripts that write Chinese in traditional characters.
constexpr std::array<std::string_view, 4> kTraditionalChinese = {"tw", "hk", "mo", "hant"};

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// "zh_TW.UTF-8@euro" -> language "zh", rest "tw"; "zh-Hant-HK" -> "zh", "hant-hk".
std::pair<std::string, std::string> split(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  const std::size_t cut = locale.find_first_of("_-");
  const std::string language = lowerCase(locale.substr(0, cut));
  const std::string rest = cut == std::string_view::npos ? std::string() : lowerCase(locale.substr(cut + 1));
  return {language, rest};
}

bool isTraditional(std::string_view rest) {
  return std::any_of(kTraditionalChinese.begin(), kTraditionalChinese.end(),
                     [&](std::string_view tag) { return rest.starts_with(tag) || rest.ends_with(tag); });
}

}  // namespace

std::string_view SystemLanguage::FromLocale(std::string_view locale) {
  const auto parts = split(locale);
  const std::string& language = parts.first;
  const std::string& rest = parts.second;
  if (language == "c" || language == "posix") return "English";
  if (language == "zh" && isTraditional(rest)) return "ChineseTraditional";
  const auto* found = std::find_if(std::begin(kLanguages), std::end(kLanguages),
                                  [&](const auto& entry) { return entry.first == language; });
  return found != std::end(kLanguages) ? found->second : "Unknown";
}

std::string_view SystemLanguage::Current() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return FromLocale(value);
  }
  return FromLocale("C");
}

}  // namespace ashen::device
