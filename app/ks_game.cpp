#include "app/ks_game.h"

#include <memory>

#include "app/client_lua_classes.h"
#include "audio/audio_mgr.h"
#include "audio/wwise_mgr.h"
#include "camera/camera_scene_state.h"
#include "camera/touchable_controller.h"
#include "lua/x_lua_event.h"
#include "lua/x_lua_mgr.h"
#include "base/log.h"
#include "hotupdate/hu_loading.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "resource/res_mgr.h"
#include "timeline/timeline_clip_kinds.h"

namespace ashen {
namespace {
std::weak_ptr<KSGame> gInstance;
}

KSGame::KSGame()
    : fontDict{{"Font/DMSerifText-Regular.ttf", "DM Serif Text"}, {"Font/NotoSerifThai-CondensedLight.ttf", "Thai"}} {}

KSGame* KSGame::Instance() { return gInstance.lock().get(); }

void KSGame::Awake() {
  gInstance = weak<KSGame>();
  CameraSceneState::Current().touchableOwner = weak<KSGame>();
  ksGameTrans_ = &transform();
  engine::Engine::Current().scenes().DontDestroyOnLoad(&gameObject());
  // Before any scene or script plays a timeline, so that its custom clips have their behaviours.
  RegisterTimelineClips(timeline::ClipKinds::Current());
  // Each boot starts from a fresh Lua environment.
  XLuaMgr& lua = XLuaMgr::Instance();
  lua.DisposeEnv();
  lua.SetClasses(ClientLuaClasses());
  lua.InitEnv();
  WwiseMgr::GetInst().InitWwise();
  // Scripts play music and sounds through the AudioMgr beside this component; a restart keeps it.
  if (gameObject().GetComponent<AudioMgr>() == nullptr) gameObject().AddComponent<AudioMgr>();
  // From here the Lua side runs the game.
  lua.CallScript("Init");
  closeLoading();
}

TouchableController* KSGame::touchableController() {
  if (!touchableController_) touchableController_ = TouchableController::Make();
  return touchableController_.get();
}

// The loading screen stays up until the Lua entry script has returned.
void KSGame::closeLoading() {
  HULoading::state().packageAdded = false;
  Log::Debug("HULoadingClose");
  HULoading::Close();
}

void KSGame::Update() {
  // The bundle manager's frame comes first: loads it completes are seen by the rest of the frame.
  ResMgr::Update();
  // The UI packages' unload check comes next, once that manager exists.
  // The Lua tick and Lua's global "OnUpdate"; a Lua error skips the rest of this frame's steps.
  XLuaMgr::Instance().OnUpdate();
  // One event queued by another thread reaches Lua.
  XLuaEvent::Update();
}

}  // namespace ashen
