#include "platform/ui/font_manager.h"

#include <utility>

namespace ashen::ui {

std::map<std::string, std::shared_ptr<DynamicFont>, std::less<>>& FontManager::fonts() {
  static std::map<std::string, std::shared_ptr<DynamicFont>, std::less<>> instance;
  return instance;
}

void FontManager::RegisterFont(std::shared_ptr<DynamicFont> font, std::string alias) {
  if (font == nullptr) return;
  if (alias.empty()) alias = font->name();
  fonts().insert_or_assign(std::move(alias), std::move(font));
}

void FontManager::UnregisterFont(std::string_view alias) {
  if (const auto found = fonts().find(alias); found != fonts().end()) fonts().erase(found);
}

std::shared_ptr<DynamicFont> FontManager::GetFont(std::string_view alias) {
  const auto found = fonts().find(alias);
  return found != fonts().end() ? found->second : nullptr;
}

void FontManager::Clear() { fonts().clear(); }

}  // namespace ashen::ui
