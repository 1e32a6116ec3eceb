// Scenes and scene loading. Scenes are built in code: a registry maps each scene name to the
// function that fills it. Loading in single mode replaces every loaded scene except the one that
// holds the objects marked to survive loads.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ashen::engine {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }
  const std::vector<std::shared_ptr<GameObject>>& rootObjects() const { return roots_; }

 private:
  friend class GameObject;
  friend class SceneManager;

  void addRoot(std::shared_ptr<GameObject> object);
  std::shared_ptr<GameObject> removeRoot(GameObject* object);
  void destroyAll();

  std::string name_;
  std::vector<std::shared_ptr<GameObject>> roots_;
};

// The state of an asynchronous scene operation; done on a later frame.
struct AsyncOperation {
  bool isDone = false;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  SceneManager();
  ~SceneManager();

  void RegisterScene(std::string name, Builder builder);

  // Loads a registered scene in single mode at once.
  Scene* LoadScene(std::string_view name);
  // Loads it at the start of the next frame.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  // A new empty scene, loaded beside the others.
  Scene* CreateScene(std::string name);
  void SetActiveScene(Scene* scene);
  Scene* activeScene() const { return active_; }
  // Destroys the scene's objects and drops it at the start of the next frame.
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);

  void DontDestroyOnLoad(GameObject* object);
  Scene* dontDestroyOnLoadScene() const { return persistent_.get(); }

  std::vector<Scene*> loadedScenes() const;

  // Runs the queued loads and unloads; the engine calls it at the start of each frame.
  void RunPendingOperations();
  // Destroys every scene, the surviving one included (engine shutdown).
  void Shutdown();

 private:
  struct Pending {
    enum class Kind { Load, Unload } kind;
    std::string name;
    Scene* scene;
    std::shared_ptr<AsyncOperation> operation;
  };

  void unload(Scene* scene);

  std::map<std::string, Builder, std::less<>> builders_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  std::vector<Pending> pending_;
};

}  // namespace ashen::engine
