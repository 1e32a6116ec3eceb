#include "app/ks_game.h"

#include <memory>

#include "app/client_lua_classes.h"
#include "lua/x_lua_event.h"
#include "lua/x_lua_mgr.h"
#include "base/log.h"
#include "hotupdate/hu_loading.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "resource/res_mgr.h"
#include "ui/fui_package_mgr.h"

namespace ashen {
namespace {
std::weak_ptr<KSGame> gInstance;
}

KSGame::KSGame()
    : fontDict{{"Font/DMSerifText-Regular.ttf", "DM Serif Text"}, {"Font/NotoSerifThai-CondensedLight.ttf", "Thai"}} {}

KSGame* KSGame::Instance() { return gInstance.lock().get(); }

void KSGame::Awake() {
  gInstance = weak<KSGame>();
  ksGameTrans_ = &transform();
  engine::Engine::Current().scenes().DontDestroyOnLoad(&gameObject());
  // Each boot starts from a fresh Lua environment.
  XLuaMgr& lua = XLuaMgr::Instance();
  lua.DisposeEnv();
  lua.SetClasses(ClientLuaClasses());
  lua.InitEnv();
  // From here the Lua side runs the game.
  lua.CallScript("Init");
  closeLoading();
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
  FUIPackageMgr::Update();
  // The Lua tick and Lua's global "OnUpdate"; a Lua error skips the rest of this frame's steps.
  XLuaMgr::Instance().OnUpdate();
  // One event queued by another thread reaches Lua.
  XLuaEvent::Update();
}

}  // namespace ashen
