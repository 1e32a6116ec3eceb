#include "app/app_engine.h"

#include <filesystem>
#include <optional>
#include <unistd.h>

#include "base/debuger.h"
#include "base/log.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"

namespace ashen {
namespace {

std::weak_ptr<AppEngine> gEngineInstance;
std::optional<FpsWatcher> gRenderWatcher;
constexpr float kRenderWatcherSensitivity = 0.95f;

bool isDataFolderWritable() {
  const auto& folder = engine::Application::persistentDataPath();
  return access(folder.c_str(), W_OK) == 0;
}

}  // namespace

bool AppEngine::IsDebugBuild = false;
bool AppEngine::IsRootUser = false;

AppEngine* AppEngine::EngineInstance() { return gEngineInstance.lock().get(); }

FpsWatcher& AppEngine::RenderWatcher() {
  if (!gRenderWatcher) gRenderWatcher.emplace(kRenderWatcherSensitivity);
  return *gRenderWatcher;
}

AppEngine* AppEngine::New(engine::GameObject* sceneObject, std::shared_ptr<IAppEntry> entry,
                          std::shared_ptr<ModuleList> modules) {
  Debuger::Assert(sceneObject);
  Debuger::Assert(modules);
  auto* host = sceneObject->AddComponent<AppEngine>();
  host->isNewByStatic_ = true;
  host->GameModules = std::move(modules);
  host->AppEntry = std::move(entry);
  return host;
}

void AppEngine::Awake() {
  IsDebugBuild = engine::Application::isDebugBuild();
  ShowFps = IsDebugBuild;
  if (EngineInstance() != nullptr) Log::Error("Duplicated Instance Engine!!!");
  gEngineInstance = weak<AppEngine>();
  IsRootUser = isDataFolderWritable();
  StartCoroutine(DoInit());
}

void AppEngine::Start() { Debuger::Assert(isNewByStatic_); }

void AppEngine::Update() {
  if (ShowFps) RenderWatcher().OnUIUpdate();
}

engine::Routine AppEngine::DoInit() {
  co_await engine::NextFrame();
  if (AppEntry) co_await AppEntry->OnBeforeInit();
  co_await DoInitModules();
  if (AppEntry) co_await AppEntry->OnGameStart();
  IsInited = true;
}

engine::Routine AppEngine::DoInitModules() {
  if (!GameModules) co_return;
  for (const auto& module : *GameModules) co_await module->Init();
}

}  // namespace ashen
