#include "app/game_client_services.h"

#include <exception>

#include "base/log.h"
#include "app/main.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace ashen {
namespace {

// Hosts the wait for the unload in the "quit" scene, which outlives the scene being unloaded.
class QuitRunner : public engine::Component {
 public:
  static engine::Routine ExitWhenUnloaded(std::shared_ptr<engine::AsyncOperation> unload) {
    co_await engine::WaitUntil([&unload] { return unload == nullptr || unload->isDone; });
    try {
      engine::Application::Quit(0);
    } catch (const std::exception& e) {
      Log::Error("GameClientServices :: Quit has exception {0}", e.what());
    }
  }
};

}  // namespace

void GameClientServices::Quit() {
  if (Main* main = Main::Instance()) main->StopGameService();
  auto& scenes = engine::Engine::Current().scenes();
  engine::Scene* previous = scenes.activeScene();
  engine::Scene* quit = scenes.CreateScene("quit");
  scenes.SetActiveScene(quit);
  auto unload = previous != nullptr ? scenes.UnloadSceneAsync(previous) : nullptr;
  auto* runner = engine::GameObject::Create("QuitRunner")->AddComponent<QuitRunner>();
  runner->StartCoroutine(QuitRunner::ExitWhenUnloaded(std::move(unload)));
}

}  // namespace ashen
