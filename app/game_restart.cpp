#include "app/game_restart.h"

#include "app/ks_game.h"
#include "app/main.h"
#include "net/network_manager.h"
#include "resource/res_mgr.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace ashen {

void GameRestart::Start() {
  engine::Engine::Current().scenes().DontDestroyOnLoad(&gameObject());
  beginRestart();
}

void GameRestart::RestartGame() {
  resetFlag = true;
  beginRestart();
}

// The component's other routines are stopped before the new run starts: stopped from inside
// the run, they would take the run itself down with them.
void GameRestart::beginRestart() {
  StopAllCoroutines();
  StartCoroutine(RestartToLogin());
}

engine::Routine GameRestart::RestartToLogin() {
  NetworkManager::Dispose();
  if (auto* game = gameObject().GetComponent<KSGame>()) engine::GameObject::DestroyImmediate(game);
  ResMgr::DisposeAll();

  // The reloaded scene brings a new Main; the one to remove is the one running now.
  std::weak_ptr<engine::GameObject> oldMainObject;
  if (Main* main = Main::Instance()) oldMainObject = main->gameObject().weak_from_this();

  const auto load = engine::Engine::Current().scenes().LoadSceneAsync(lauchSceneName);
  co_await engine::WaitUntil([&load] { return load->isDone; });

  engine::GameObject::Destroy(&gameObject());
  if (auto old = oldMainObject.lock()) engine::GameObject::Destroy(old.get());
}

}  // namespace ashen
