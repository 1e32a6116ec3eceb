#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/tests/recording_component.h"
#include "tests/support/log_capture.h"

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

// Root > Middle > Leaf. Putting an object under itself or below itself would make a cycle: the
// move is refused with an error and the hierarchy stays as it was.
TEST(Scenes, SetParentRefusesTheObjectItselfAndItsDescendants) {
  struct Case {
    const char* object;
    const char* newParent;
  };
  for (const Case& refused : {Case{"Middle", "Middle"}, Case{"Root", "Middle"}, Case{"Root", "Leaf"},
                              Case{"Middle", "Leaf"}}) {
    Engine engine;
    ashen::testing::LogCapture log;
    auto root = GameObject::Create("Root");
    GameObject* middle = GameObject::Create("Middle", root.get()).get();
    GameObject* leaf = GameObject::Create("Leaf", middle).get();
    GameObject* object = GameObject::Find(refused.object);
    GameObject* newParent = GameObject::Find(refused.newParent);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(newParent, nullptr);

    object->SetParent(newParent);

    const std::string context = std::string(refused.object) + " under " + refused.newParent;
    EXPECT_EQ(root->parent(), nullptr) << context;
    EXPECT_EQ(middle->parent(), root.get()) << context;
    EXPECT_EQ(leaf->parent(), middle) << context;
    EXPECT_THAT(root->children(), ElementsAre(middle->shared_from_this())) << context;
    EXPECT_THAT(middle->children(), ElementsAre(leaf->shared_from_this())) << context;
    EXPECT_TRUE(leaf->children().empty()) << context;
    EXPECT_EQ(GameObject::Find("Root/Middle/Leaf"), leaf) << context;
    EXPECT_THAT(log.texts(), ElementsAre("Cannot set the parent of '" + std::string(refused.object) + "' to '" +
                                         refused.newParent + "': it is the object itself or one of its descendants"))
        << context;
  }
}

// The refusal is about cycles only: moving a descendant up, or an object under a sibling, works.
TEST(Scenes, SetParentMovesAnObjectUnderAnyObjectOutsideItsSubtree) {
  Engine engine;
  auto root = GameObject::Create("Root");
  GameObject* middle = GameObject::Create("Middle", root.get()).get();
  GameObject* leaf = GameObject::Create("Leaf", middle).get();
  GameObject* sibling = GameObject::Create("Sibling", root.get()).get();

  leaf->SetParent(root.get());
  EXPECT_EQ(leaf->parent(), root.get());
  middle->SetParent(sibling);
  EXPECT_EQ(GameObject::Find("Root/Sibling/Middle"), middle);
  sibling->SetParent(leaf);
  EXPECT_EQ(GameObject::Find("Root/Leaf/Sibling/Middle"), middle);
}

}  // namespace
}  // namespace ashen::engine
