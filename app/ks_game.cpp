#include "app/ks_game.h"

#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "resource/res_mgr.h"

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
}

void KSGame::Update() {
  // The bundle manager's frame comes first: loads it completes are seen by the rest of the frame.
  ResMgr::Update();
}

}  // namespace ashen
