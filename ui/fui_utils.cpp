#include "ui/fui_utils.h"

#include "app/game_client_services.h"

namespace ashen {

void FUIUtils::QuitGame() { GameClientServices::Quit(); }

}  // namespace ashen
