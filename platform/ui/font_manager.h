// The registry of UI fonts by alias. Registering under an alias that is taken replaces the
// font there; the restart clears the registry before the fonts are loaded again.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/dynamic_font.h"

namespace ashen::ui {

class FontManager {
 public:
  // Under `alias`, or under the font's own name when the alias is empty.
  static void RegisterFont(std::shared_ptr<DynamicFont> font, std::string alias = {});
  static void UnregisterFont(std::string_view alias);
  // The font registered under `alias`; null when none is.
  static std::shared_ptr<DynamicFont> GetFont(std::string_view alias);
  static void Clear();

 private:
  static std::map<std::string, std::shared_ptr<DynamicFont>, std::less<>>& fonts();
};

}  // namespace ashen::ui
