// The framework classes Lua reaches by name: each is Client.<Name> with the members Lua uses,
// static ones on the class and the others on a live object. Later subsystems add their rows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/client_state.h"
#include "app/ks_game.h"
#include "app/main.h"
#include "camera/building_screen_blur.h"
#include "camera/capture_screen_blur.h"
#include "camera/loop_map_layer.h"
#include "camera/renderer_visible_checker.h"
#include "camera/screen_blur.h"
#include "camera/touchable_object.h"
#include "hotupdate/game_version.h"
#include "hotupdate/hot_update_flow.h"
#include "lua/tests/lua_host_fixture.h"
#include "net/network_manager.h"
#include "resource/asset_bundle_manager.h"

namespace ashen::testing {
namespace {

// One row of the expected Lua surface. The test first checks that the class exists, then looks up
// statics on the class table, and last evaluates object and looks up members on the result. A row
// with no statics and a null object, such as Bundle, checks only that the class can be reached.
struct LuaSurface {
  // Written without the Client. prefix, which the test puts in front.
  const char* name;
  // Everything reached through the class and not through an object: functions, fields, enum values
  // and New where scripts may construct the class.
  std::vector<const char*> statics;
  // A Lua expression giving a live object of the class, or null for a static class.
  const char* object;
  // Checked only when object is set; for a null object the test goes on to the next row before it
  // reads this list.
  std::vector<const char*> members;
};

// The rows are data for the test that walks them. Names are looked up as exact strings, so a
// spelling here must match the registered key letter for letter. An object expression may use only
// Client and the globals that the test sets before the walk, such as ksGame or bundleManager; a
// new row that needs another live object needs its global set there, and cleared again afterwards.
const std::vector<LuaSurface>& FrameworkSurfaces() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<LuaSurface> kSurfaces{
      {"Main", {"Instance", "SavaAccount", "sArea", "Restarted"}, "Client.Main.Instance",
       {"InitMain", "StartCheckUpdate", "PreRestart", "GotoGame", "doEnterGame", "Restart", "executeRestart",
        "StopGameService", "FinishHotUpdate", "isRestart", "StartCoroutine", "StopCoroutine", "StopAllCoroutines"}},
      {"KSGame", {"Instance"}, "ksGame", {"KSGmaeTransform", "touchableController"}},
      {"Util", {"CallMethod", "md5str", "md5file", "Zip", "Unzip", "Strip", "Escape", "WriteFile", "Int", "Long", "GetTime",
                "GetPlayformStr", "IsAndroid", "GetPlayerData", "SetPlayerData", "GetDeviceId", "Md5FileStream", "CopyTo",
                "Random", "Child", "Peer", "ClearChild", "LineRectIntersection"},
       nullptr, {}},
      {"FileTool", {"CreateDirectory", "IsFileExist", "ReadFile", "CopyFile", "MoveFile", "DeleteFile",
                    "GetToBase64String", "CompressString", "DeCompressString", "Base64ToImg"},
       nullptr, {}},
      {"HashUtil", {"StringSHA1", "StringMD5", "BytesMD5", "FileMD5", "StringCRC32", "StreamSHA1", "StreamMD5",
                    "StreamCRC32"},
       nullptr, {}},
      {"Stream", {"New", "OpenRead"}, "Client.Stream.New('bytes')", {"Position", "Length", "ToArray", "Close"}},
      {"XLuaMgr", {"Instance", "ReCreate", "GetScriptPath", "CustomLoader"}, "Client.XLuaMgr.Instance",
       {"InitEnv", "DisposeEnv", "SetMaxCheckPerTick", "DoString", "DoFile", "CallScript", "Import", "ExecuteScript",
        "CreateByNew", "HasScript", "GetLuaTable", "LuaCall", "OnUpdate", "IsMainThread"}},
      {"LuaBehaviour", {"Create", "AddLuaComponent", "GetBehaviour", "DisposeBehaviour", "DisposeLuaTable",
                        "AddToBehaviourList", "BehaviourList"},
       "Client.LuaBehaviour.AddLuaComponent(Client.GameObject.Find('Surface'), 'Surface')",
       {"GetLuaTable", "LuaPath", "gameObject", "StartCoroutine", "StopCoroutine", "StopAllCoroutines"}},
      {"XLuaEvent", {"AddEvent", "AddNotOnceEvent", "RemoveEvent", "Clear", "CallEvent", "Update"}, nullptr, {}},
      {"LuaAnimationEvent", {"AddEvent", "Clear"}, "animationEvents", {"DoAction", "AddEvent"}},
      {"GateConfig", {"GetStage", "IsDev", "RawGet", "GetValue", "GateUrl", "UseNextHost", "HotUpdateUrl", "UseNextCDN",
                      "GotoStore", "GetCountry", "SetCountry", "CleanCountryInfo", "LoadFromJson", "Config"},
       nullptr, {}},
      {"Version", {"New", "VersionFileName", "VersionListFileName", "DynResVersionFileName",
                   "TransferedVersionFileName", "NullVersion", "GetLocalVersion", "GetInAppVersion"},
       "Client.Version.New('1.2.3')", {"String", "Main", "Sub", "Fix", "isZero"}},
      {"UpdateType", {"NoUpdate", "ForceUpdate", "PreHotUpdate", "HotUpdate"}, nullptr, {}},
      {"GameVersion", {"LocalVersion", "InAppVersion", "RemoteVersion", "PreReleaseVersion", "BackgroundPreVersion",
                       "UpdateType", "IsWhiteDevice", "Country", "retryCount", "prePercent", "IsDynChanged", "initVars",
                       "ReInitVars", "SetLocalVersion", "checkDelOldRes", "CleanHotUpdateRes", "CleanHotUpdateStatus",
                       "CheckUpdate", "BackCheckVersion", "VersionHostUrl", "VersionListUrl", "IsWindows",
                       "PreDownloader"},
       nullptr, {}},
      {"PreReleaseDownloader", {"DirName", "DirPath", "VersionFilePath", "VersionListPath", "CheckPerFrame", "ClearCacheDir"},
       "Client.GameVersion.PreDownloader",
       {"RemoteVersion", "LocalVersion", "Local", "InApp", "Remote", "RemoteVersionListContent", "NeedDownloadFiles",
        "Transferred", "VersionHostUrl", "VersionListUrl", "NeedDownloadPreRelease", "NeedTransfer"}},
      {"FileVersion", {"New"}, "Client.FileVersion.New()", {"Name", "Url", "MD5", "Size", "Priority", "IsDyn"}},
      {"Downloader", {"New"}, "Client.Downloader.New(5, '')",
       {"MaxDownload", "Files", "WritePrefix", "TotalCount", "FinishedCount", "TotalSize", "FinishedSize",
        "OnFileDowloaded", "OnFileProgress", "AddTask", "SetMaxDownload", "Start"}},
      {"DownloadTask", {"New", "WriteFile", "CheckFile"}, "Client.DownloadTask.New(Client.FileVersion.New(), 'a')",
       {"RemoteFile", "WriteTo", "DownloadedSize", "Success", "Error", "Start"}},
      {"AssetBundleManager", {"UNLOAD_UNUSED_ASSET_INTERVAL", "onAssetBundleLoaderComplete", "PreloadManifest"},
       "bundleManager",
       {"UNLOAD_RESOURCE_DICT_TIME", "m_unload_unused_asset_time", "UNLOAD_UNUSED_ASSET_COUNT", "s_ticktick", "Init",
        "PreloadManifest", "GetBundleAllDeps", "TryGetBundleFormLoaded", "IsBundleLoaded", "LoadBundleSync",
        "LoadBundleFileSync", "LoadBundleAsync", "LoadBundleFileAsync", "LoadBundleCoAsync", "CheckStaticBundle",
        "GetAssetBundleWithLoadMethod", "LoadSpriteAtlasSync", "LoadSpriteSync", "RetainBundle", "RetainDeps",
        "ReleaseBundle", "ReleaseDeps", "RetainBundleAsset", "AutoUnloadBundle", "UnloadBundle", "UnloadUnusedAssets",
        "Update", "DisposeAll", "onAssetBundleLoaderComplete"}},
      {"Bundle", {}, nullptr, {}},
      {"Component", {}, nullptr, {}},
      {"Transform", {}, nullptr, {}},
      {"Routine", {}, nullptr, {}},
      {"RoutineHandle", {}, nullptr, {}},
      {"HULoading", {"packageAdded", "Open", "Close", "SetLoadingTipUp", "SetLoadingTip", "setProgress",
                     "SetLoadingPercent", "AlertRetry", "AlertUpdateApp", "ins", "PlayLoadEffect", "AlertRetryEnumerator"},
       nullptr, {}},
      {"UI_HotUpdate", {"URL", "SPINE_PATH", "JP_SPINE_PATH", "EFFECT_PATH", "JP_EFFECT_PATH", "JP_BACK_EFFECT_PATH",
                        "EFFECT_PATH_LOADING_2", "EFFECT_PATH_LOADING_2_2", "BG_PATH", "JP_BG_PATH", "JP_BG_DESC_PATH"},
       nullptr, {}},
      {"UI_Alert", {"URL"}, nullptr, {}},
      {"HotUpdateBinder", {"BindAll"}, nullptr, {}},
      {"LoadingTip", {"GetTip", "GetLan", "GetSdkLan", "Reset"}, nullptr, {}},
      {"ResourceModule", {"DocumentPath", "BundlesPathRelative", "UseDocFiles", "GetResourceFullPath",
                          "ContainsResourceUrl", "TryGetDocumentResourceUrl", "IsStreamingAssetsExists",
                          "LoadSyncFromStreamingAssets", "ReadAllBytes", "GetAppDataPath", "Instance"},
       "Client.ResourceModule.Instance(false)", {}},
      {"GetResourceFullPathType", {"Invalid", "InApp", "InDocument"}, nullptr, {}},
      {"ResourceLoadMethod", {"SYNC", "SYNC_WITH_QUEUE"}, nullptr, {}},
      {"BundleDataConfig", {"BaseDir", "Default", "Packs", "LuaFileMap", "Reset"}, nullptr, {}},
      {"BundleEditor", {"GetConf", "ParseConf", "Reset"}, nullptr, {}},
      {"BundleDataSetting", {}, "Client.BundleDataConfig.Default",
       {"Dir", "Ignores", "Strategy", "SingleNameStrip", "UsedMD5Name", "KeepDepth"}},
      {"ResMgr", {"assetBundleManager", "LoadFileBytes", "LoadInAppFileBytes", "ReadDocFile", "WriteDocFile", "DeleteDocFile", "GetLocalVersion",
                  "IsBiggerThan", "SetFileSearchStrategy", "GetPrefab", "LoadPrefabSync", "GetSingleSprite",
                  "LoadSpriteSync", "LoadTextureSync", "LoadFontSync", "LoadSpriteAtlasSync", "LoadClipSync",
                  "LoadMaterialSync", "LoadSpineSync", "LoadTextAsset", "GetSprite", "LoadTextBytes", "LoadGameData",
                  "DeleteAsset", "GLoadSprite", "LoadShaderVariant", "LoadVideoURL", "LoadBundleAllAsset",
                  "UnloadBundle", "UnloadObject", "UnloadSprite", "UnloadTexure", "UnloadMaterial", "UnloadSpine",
                  "GetTexture2DByFullPath", "GetImage", "DownloadImage", "LoadPrefab", "LoadPrefabCoAsync",
                  "LoadFontAsync", "LoadSpriteAtlasAsync", "LoadPrefabAsync",
                  "LoadTextureWithLoadMethod", "LoadSpineWithLoadMethod", "LoadSpriteAtlasWithLoadMethod",
                  "LoadMaterialWithLoadMethod", "LoadPrefabWithLoadMethod", "LoadSpriteWithLoadMethod",
                  "CancelAssetRequest", "CancelAssetBundleRequest", "CopyFile", "CopyFileToDoc", "CopyDocFile",
                  "MoveDocFile", "GetBundleName", "GetAssetName", "GetBundleSetting", "GetBundlePackStrategy",
                  "transBundleName", "GetBundleOffset", "IsExcludePath", "ExcludeBuild", "EncodeMd5", "ExcludeOffset"},
       nullptr, {}},
      {"NetworkManager", {"Instance", "BufferSize", "BigBufferSize", "HaveNetwork", "AddConnEvent", "AddEvent",
                          "CleanNetEvents", "Dispose", "DisposeLuaTable"},
       "Client.NetworkManager.Instance",
       {"ConnectServer", "ReConnect", "IsConnected", "Close", "SendMessage", "SendMsg", "SendMessageEx",
        "AddConnectEvent", "RemoveConnectEvent", "Get", "Post", "PostJson", "PostJsonWithStateCode", "StopConnectHttp",
        "DispatchMessagePerTick", "PostTimeout", "ConnectEvent"}},
      {"ConnEvent", {"Connected", "Disconnected"}, nullptr, {}},
      {"ByteBuffer", {"New", "ToInt"}, "Client.ByteBuffer.New(true)",
       {"IsLittleEndian", "Buffer", "Size", "BlockSize", "ReadPosition", "WritePosition", "Count", "State",
        "MoveReadPosition", "MoveWritePosition", "MoveReadPositionTo", "MoveWritePositionTo", "ResetPosition",
        "ResetIndex", "FastExpandBuffer", "Read", "ReadBool", "ReadByte", "ReadShort", "ReadUshort", "ReadChar",
        "ReadInt", "ReadUInt", "ReadLong", "ReadFloat", "ReadDouble", "ReadString", "Write", "WriteBool", "WriteByte",
        "WriteShort", "WriteUShort", "WriteChar", "WriteInt", "WriteUInt", "WriteLong", "WriteULong", "WriteFloat",
        "WriteDouble", "WriteString", "Dispose", "SetBuffer"}},
      {"FUIUtils", {"QuitGame"}, nullptr, {}},
      {"TouchableController", {"instance"}, "ksGame.touchableController",
       {"distance", "testRay", "AddTouchObj", "RemoveTouchObj", "RayCast"}},
      {"TouchableObject", {}, "touchable", {"mTouchCollider", "Enabled", "GameObj", "gameObject", "enabled"}},
      {"RendererVisibleChecker", {}, "visibleChecker", {"visible"}},
      {"CaptureScreenBlur", {}, "captureBlur",
       {"blur", "_rt", "_rt1", "onlyCaptureOnce", "_material", "canCapture", "OnCaptureBlur", "StartCapture",
        "StopCapture", "SetBlurSize", "SetOnBlurAction", "RemoveBlurAction", "RecycleRenderTexture"}},
      {"ScreenBlur", {}, "screenBlur", {"fadeTime", "isFade", "_rt", "endColor", "DoColorTween"}},
      {"BuildingScreenBlur", {}, "buildingBlur",
       {"BlurEvent", "blurCamera", "mask", "captureScreenBlur", "_rt", "StartCapture", "StopCapture", "SetBlurSize",
        "SetMaskTexture"}},
      {"StageCamera", {"screenBlur"}, nullptr, {}},
      {"ObjectUtil", {"SetActive", "GetTransform", "GetObjectActive", "SetCameraPos", "GetCameraTran", "LerpCameraPos",
                      "SetObjectRotation", "SetObjectEuler", "AddObjectRotation", "SetObjectTransform",
                      "SetObjectTransformUp", "SetObjectLookRotation", "SetObjectZero", "TranslateRight",
                      "GetLocalPosition", "GetPosition", "SetScale", "SetParent", "DestoryObj", "LogPos", "SetTexture",
                      "ReSetSpriteRendererAlpha", "ReSetSpriteRendererColor", "SetMeshUV2", "SetMeshColors",
                      "UpdateMesh", "SetObjectLayerMaskInChildren", "Set3DUIOrder", "WorldToScreenPos",
                      "SetObjTextureScaleAndOffset", "SetMeshRenderTextureScaleAndOffset"},
       nullptr, {}},
      {"InputMgr", {"mousePosition", "EnableMultiTouch"}, nullptr, {}},
      {"LoopMapLayer", {}, "loopLayer", {"layerLoopWidth", "moveSpeedScale", "autoMoveSpeed"}},
  };
  return kSurfaces;
}

using LuaSurfaceTest = LuaHostTest;

// Whether the class table or the object has the member, whatever its value: the accessors
// sit in the upvalues of the __index metamethods.
constexpr const char* kMemberProbes = R"(
  local function accessors(index, upvalue)
    local _, table = debug.getupvalue(index, upvalue)
    return table
  end
  function HasStatic(class, name)
    return rawget(class, name) ~= nil or accessors(getmetatable(class).__index, 1)[name] ~= nil
  end
  function HasMember(object, name)
    local index = getmetatable(object).__index
    return accessors(index, 1)[name] ~= nil or accessors(index, 2)[name] ~= nil
  end
)";

