#include "platform/engine/scene.h"

#include <algorithm>

#include "platform/log/engine_log.h"
#include "platform/engine/game_object.h"

namespace ashen::engine {

constexpr const char* kSurvivingSceneName = "DontDestroyOnLoad";

Scene::~Scene() { destroyAll(); }

void Scene::addRoot(std::shared_ptr<GameObject> object) {
  object->scene_ = this;
  roots_.push_back(std::move(object));
}

std::shared_ptr<GameObject> Scene::removeRoot(GameObject* object) {
  // Scenes are torn down from the last root, so the search starts there.
  const auto found = std::find_if(roots_.rbegin(), roots_.rend(), [object](const auto& root) { return root.get() == object; });
  if (found == roots_.rend()) return nullptr;
  auto held = *found;
  roots_.erase(std::next(found).base());
  return held;
}

void Scene::destroyAll() {
  while (!roots_.empty()) GameObject::DestroyImmediate(roots_.back().get());
}

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>(kSurvivingSceneName)) {}

SceneManager::~SceneManager() { Shutdown(); }

void SceneManager::RegisterScene(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

Scene* SceneManager::LoadScene(std::string_view name) {
  const auto builder = builders_.find(name);
  if (builder == builders_.end()) {
    log::EngineLog::Write(log::LogKind::Error, "Scene '" + std::string(name) + "' is not registered");
    return nullptr;
  }
  while (!scenes_.empty()) unload(scenes_.back().get());
  Scene* scene = CreateScene(std::string(name));
  active_ = scene;
  builder->second(*scene);
  return scene;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto operation = std::make_shared<AsyncOperation>();
  pending_.push_back(Pending{Pending::Kind::Load, std::string(name), nullptr, operation});
  return operation;
}

Scene* SceneManager::CreateScene(std::string name) {
  scenes_.push_back(std::make_unique<Scene>(std::move(name)));
  return scenes_.back().get();
}

void SceneManager::SetActiveScene(Scene* scene) { active_ = scene; }

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
  auto operation = std::make_shared<AsyncOperation>();
  pending_.push_back(Pending{Pending::Kind::Unload, {}, scene, operation});
  return operation;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
  GameObject* root = object;
  while (root->parent() != nullptr) root = root->parent();
  if (root->scene() == persistent_.get() || root->scene() == nullptr) return;
  persistent_->addRoot(root->scene()->removeRoot(root));
}

std::vector<Scene*> SceneManager::loadedScenes() const {
  std::vector<Scene*> loaded;
  loaded.reserve(scenes_.size() + 1);
  for (const auto& scene : scenes_) loaded.push_back(scene.get());
  loaded.push_back(persistent_.get());
  return loaded;
}

void SceneManager::RunPendingOperations() {
  if (pending_.empty()) return;
  auto operations = std::move(pending_);
  pending_.clear();
  for (auto& operation : operations) {
    if (operation.kind == Pending::Kind::Load) {
      LoadScene(operation.name);
    } else {
      unload(operation.scene);
    }
    operation.operation->isDone = true;
  }
}

void SceneManager::unload(Scene* scene) {
  const auto found = std::find_if(scenes_.begin(), scenes_.end(), [scene](const auto& held) { return held.get() == scene; });
  if (found == scenes_.end()) return;
  // The scene leaves the list before its objects are destroyed, so their OnDestroy sees it gone.
  std::unique_ptr<Scene> unloading = std::move(*found);
  scenes_.erase(found);
  if (active_ == scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
  unloading->destroyAll();
}

void SceneManager::Shutdown() {
  while (!scenes_.empty()) unload(scenes_.back().get());
  if (persistent_) persistent_->destroyAll();
}

}  // namespace ashen::engine
