#include "app/main.h"

#include <array>
#include <locale>

#include "app/game_client_services.h"
#include "app/ks_game.h"
#include "audio/audio_mgr.h"
#include "audio/wwise_mgr.h"
#include "base/log.h"
#include "camera/camera_controller.h"
#include "hotupdate/game_version.h"
#include "hotupdate/gate_config.h"
#include "hotupdate/hot_update_flow.h"
#include "hotupdate/staged_update.h"
#include "lua/lua_animation_event.h"
#include "lua/lua_behaviour.h"
#include "lua/x_lua_event.h"
#include "lua/x_lua_mgr.h"
#include "hotupdate/hu_loading.h"
#include "hotupdate/loading_tip.h"
#include "net/network_manager.h"
#include "resource/res_mgr.h"
#include "resource/resource_module.h"
#include "hotupdate/user_event_key.h"
#include "sdk/ai_help_tool.h"
#include "sdk/analyze_report.h"
#include "sdk/device_info.h"
#include "sdk/local_push.h"
#include "sdk/report_extras_data.h"
#include "sdk/sdk_mgr.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/log/engine_log.h"
#include "platform/engine/game_object.h"
#include "platform/gesture/gesture_input.h"
#include "platform/render/camera.h"
#include "platform/ui/font_manager.h"
#include "platform/ui/ui_object_factory.h"
#include "platform/ui/ui_package.h"
#include "platform/ui/ui_root.h"
#include "ui/custom_g_loader.h"
#include "ui/emoji_mgr.h"
#include "ui/fui_package_mgr.h"
#include "ui/fui_sprite_mgr.h"
#include "ui/fui_utils.h"