// Puts live objects of the component classes into Lua globals, walks the rows and probes each
// name, then clears the globals before the objects go. It checks that names are present, not what
// the members do.
TEST_F(LuaSurfaceTest, EveryFrameworkClassIsReachableWithItsMembers) {
  // Defines HasStatic and HasMember as globals. They read the tables held by the __index closures
  // and call no getter, so a member whose value is nil still counts as present. HasStatic tries
  // the class table itself first and then the first upvalue; HasMember tries the first and the
  // second. The probes therefore depend on the order in which those closures hold their upvalues,
  // and must change along with it.
  lua().DoString(kMemberProbes);
  // The name matters: the LuaBehaviour row finds this object with
  // Client.GameObject.Find('Surface').
  engine::GameObject& host = makeObject("Surface");
  // The row for Main takes its live object from Client.Main.Instance, so the instance has to be
  // set before the walk.
  Main::SetInstance(host.AddComponent<Main>());
  // Gives Client.NetworkManager.Instance a live object for its row; the component is not put into
  // a global of its own.
  host.AddComponent<NetworkManager>();
  lua().Env().Globals().Set("animationEvents", host.AddComponent<LuaAnimationEvent>());
  // A local of the test, so the Lua global that points to it has to be cleared before the test
  // body ends.
  AssetBundleManager bundleManager;
  lua().Env().Globals().Set("bundleManager", &bundleManager);
  // Not booted: its object is inactive, so the game's start (a fresh Lua environment) never runs.
  engine::GameObject& idleGame = makeObject("IdleGame");
  // Has to come before AddComponent, so that the component is added to an object that is already
  // inactive.
  idleGame.SetActive(false);
  lua().Env().Globals().Set("ksGame", idleGame.AddComponent<KSGame>());
  // One scene object carries all six camera components; each row reaches its own through a
  // separate global, so the order of adding them plays no part in the lookup.
  engine::GameObject& map = makeObject("Map");
  lua().Env().Globals().Set("touchable", map.AddComponent<TouchableObject>());
  lua().Env().Globals().Set("visibleChecker", map.AddComponent<RendererVisibleChecker>());
  lua().Env().Globals().Set("captureBlur", map.AddComponent<CaptureScreenBlur>());
  lua().Env().Globals().Set("screenBlur", map.AddComponent<ScreenBlur>());
  lua().Env().Globals().Set("buildingBlur", map.AddComponent<BuildingScreenBlur>());
  lua().Env().Globals().Set("loopLayer", map.AddComponent<LoopMapLayer>());
  // The module behind the LuaBehaviour row. It has to be in the map before that row is evaluated,
  // because AddLuaComponent loads it then. Its objects are empty tables, so no lifecycle call runs
  // any script.
  sources["Surface"] = "return { New = function() return {} end }";

  for (const LuaSurface& surface : FrameworkSurfaces()) {
    const std::string type = std::string("Client.") + surface.name;
    // An ASSERT and not an EXPECT, because the probes below index the class table and would raise
    // a Lua error on nil. For the first row the expression is type(Client.Main).
    ASSERT_EQ(eval<std::string>("type(" + type + ")"), "table") << surface.name;
    for (const char* member : surface.statics) {
      // For the first row and member this evaluates HasStatic(Client.Main, 'Instance'). The
      // streamed name tells which entry failed, since the loop goes on after a failure.
      EXPECT_TRUE(eval<bool>("HasStatic(" + type + ", '" + member + "')")) << surface.name << "." << member;
    }
    if (surface.object == nullptr) continue;
    // Stored in a global because each eval is a chunk of its own and could not see a local of this
    // one. For the Stream row the chunk reads object = Client.Stream.New('bytes'). The next row
    // with an object overwrites it.
    lua().DoString(std::string("object = ") + surface.object);
    // HasMember starts from the metatable of the object, so a row whose expression gives nothing
    // live ends the test here with the name of its class.
    ASSERT_FALSE(eval<bool>("Client.IsNull(object)")) << surface.name;
    for (const char* member : surface.members) {
      EXPECT_TRUE(eval<bool>(std::string("HasMember(object, '") + member + "')")) << surface.name << ":" << member;
    }
  }
  // Lua has to let go of these before bundleManager leaves scope at the end of the body and before
  // the fixture destroys the scene objects. The global object may still hold the object of the
  // last row that had one, so it is cleared too.
  lua().DoString("object = nil animationEvents = nil bundleManager = nil ksGame = nil");
  lua().DoString("touchable = nil visibleChecker = nil captureBlur = nil screenBlur = nil buildingBlur = nil loopLayer = nil");
  // The fixture's teardown destroys the host object but never calls SetInstance, so the instance
  // is reset here and does not carry over to the next test.
  Main::SetInstance(nullptr);
}

