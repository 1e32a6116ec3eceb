/*
 * Keeps one process-wide quit callback for QuitGame to run, and swaps a font by registering
 * another under the old name.
 */
#include "ui/fui_utils.h"

#include <utility>

#include "base/log.h"
#include "platform/ui/font_manager.h"
#include "ui/ui_fonts.h"

namespace ashen {
namespace {

std::function<void()>& QuitPath() {
  static std::function<void()> quit;
  return quit;
}

}  // namespace

void FUIUtils::QuitGame() {
  if (!QuitPath()) {
    Log::Error("FUIUtils.QuitGame: the client has no quit path");
    return;
  }
  QuitPath()();
}

void FUIUtils::ReplaceFont(const std::string& oldname, const std::string& newname) {
  ui::FontManager::UnregisterFont(oldname);
  // The old name is already unregistered here, so when no font loads it stays without one.
  if (auto font = LoadUIFont(newname, newname)) ui::FontManager::RegisterFont(std::move(font), oldname);
}

void FUIUtils::SetQuitPath(std::function<void()> quit) { QuitPath() = std::move(quit); }

}  // namespace ashen
