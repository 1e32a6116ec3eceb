#include "app/game_scene.h"

#include "app/game_restart.h"
#include "app/main.h"
#include "camera/camera_controller.h"
#include "camera/camera_rig.h"
#include "map/map_component_types.h"
#include "platform/engine/component_factory.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/gesture/gesture_input.h"
#include "platform/render/camera.h"
#include "platform/render/render_component_types.h"

namespace ashen {

void BuildGameScene(engine::Scene&) {
  auto cameraGroup = engine::GameObject::Create("CameraGroup");
  // The scene's one camera is its main camera: the view the player captures.
  auto baseCamera = engine::GameObject::Create("BaseCamera", cameraGroup.get());
  baseCamera->SetTag("MainCamera");
  auto* mapCamera = baseCamera->AddComponent<render::Camera>();
  auto* main = engine::GameObject::Create("Main")->AddComponent<Main>();
  // The map camera rig drives the base camera; Main hands its controller and gestures to Lua.
  CameraController& controller = BuildCameraRig(*mapCamera);
  main->CameraController = controller.weak<CameraController>();
  main->GestureInput = controller.GestureInput()->weak<gesture::GestureInput>();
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