// Sends values across the boundary in both directions: assignments to class fields in Lua are read
// back from the C++ statics, and results of C++ functions are read back as Lua globals.
TEST_F(LuaSurfaceTest, ScriptsDriveTheFrameworkThroughClient) {
  // ExecuteScript returns a success flag followed by the script's own value, here true and 5. The
  // second rectangle has no width or height, so its assignment raises an error, which pcall turns
  // into false; the area set before it must survive.
  lua().DoString(R"(
    Client.Main.SavaAccount = "player-7"
    digest = Client.HashUtil.StringMD5("abc")
    roundTrip = Client.FileTool.DeCompressString(Client.FileTool.CompressString("text"))
    number = Client.Util.Int("12")
    ok, value = Client.XLuaMgr.Instance:ExecuteScript("inline", "return 5")
    Client.Main.sArea = { x = 0, y = 44, width = 750, height = 1290 }
    areaHeight = Client.Main.sArea.height
    partialArea = pcall(function() Client.Main.sArea = { x = 1, y = 2 } end)
  )");
  EXPECT_EQ(Main::SavaAccount, "player-7");
  // The MD5 digest of the three bytes abc, written as 32 lowercase hex digits.
  EXPECT_EQ(eval<std::string>("digest"), "900150983cd24fb0d6963f7d28e17f72");
  // Compressing and decompressing must give the input back; the compressed form in between is not
  // checked.
  EXPECT_EQ(eval<std::string>("roundTrip"), "text");
  EXPECT_EQ(eval<int>("number"), 12);
  EXPECT_TRUE(eval<bool>("ok and value == 5"));
  EXPECT_EQ(Main::sArea, (engine::Rect{0, 44, 750, 1290}));  // a partial rectangle changed nothing
  EXPECT_TRUE(eval<bool>("areaHeight == 1290 and not partialArea"));
  // Both are statics that outlive the test and that the fixture does not reset, so they are put
  // back to empty for the tests that follow.
  Main::SavaAccount.clear();
  Main::sArea = {};
}

