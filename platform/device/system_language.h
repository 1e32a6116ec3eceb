// The system language under the engine's names ("English", "ChineseSimplified", ...), taken from
// the process locale the way POSIX programs choose their message language.
#pragma once

#include <string_view>

namespace ashen::device {

class SystemLanguage {
 public:
  // From LC_ALL, LC_MESSAGES, then LANG, the first one set and not empty.
  static std::string_view Current();

  // "zh_CN.UTF-8", "pt_BR", "de", "C"...: the engine's name, or "Unknown". The C and POSIX
  // locales are the untranslated programs' English.
  static std::string_view FromLocale(std::string_view locale);
};

}  // namespace ashen::device
