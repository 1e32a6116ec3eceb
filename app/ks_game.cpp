#include "app/ks_game.h"

#include <memory>

#include "app/log.h"
#include "hotupdate/hu_loading.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace ashen {
namespace {
std::weak_ptr<KSGame> gInstance;
}

KSGame::KSGame()
    : fontDict{{"Font/DMSerifText-Regular.ttf", "DM Serif Text"}, {"Font/NotoSerifThai-CondensedLight.ttf", "Thai"}} {}

KSGame* KSGame::Instance() { return gInstance.lock().get(); }

void KSGame::Awake() {
  gInstance = weak<KSGame>();
  _ksGameTrans = &transform();
  engine::Engine::Current().scenes().DontDestroyOnLoad(&gameObject());
  closeLoading();
}

// The loading screen stays up until the Lua entry script has returned.
void KSGame::closeLoading() {
  HULoading::packageAdded = false;
  Log::Debug("HULoadingClose");
  HULoading::Close();
}

}  // namespace ashen