// Scripts read the flow's downloader for the announced pre-release; its state stays the flow's.
TEST_F(LuaSurfaceTest, ScriptsReadThePreReleaseDownloaderOfTheFlow) {
  ClientState client;  // the flow's state, this test's alone
  // The version that scripts are expected to read back through the downloader as RemoteVersion.
  GameVersion::state().PreReleaseVersion = Version("1.3.5");
  // With 1.3.5 announced, a client at 1.3.2 needs the download and one already at 1.3.5 does not.
  // The assignment to RemoteVersion raises an error inside pcall, so writable becomes false and
  // the announced version is left as it was.
  lua().DoString(R"(
    downloader = Client.GameVersion.PreDownloader
    remote = downloader.RemoteVersion.String
    needed = downloader:NeedDownloadPreRelease(Client.Version.New('1.3.2'))
    neededWhenAhead = downloader:NeedDownloadPreRelease(Client.Version.New('1.3.5'))
    writable = pcall(function() downloader.RemoteVersion = Client.Version.New('9.9.9') end)
  )");
  // Shared pointers compare by address, so this shows that Lua holds the flow's own downloader and
  // not a copy with equal contents.
  EXPECT_EQ(lua().Env().Globals().Get<std::shared_ptr<PreReleaseDownloader>>("downloader"),
            HotUpdateFlow::PreDownloader());
  EXPECT_EQ(eval<std::string>("remote"), "1.3.5");
  EXPECT_TRUE(eval<bool>("needed and not neededWhenAhead and not writable"));
  // Gives up Lua's share of the downloader while client still exists; client is destroyed at the
  // end of this body, before the fixture disposes the environment.
  lua().DoString("downloader = nil");
}