namespace ashen {
namespace {

std::weak_ptr<render::Camera> gBaseCamera;
bool gIsRestarted = false;

constexpr int kTargetFrameRate = 30;
constexpr int kDesignWidth = 750;
constexpr int kDesignHeight = 1334;
// Wider than the design aspect matches the height, so the full design height stays visible.
constexpr double kDesignAspect = 0.5622188905547226;
constexpr glm::vec4 kEnteredBackground{0.5f, 0.5f, 0.5f, 1.0f};
constexpr glm::vec4 kStoppedBackground{0.0f, 0.0f, 0.0f, 1.0f};

// Lua behaviours make their templates' objects through the resources, and a prefab that fails
// to load shows the Lua call stack that asked for it.
void ConnectResourcesToLua() {
  LuaBehaviour::SetTemplateInstantiator([](const std::string& path) { return ResMgr::InstantiatePrefab(path); });
  ResMgr::SetScriptStackReporter([](std::string_view path) { XLuaMgr::Instance().PrintTraceback(path); });
}

engine::Routine EnterGame(Main& main) {
  co_await engine::NextFrame(2);
  Log::Debug("gotoGame!!!!!!");
  main.doEnterGame();
}

}  // namespace

std::string Main::SavaAccount;
engine::Rect Main::sArea;

Main* Main::Instance() { return dynamic_cast<Main*>(UpdateHost::Current()); }
void Main::SetInstance(Main* main) { UpdateHost::SetCurrent(main); }
render::Camera* Main::baseCamera() { return gBaseCamera.lock().get(); }
bool Main::Restarted() { return gIsRestarted; }

std::span<const Main::Step> Main::LaunchOrder() {
  static constexpr std::array<Step, 8> kSteps{{
      {"SetInstance", &Main::becomeInstance},
      {"InstallHotUpdateFlow", &Main::installHotUpdateFlow},
      {"InstallQuitPath", &Main::installQuitPath},
      {"SetFrameRate", &Main::setFrameRate},
      {"TrackLaunchGame", &Main::trackLaunchGame},
      {"setScreenMatch", &Main::matchScreen},
      {"InitMain", &Main::InitMain},
      {"InvariantCulture", &Main::useInvariantCulture},
  }};
  return kSteps;
}

std::span<const Main::Step> Main::InitOrder() {
  static constexpr std::array<Step, 8> kSteps{{
      {"setScreenMatch", &Main::matchScreen},
      {"SetLogLevel", &Main::setLogLevel},
      {"InitResourcePaths", &Main::initResourcePaths},
      {"InitDeviceInfo", &Main::initDeviceInfo},
      {"OpenLoading", &Main::openLoading},
      {"TipInitSdk", &Main::tipInitSdk},
      {"InitSdk", &Main::initSdk},
      {"StartCheckUpdate", &Main::StartCheckUpdate},
  }};
  return kSteps;
}

std::span<const Main::Step> Main::CheckUpdateOrder() {
  static constexpr std::array<Step, 6> kSteps{{
      {"TipInitFilesystem", &Main::tipInitFilesystem},
      {"RestoreCountry", &Main::restoreCountry},
      {"TipInitManifest", &Main::tipInitManifest},
      {"UseCustomGLoader", &Main::useCustomGLoader},
      {"TipCheckDownloading", &Main::tipCheckDownloading},
      {"CheckUpdate", &Main::checkUpdate},
  }};
  return kSteps;
}

std::span<const Main::Step> Main::StopOrder() {
  static constexpr std::array<Step, 20> kSteps{{
      {"FreezeTime", &Main::freezeTime},
      {"MarkStageRestarting", &Main::markStageRestarting},
      {"BlackenCamera", &Main::blackenCamera},
      {"CleanCache", &Main::cleanTelemetryCache},
      {"MarkRestarted", &Main::markRestarted},
      {"StopAllSound", &Main::stopAllSound},
      {"StopAllCoroutines", &Main::stopRoutines},
      {"ClearEmoji", &Main::clearEmoji},
      {"DisposeNetworkManager", &Main::disposeNetwork},
      {"DestroyLuaBehaviour", &Main::destroyLuaBehaviour},
      {"ClearUIObjectFactory", &Main::clearUIObjectFactory},
      {"DisposeWwise", &Main::disposeWwise},
      {"DestroyKSGame", &Main::destroyGame},
      {"DestroyLuaBehaviourComponent", &Main::destroyLuaBehaviourComponent},
      {"ClearLuaEvents", &Main::clearLuaEvents},
      {"DisposeUIPackages", &Main::disposeUIPackages},
      {"ClearAnimationEvents", &Main::clearAnimationEvents},
      {"UnRegisteEvent", &Main::unregisterNotifications},
      {"ClearReportExtrasData", &Main::clearReportContext},
      {"ResetLoadingTip", &Main::resetLoadingTip},
  }};
  return kSteps;
}

std::span<const Main::Step> Main::StartAgainOrder() {
  static constexpr std::array<Step, 13> kSteps{{
      {"RemoveUIPackages", &Main::removeUIPackages},
      {"ReloadResources", &Main::reloadResourcesOnFreshState},
      {"LogRestartStage", &Main::logRestartStage},
      {"UseCustomGLoader", &Main::useCustomGLoader},
      {"CloseLoading", &Main::closeLoading},
      {"RenewHotUpdateState", &Main::renewHotUpdateState},
      {"RestoreCountry", &Main::restoreCountry},
      {"DisposeUIStage", &Main::disposeUIStage},
      {"ReCreateLua", &Main::recreateLua},
      {"InitWwise", &Main::initWwise},
      {"RecreateUIStage", &Main::recreateUIStage},
      {"ResumeTime", &Main::resumeTime},
      {"ScheduleDelayCheckUpdate", &Main::scheduleUpdateCheck},
  }};
  return kSteps;
}

std::span<const Main::Step> Main::DestroyOrder() {
  static constexpr std::array<Step, 7> kSteps{{
      {"WriteNotice", &Main::writeDestroyNotice},
      {"DisposeResources", &Main::disposeResources},
      {"ClearEmoji", &Main::clearEmoji},
      {"DisposeNetworkManager", &Main::disposeNetwork},
      {"ClearLuaEvents", &Main::clearLuaEvents},
      {"DisposeUIPackages", &Main::disposeUIPackages},
      {"ClearAnimationEvents", &Main::clearAnimationEvents},
  }};
  return kSteps;
}

void Main::runSteps(std::span<const Step> steps) {
  for (const Step& step : steps) (this->*step.run)();
}

void Main::Start() { runSteps(LaunchOrder()); }

void Main::becomeInstance() { SetInstance(this); }

// The update check hands its hot update, pre-download and transfer outcomes to these routines.
void Main::installHotUpdateFlow() { HotUpdateFlow::Install(); }

// The scripts and the loading screen quit through the game service's stop.
void Main::installQuitPath() { FUIUtils::SetQuitPath(GameClientServices::Quit); }

void Main::setFrameRate() {
  engine::Application::SetTargetFrameRate(kTargetFrameRate);
  engine::Application::SetNeverSleep(true);
}

void Main::matchScreen() { setScreenMatch(); }

void Main::trackLaunchGame() { AnalyzeReport::TrackLoss(static_cast<std::int32_t>(UserEventKey::LAUNCH_GAME)); }

void Main::initDeviceInfo() {
  AIHelpTool::Instance().InitAiHelp();
  DeviceInfo::Init();
}

void Main::initSdk() { SdkMgr::InitSdk(); }

void Main::cleanTelemetryCache() { AnalyzeReport::CleanCache(); }

void Main::unregisterNotifications() { LocalPush::UnRegisteEvent(); }

void Main::clearReportContext() { ReportExtrasData::Clear(); }

// Number and date formatting must never depend on the device locale.
void Main::useInvariantCulture() { std::locale::global(std::locale::classic()); }

void Main::setScreenMatch() {
  sArea = engine::Screen::safeArea();
  auto& root = ui::UIRoot::Instance();
  const double aspect = static_cast<double>(root.width()) / static_cast<double>(root.height());
  root.SetContentScaleFactor(kDesignWidth, kDesignHeight,
                             aspect > kDesignAspect ? ui::ScreenMatchMode::MatchHeight : ui::ScreenMatchMode::MatchWidth);
}

void Main::InitMain() { runSteps(InitOrder()); }

void Main::setLogLevel() {
  Log::SetLogLevel(engine::Application::isDebugBuild() ? LogLevel::Debug : LogLevel::Info);
}

// The path roots come first: everything after them reads content.
void Main::initResourcePaths() {
  ResourceModule::Instance(false);
  // An update killed while its files were being moved into place is completed before any
  // content is read.
  StagedUpdate::CompleteAtLaunch(ResourceModule::DocumentPath());
  ResMgr::SetFileSearchStrategy();
  ResMgr::Init();
  ConnectResourcesToLua();
}

void Main::openLoading() { HULoading::Open(); }

// The launch's tip lines are shown as written, not looked up.
void Main::tipInitSdk() { HULoading::SetLoadingTipUp("Init sdk"); }

void Main::StartCheckUpdate() { runSteps(CheckUpdateOrder()); }

void Main::tipInitFilesystem() { HULoading::SetLoadingTipUp("init filesystem"); }

void Main::restoreCountry() { GameVersion::state().Country = GateConfig::GetCountry(); }

void Main::tipInitManifest() { HULoading::SetLoadingTipUp("Init manifest"); }

// Every image loader of every UI package is the client's own; the stop order clears the binding.
void Main::useCustomGLoader() { ui::UIObjectFactory::SetLoaderExtension<CustomGLoader>(); }

void Main::tipCheckDownloading() { HULoading::SetLoadingTipUp("check downloading"); }

// The check answers on a later frame; the launch goes on without waiting for it.
void Main::checkUpdate() { GameVersion::CheckUpdate(); }

void Main::GotoGame() { StartCoroutine(EnterGame(*this)); }

void Main::doEnterGame() {
  if (engine::GameObject* cameraObject = engine::GameObject::Find("CameraGroup/BaseCamera")) {
    if (auto* camera = cameraObject->GetComponent<render::Camera>()) {
      gBaseCamera = camera->weak<render::Camera>();
      camera->backgroundColor = kEnteredBackground;
    }
  }
  if (gameObject().GetComponent<KSGame>() == nullptr) gameObject().AddComponent<KSGame>();
}

void Main::FinishHotUpdate() {
  Log::Warning("FinishHotUpdate1111111111111111111111111111111111111111111111111");
  reloadResources();
  HULoading::RetainRes();
  GameVersion::ReInitVars();
  doEnterGame();
  HULoading::Close();
}

void Main::PreRestart() {
  if (auto gesture = GestureInput.lock()) gesture->SetEnabled(false);
}

void Main::Restart() {
  Invoke([this] { executeRestart(); }, 0.0);
}

void Main::executeRestart() {
  StopGameService();
  doStartGame();
}

void Main::executeRestartFromScript() {
  StopGameService();
  Invoke([this] { doStartGame(); }, 0.0);
}

void Main::StopGameService() { runSteps(StopOrder()); }

void Main::freezeTime() { engine::Engine::Current().time().SetTimeScale(0); }

void Main::blackenCamera() {
  if (auto* camera = baseCamera()) camera->backgroundColor = kStoppedBackground;
}

void Main::markStageRestarting() { ui::UIRoot::Instance().SetRestarting(true); }

void Main::markRestarted() {
  gIsRestarted = true;
  isRestart = true;
}

void Main::stopRoutines() { StopAllCoroutines(); }

void Main::disposeNetwork() { NetworkManager::Dispose(); }

void Main::destroyLuaBehaviour() {
  if (auto behaviour = luaBehaviour.lock()) engine::GameObject::DestroyImmediate(behaviour.get());
}

void Main::clearUIObjectFactory() { ui::UIObjectFactory::Clear(); }

void Main::stopAllSound() {
  if (auto* audio = AudioMgr::Instance()) audio->StopAllSound();
}

void Main::disposeWwise() { WwiseMgr::GetInst().DisposeWwise(); }

void Main::destroyGame() {
  if (auto* game = gameObject().GetComponent<KSGame>()) engine::GameObject::DestroyImmediate(game);
}

void Main::destroyLuaBehaviourComponent() {
  if (auto* behaviour = gameObject().GetComponent<LuaBehaviour>()) engine::GameObject::DestroyImmediate(behaviour);
}

void Main::clearLuaEvents() {
  XLuaEvent::Clear();
  // The map camera outlives the Lua environment: its slots would keep the old one alive.
  if (auto controller = CameraController.lock()) controller->ClearEvents();
  LuaBehaviour::DisposeLuaTable();
}

void Main::clearEmoji() {
  EmojiMgr::getInstance().ClearAll();
  EmojiMgr::Clear();
}

// Every package leaves the UI and gives back its bundle references; the sprite records go.
void Main::disposeUIPackages() {
  FUIPackageMgr::DisposeAll();
  FUISpriteMgr::Dispose();
}

void Main::clearAnimationEvents() { LuaAnimationEvent::Clear(); }

// The next showing of the loading screen chooses its language again.
void Main::resetLoadingTip() { LoadingTip::Reset(); }

void Main::doStartGame() {
  Log::Debug("doStartGame    ==========================={0}", isRestart);
  if (!isRestart) return;
  runSteps(StartAgainOrder());
}

// Bundles, caches and packing rules are read again, from the files now installed.
void Main::removeUIPackages() { ui::UIPackage::RemoveAllPackages(); }

void Main::reloadResources() {
  ResMgr::DisposeAll();
  ResMgr::Init();
}

// The second run starts on resources of its own: nothing the first run cached or set survives.
void Main::reloadResourcesOnFreshState() {
  ResMgr::DisposeAll();
  state_.resource.Renew();
  ResMgr::Init();
}

void Main::logRestartStage() { Log::Warning("进入重启环节"); }

void Main::closeLoading() { HULoading::Close(); }

// Once the old run's loading screen is closed, the next update check starts from fresh state (and
// the next row takes the stored country again, as the launch does). The last download fraction
// is the one field that is never reset: the 30 % and 60 % download marks are reported once.
void Main::renewHotUpdateState() {
  const float prePercent = GameVersion::state().prePercent;
  state_.hotUpdate.Renew();
  GameVersion::state().prePercent = prePercent;
}

void Main::disposeUIStage() {
  ui::UIRoot::Instance().DisposeStage();
  ui::FontManager::Clear();
}

void Main::recreateLua() { XLuaMgr::ReCreate(); }

void Main::initWwise() { WwiseMgr::GetInst().InitWwise(); }

void Main::recreateUIStage() {
  ui::UIRoot& stage = ui::UIRoot::Instance();
  stage.SetRestarting(false);
  stage.CreateStage();
}

void Main::resumeTime() { engine::Engine::Current().time().SetTimeScale(1); }

void Main::scheduleUpdateCheck() {
  Invoke([this] { DelayCheckUpdate(); }, 1.0);
}

void Main::DelayCheckUpdate() {
  GameVersion::CheckUpdate();
  isRestart = false;
}

void Main::OnDestroy() { runSteps(DestroyOrder()); }

void Main::writeDestroyNotice() { log::EngineLog::Write(log::LogKind::Message, "Main destroyed"); }

// A restart to login destroys the old Main after the new one has initialised the resources it
// now runs on; only the last Main takes them down.
void Main::disposeResources() {
  const Main* current = Instance();
  if (current == nullptr || current == this) ResMgr::DisposeAll();
}

}  // namespace ashen
