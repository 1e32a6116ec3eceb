#include "app/game_scene.h"

#include "app/game_restart.h"
#include "app/main.h"
#include "map/map_component_types.h"
#include "platform/engine/component_factory.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_component_types.h"

namespace ashen {

void BuildGameScene(engine::Scene&) {
  auto cameraGroup = engine::GameObject::Create("CameraGroup");
  // The scene's one camera is its main camera: the view the player captures.
  auto baseCamera = engine::GameObject::Create("BaseCamera", cameraGroup.get());
  baseCamera->SetTag("MainCamera");
  baseCamera->AddComponent<render::Camera>();
  engine::GameObject::Create("Main")->AddComponent<Main>();
}

void RegisterGameScene() {
  auto& engine = engine::Engine::Current();
  // The game's scripts build their scenes with components they add by class name.
  auto& components = engine::ComponentFactory::Of(engine);
  components.Register(render::RenderComponentTypes());
  components.Register(MapComponentTypes());
  engine.scenes().RegisterScene(std::string(GameRestart::lauchSceneName), BuildGameScene);
}

}  // namespace ashen