// CallMethod takes a module name, a dotted path into the table the module returns, and the
// arguments for the function found there.
TEST_F(LuaSurfaceTest, UtilCallMethodReachesNestedFunctionsOfAModule) {
  // The function returns two values, so the test can tell whether the second one gets through as
  // well.
  sources["Game/Tools"] = "return { math = { add = function(a, b) return a + b, 'sum' end } }";
  // Returns a number, so there is no table in which a function could be looked up.
  sources["Game/NoTable"] = "return 3";
  // The first call adds 2 and 5 and passes on both results, 7 and sum. A last name that is missing
  // gives nil, and so does a path that tries to go on through add, which is a function and not a
  // table. Only a module that returns no table raises an error, caught here by pcall with its
  // message in failure.
  lua().DoString(R"(
    total, label = Client.Util.CallMethod("Game/Tools", "math.add", 2, 5)
    missing = Client.Util.CallMethod("Game/Tools", "math.sub", 1, 1)
    deep = Client.Util.CallMethod("Game/Tools", "math.add.more")
    ok, failure = pcall(Client.Util.CallMethod, "Game/NoTable", "f")
  )");
  EXPECT_TRUE(eval<bool>("total == 7 and label == 'sum' and missing == nil and deep == nil"));
  EXPECT_FALSE(eval<bool>("ok"));
  // The message names the module that was asked for. Matching a substring allows for other text
  // around it in the Lua error.
  EXPECT_THAT(eval<std::string>("failure"), ::testing::HasSubstr("Game/NoTable Script Must Return Lua Table with functions!"));
}

}  // namespace
}  // namespace ashen::testing
