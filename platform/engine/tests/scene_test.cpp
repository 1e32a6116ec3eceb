#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/tests/recording_component.h"

namespace ashen::engine {
namespace {

using ::testing::ElementsAre;
using testing::RecordingComponent;

void buildGame(Scene&) {
  auto group = GameObject::Create("CameraGroup");
  GameObject::Create("BaseCamera", group.get());
  GameObject::Create("Main");
}

TEST(Scenes, FindsObjectsByPathAndByName) {
  Engine engine;
  engine.scenes().RegisterScene("Game", buildGame);
  engine.scenes().LoadScene("Game");
  GameObject* camera = GameObject::Find("CameraGroup/BaseCamera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->name(), "BaseCamera");
  EXPECT_EQ(GameObject::Find("BaseCamera"), camera);
  EXPECT_EQ(GameObject::Find("CameraGroup/Nope"), nullptr);
  camera->parent()->SetActive(false);
  EXPECT_EQ(GameObject::Find("CameraGroup/BaseCamera"), nullptr) << "inactive objects are not found";
}

TEST(Scenes, SingleLoadReplacesScenesButKeepsSurvivors) {
  std::vector<std::string> log;
  Engine engine;
  engine.scenes().RegisterScene("Game", buildGame);
  engine.scenes().LoadScene("Game");
  auto survivor = GameObject::Create("Survivor");
  engine.scenes().DontDestroyOnLoad(survivor.get());
  GameObject::Find("Main")->AddComponent<RecordingComponent>(&log, "old");
  log.clear();

  const auto load = engine.scenes().LoadSceneAsync("Game");
  EXPECT_FALSE(load->isDone);
  engine.Step(0.1);
  EXPECT_TRUE(load->isDone);
  EXPECT_THAT(log, ElementsAre("old.OnDisable", "old.OnDestroy"));
  EXPECT_EQ(GameObject::Find("Survivor"), survivor.get());
  EXPECT_NE(GameObject::Find("CameraGroup/BaseCamera"), nullptr);
  EXPECT_EQ(engine.scenes().activeScene()->name(), "Game");
}

TEST(Scenes, FindObjectOfTypeSkipsDestroyedComponents) {
  std::vector<std::string> log;
  Engine engine;
  auto object = GameObject::Create("A");
  auto* first = object->AddComponent<RecordingComponent>(&log);
  EXPECT_EQ(engine.FindObjectOfType<RecordingComponent>(), first);
  GameObject::DestroyImmediate(first);
  EXPECT_EQ(engine.FindObjectOfType<RecordingComponent>(), nullptr);
}

TEST(Scenes, UnloadingASceneDestroysItsObjectsOnTheNextFrame) {
  Engine engine;
  engine.scenes().RegisterScene("Game", buildGame);
  Scene* game = engine.scenes().LoadScene("Game");
  Scene* quit = engine.scenes().CreateScene("quit");
  engine.scenes().SetActiveScene(quit);
  std::weak_ptr<GameObject> main = GameObject::Find("Main")->weak_from_this();
  const auto unload = engine.scenes().UnloadSceneAsync(game);
  engine.Step(0.1);
  EXPECT_TRUE(unload->isDone);
  EXPECT_TRUE(main.expired());
  EXPECT_EQ(engine.scenes().activeScene(), quit);
}

}  // namespace
}  // namespace ashen::engine
