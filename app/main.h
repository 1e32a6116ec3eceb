// Main: the component the first scene carries and where the client begins. It runs the launch
// order, hands over to the update check, enters the game, restarts it in place when Lua asks,
// and hosts the frame routines of the hot-update code, so stopping its routines stops them all.
//
// Each order (launch, stopping the game service, starting again) is a table of named steps run
// in sequence: the table is the order, and the services of later subsystems join it as rows.
// Main owns the subsystems' state for its run (ClientState); starting again renews it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/client_state.h"
#include "hotupdate/update_host.h"
#include "platform/engine/screen.h"
#include "platform/lua/class_info.h"

namespace ashen::render {
class Camera;
}
namespace ashen::gesture {
class GestureInput;
}

namespace ashen {

class CameraController;
class LuaBehaviour;

class Main : public UpdateHost {
 public:
  struct Step {
    std::string_view name;
    void (Main::*run)();
  };

  static Main* Instance();
  static void SetInstance(Main* main);

  // A text slot only the Lua scripts read and write.
  static std::string SavaAccount;
  // The device safe area in screen pixels, as last stored by setScreenMatch.
  static engine::Rect sArea;
  // The camera of "CameraGroup/BaseCamera", found when the game is entered.
  static render::Camera* baseCamera();

  // True once the game service has been stopped in this process; never cleared.
  static bool Restarted();
  static void setScreenMatch();

  void InitMain();
  void StartCheckUpdate();
  void GotoGame() override;
  void doEnterGame() override;
  void FinishHotUpdate() override;
  void PreRestart();
  // Schedules executeRestart on the next frame: never runs inside the caller.
  void Restart();
  void executeRestart();
  // executeRestart as Lua asks for it: the game service stops at once, and the rebuild, which
  // replaces the Lua environment the caller runs in, follows on the next frame.
  void executeRestartFromScript();
  void StopGameService();
  void doStartGame();
  void DelayCheckUpdate();

  static std::span<const Step> LaunchOrder();
  static std::span<const Step> InitOrder();
  static std::span<const Step> CheckUpdateOrder();
  static std::span<const Step> StopOrder();
  static std::span<const Step> StartAgainOrder();
  static std::span<const Step> DestroyOrder();

  // The scene's Lua behaviour; destroyed when the game service stops.
  std::weak_ptr<LuaBehaviour> luaBehaviour;
  // True from StopGameService until DelayCheckUpdate has run.
  bool isRestart = false;
  // The touch-gesture input of the scene; PreRestart switches it off.
  std::weak_ptr<ashen::gesture::GestureInput> GestureInput;
  // The map camera rig's controller, set by the scene.
  std::weak_ptr<ashen::CameraController> CameraController;
  std::string Splash = "Splash";
  std::string SplashCanvas = "SplashCanvas";
  std::string SplashRT = "SplashRT";

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void runSteps(std::span<const Step> steps);

  // Launch steps.
  void becomeInstance();
  void installHotUpdateFlow();
  void installQuitPath();
  void setFrameRate();
  void trackLaunchGame();
  void matchScreen();
  void useInvariantCulture();
  // Init steps.
  void setLogLevel();
  void initResourcePaths();
  void initDeviceInfo();
  void openLoading();
  void tipInitSdk();
  void initSdk();
  // Check-update steps.
  void tipInitFilesystem();
  void restoreCountry();
  void tipInitManifest();
  void useCustomGLoader();
  void tipCheckDownloading();
  void checkUpdate();
  // Stop steps.
  void freezeTime();
  void markStageRestarting();
  void blackenCamera();
  void cleanTelemetryCache();
  void markRestarted();
  void stopAllSound();
  void stopRoutines();
  void clearEmoji();
  void disposeNetwork();
  void destroyLuaBehaviour();
  void clearUIObjectFactory();
  void disposeWwise();
  void destroyGame();
  void destroyLuaBehaviourComponent();
  void clearLuaEvents();
  void disposeUIPackages();
  void clearAnimationEvents();
  void unregisterNotifications();
  void clearReportContext();
  void resetLoadingTip();
  // Start-again steps.
  void removeUIPackages();
  void reloadResources();
  void reloadResourcesOnFreshState();
  void logRestartStage();
  void closeLoading();
  void renewHotUpdateState();
  void disposeUIStage();
  void recreateLua();
  void initWwise();
  void recreateUIStage();
  void resumeTime();
  void scheduleUpdateCheck();
  // Destruction steps.
  void writeDestroyNotice();
  void disposeResources();

  ClientState state_;
};

const lua::ClassInfo& LuaClassOf(const Main*);

}  // namespace ashen
