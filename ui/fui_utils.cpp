#include "ui/fui_utils.h"

#include <utility>

#include "base/log.h"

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

void FUIUtils::SetQuitPath(std::function<void()> quit) { QuitPath() = std::move(quit); }

}  // namespace ashen
