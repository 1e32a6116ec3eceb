#include "app/ks_game.h"

#include <exception>
#include <memory>
#include <string_view>
#include <utility>

#include "app/client_lua_classes.h"
#include "audio/audio_mgr.h"
#include "audio/wwise_mgr.h"
#include "camera/camera_scene_state.h"
#include "camera/touchable_controller.h"
#include "lua/x_lua_event.h"
#include "lua/x_lua_mgr.h"
#include "base/log.h"
#include "base/run_outcome.h"
#include "hotupdate/hu_loading.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/ui/font_manager.h"
#include "resource/res_mgr.h"
#include "timeline/timeline_clip_kinds.h"
#include "ui/fui_package_mgr.h"
#include "ui/ui_fonts.h"

namespace ashen {
namespace {
std::weak_ptr<KSGame> gInstance;
constexpr std::string_view kEntryModule = "Init";
// Lua's require says this when no searcher has the module.
constexpr std::string_view kEntryNotFound = "module 'Init' not found";
// Narrower screens draw small glyphs better without crisp rendering.
constexpr int kCrispFontMinScreenWidth = 750;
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
  preLoadFont();
  // From here the Lua side runs the game.
  if (!runEntryScript(lua)) return;
  RunOutcome::MarkGameEntered();
  closeLoading();
}

TouchableController* KSGame::touchableController() {
  if (!touchableController_) touchableController_ = TouchableController::Make();
  return touchableController_.get();
}

// The fonts the content has, under their aliases; texts naming a font the content left out draw
// with the built-in face.
void KSGame::preLoadFont() {
  const bool smallScreen = engine::Screen::width() < kCrispFontMinScreenWidth;
  for (const auto& [path, alias] : fontDict) {
    auto font = LoadContentFont(alias, path);
    if (font == nullptr) continue;
    if (smallScreen) font->SetKeepCrisp(false);
    ui::FontManager::RegisterFont(std::move(font), alias);
  }
}

// A content without the entry module gets one line that says where it was looked for and how to
// provide it, not Lua's list of searched places; the loading screen stays and the exit status
// says the content is at fault.
bool KSGame::runEntryScript(XLuaMgr& lua) {
  try {
    lua.CallScript(kEntryModule);
    return true;
  } catch (const std::exception& error) {
    RunOutcome::MarkContentError();
    if (std::string_view(error.what()).find(kEntryNotFound) != std::string_view::npos) {
      Log::Error(
          "Lua entry \"{0}\" not found: no text asset \"LDt/{0}.bytes\" in the Lua bundles of the in-app content "
          "({1}) or the document folder ({2}), and no built-in module of that name. Pack the game's Lua scripts "
          "into the content's bundles as text assets (ashen-pack-bundles; the demo's content shows how: README, "
          "Running the player on your own content)",
          kEntryModule, engine::Application::streamingAssetsPath().string(),
          engine::Application::persistentDataPath().string());
    } else {
      Log::LogException(error);
    }
    return false;
  }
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
