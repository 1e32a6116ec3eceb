// AppEngine: a module host. It runs an entry object's hooks and a list of modules, each as a
// frame routine, strictly one after another. An error in any of them ends the initialisation
// there and IsInited stays false.
#pragma once

#include <memory>
#include <vector>

#include "app/fps_watcher.h"
#include "platform/engine/component.h"

namespace ashen {

class IAppEntry {
 public:
  virtual ~IAppEntry() = default;
  virtual engine::Routine OnBeforeInit() = 0;
  virtual engine::Routine OnGameStart() = 0;
};

class IModuleInitable {
 public:
  virtual ~IModuleInitable() = default;
  virtual engine::Routine Init() = 0;
  // Progress of Init between 0 and 1; the host never reads it.
  virtual double InitProgress() const = 0;
};

class AppEngine : public engine::Component {
 public:
  using ModuleList = std::vector<std::shared_ptr<IModuleInitable>>;

  // Adds a host to `sceneObject`; asserts that the object and the module list are present.
  static AppEngine* New(engine::GameObject* sceneObject, std::shared_ptr<IAppEntry> entry,
                        std::shared_ptr<ModuleList> modules);

  static bool IsDebugBuild;
  static bool IsRootUser;
  static AppEngine* EngineInstance();
  // The frame-rate watcher of the overlay, made on first need.
  static FpsWatcher& RenderWatcher();

  bool ShowFps = false;
  bool IsInited = false;
  std::shared_ptr<IAppEntry> AppEntry;
  std::shared_ptr<ModuleList> GameModules;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine DoInit();
  engine::Routine DoInitModules();

  bool isNewByStatic_ = false;
};

}  // namespace ashen
