// The client's Lua classes: every layer's list joined in the order the client has always
// registered them, which Lua sees as the order pairs(Client) walks.
#include "app/client_lua_classes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace ashen {
namespace {

// ElementsAre compares position by position and also checks the length, so a missing, additional,
// repeated or swapped class fails the test. A class added to a layer's list therefore needs its
// name here too, at the place where the joined list puts it, and moving a layer within the join
// moves its whole run of names.
TEST(ClientLuaClasses, JoinEveryLayersClassesInTheClientsOrder) {
  // The views do not own their text. They stay valid because a class description is static, as
  // with Main, whose name is a literal in a static ClassInfo.
  std::vector<std::string_view> names;
  // The list holds functions, not descriptions: calling one returns its ClassInfo, and only the
  // name is read. No engine or Lua environment is set up for this, so the test covers names and
  // order but not the members bound to each class.
  for (const lua::ClassOfFunction classOf : ClientLuaClasses()) names.emplace_back(classOf().name);
  // These are the names Lua sees, matched letter for letter. Spellings such as "GLableExt" and
  // "moveForward" are part of that surface, so changing one here alone breaks the test, and
  // changing it in the binding as well changes the name scripts must use.
  EXPECT_THAT(names, ::testing::ElementsAre(
                         "Main", "KSGame", "Util", "FileTool", "HashUtil", "Stream", "XLuaMgr", "LuaBehaviour",
                         "XLuaEvent", "LuaAnimationEvent", "GameObject", "Transform", "Component", "Routine",
                         "RoutineHandle", "Camera", "RenderTexture", "Mesh", "MeshFilter", "Renderer", "MeshRenderer",
                         "SpriteRenderer", "Light", "ParticleSystem", "Collider2D", "BoxCollider2D", "CircleCollider2D",
                         "Physics2D", "GateConfig", "Version", "UpdateType", "GameVersion", "PreReleaseDownloader",
                         "FileVersion", "Downloader", "DownloadTask", "DownloadManager", "HULoading", "UI_HotUpdate", "UI_Alert",
                         "HotUpdateBinder", "LoadingTip", "ResourceModule", "ResMgr", "AssetBundleManager",
                         "GetResourceFullPathType", "ResourceLoadMethod", "BundleDataConfig", "BundleEditor",
                         "BundleDataSetting", "Bundle", "NetworkManager", "ByteBuffer", "ConnEvent", "FUIUtils",
                         "FUIPackageMgr", "FUIController", "FUISpriteMgr", "EmojiMgr", "GTextFieldExt", "GButtonExt", "GLableExt",
                         "OrvSdkTool", "OrvaneSDK", "OrvaneSDKEventHandler", "OrvChannel", "OrvConst", "OrvSDKLog",
                         "AnalyzeReport", "ReportExtrasData", "NetStepName", "BuglyTool", "FirebaseTool",
                         "DeviceInfo", "LocalPush", "SDKHelper", "SdkMgr", "AIHelpTool", "SDKProxy", "PathwayType",
                         "CustomPathType", "CustomPathPointType", "CustomPathUtilities", "BezierUtilities", "Bezier", "CustomPath",
                         "CustomPathPointData", "CustomPathData", "PathTweener", "PathTweenerManager", "BirdFlyScript", "moveForward", "AnimationCurve",
                         "MaterialPropertyBlock", "CreateFogTexture", "TerritoryGen", "LightParameter",
                         "LightShadowParameter", "BackgroundParameter",
                         "EAudioType", "VolumeParam", "AudioMgr", "WwiseAPI", "WwiseTool",
                         "Tween", "Tweens", "GestureInput", "VirtualCamera", "Transposer", "VirtualCameraBrain",
                         "TouchVector3", "CameraSetting", "CameraController", "CameraCopy", "CustomVirtualCamera",
                         "TimelineAsset", "PlayableDirector", "TimelineBehaviour", "TimelineExtensions",
                         "TimeLineManager", "PathEnum", "EffectAdapter", "ParticleSystemExt",
                         "TouchableController", "TouchableObject", "RendererVisibleChecker", "CaptureScreenBlur",
                         "ScreenBlur", "BuildingScreenBlur", "StageCamera", "ObjectUtil", "InputMgr", "LoopMapLayer",
                         "VideoClip", "VideoPlayer", "VideoPlayerExt"));
}

}  // namespace
}  // namespace ashen
