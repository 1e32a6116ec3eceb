// Scripts loading and releasing assets through Client.ResMgr and the bundle manager over the
// packed test content, and starting the loading routines on a component.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include "app/client_lua_classes.h"
#include "lua/x_lua_mgr.h"
#include "platform/engine/game_object.h"
#include "platform/web/web_client.h"
#include "resource/tests/bundle_manager_fixture.h"
#include "tests/support/served_files.h"

namespace ashen {
namespace {

class ResMgrLuaTest : public testing::BundleManagerTest {
 protected:
  void SetUp() override {
    BundleManagerTest::SetUp();
    start("Windows", testing::PackedFiles(ASHEN_PACKED_CONTENT, "Windows"));
    lua().SetClasses(ClientLuaClasses());
    lua().InitEnv();
    host_ = engine::GameObject::Create("Loader");
    lua().Env().Globals().Set("host", host_->AddComponent<engine::Component>());
  }

  void TearDown() override {
    lua().DoString("host = nil");
    engine::GameObject::DestroyImmediate(host_.get());
    lua().DisposeEnv();
    BundleManagerTest::TearDown();
  }

  static XLuaMgr& lua() { return XLuaMgr::Instance(); }

  template <typename T>
  T eval(const std::string& expression) {
    return lua().Env().DoString("return " + expression).at(0).As<T>();
  }

  // Runs frames until the Lua condition holds, at most `limit` of them.
  void frameUntil(const std::string& condition, int limit = 8) {
    for (int i = 0; i < limit && !eval<bool>(condition); ++i) frame();
    EXPECT_TRUE(eval<bool>(condition)) << condition;
  }

  std::shared_ptr<engine::GameObject> host_;
};

TEST_F(ResMgrLuaTest, AScriptLoadsAnAssetAsAHandleAndReleasesIt) {
  lua().DoString(R"(
    icon = Client.ResMgr.LoadTextureSync('UI/Shop/Icon.ppm')
    missing = Client.ResMgr.LoadTextureSync('UI/Shop/Nothing.ppm')
  )");
  EXPECT_EQ(eval<std::string>("icon.name"), "icon");
  EXPECT_EQ(eval<int>("icon.width * icon.height"), 2);
  EXPECT_TRUE(eval<bool>("icon.isValid and missing == nil"));
  lua().DoString("Client.ResMgr.UnloadTexure('UI/Shop/Icon.ppm')");
  expectBalancedAndClosedWhenIdle({"UI/Shop/Icon.ppm"});
  // The script's handle outlives the closed bundle as an object that is no longer valid.
  EXPECT_FALSE(eval<bool>("icon.isValid"));
  lua().DoString("icon = nil");
}

TEST_F(ResMgrLuaTest, TheBundleManagerSeenFromLuaIsTheLiveOneUntilAReload) {
  lua().DoString(R"(
    bundles = Client.ResMgr.assetBundleManager
    icon = Client.ResMgr.LoadTextureSync('UI/Shop/Icon.ppm')
  )");
  EXPECT_TRUE(eval<bool>("bundles:IsBundleLoaded('" + ResMgr::GetBundleName("UI/Shop/Icon.ppm") + "')"));
  ResMgr::DisposeAll();
  ResMgr::Init();
  EXPECT_TRUE(eval<bool>("Client.IsNull(bundles) and not Client.IsNull(Client.ResMgr.assetBundleManager)"));
  lua().DoString("bundles, icon = nil, nil");
}

TEST_F(ResMgrLuaTest, AsynchronousAndQueuedLoadsCallTheScriptBack) {
  lua().DoString(R"(
    calls = {}
    Client.ResMgr.LoadFontAsync('Font/Serif.ttf', function(font) calls.font = font.name end)
    Client.ResMgr.LoadPrefabAsync('Prefabs/Units/Nobody.prefab', function(prefab) calls.nobody = prefab == nil end, false)
    number = Client.ResMgr.LoadSpriteWithLoadMethod('UI/Atlas/Common/Common.spriteatlas', 'moon',
        function(sprite) calls.moon = sprite.name end, 2)
  )");
  EXPECT_GT(eval<int>("number"), 0);
  for (int i = 0; i < 5 && !eval<bool>("calls.font ~= nil and calls.moon ~= nil and calls.nobody ~= nil"); ++i) frame();
  EXPECT_EQ(eval<std::string>("calls.font"), "serif");
  EXPECT_EQ(eval<std::string>("calls.moon"), "moon");
  EXPECT_TRUE(eval<bool>("calls.nobody"));
  ResMgr::UnloadSprite("moon");
  LoadedSAssets::Release<render::SpriteAtlas>("UI/Atlas/Common/Common.spriteatlas");
  LoadedSAssets::Release<render::Font>("Font/Serif.ttf");
  // The bundle opened for the missing template closes once one of its objects has been handed out.
  ResMgr::LoadPrefabSync("Prefabs/Units/Knight.prefab");
  ResMgr::UnloadObject("Prefabs/Units/Knight.prefab");
  expectBalancedAndClosedWhenIdle({"moon", "UI/Atlas/Common/Common.spriteatlas", "Font/Serif.ttf"});
}

// A script error inside a callback is the script's: logged, and the frame goes on.
TEST_F(ResMgrLuaTest, AScriptErrorInACallbackIsLogged) {
  lua().DoString(R"(
    failed, reached = false, false
    Client.ResMgr.LoadFontAsync('Font/Serif.ttf', function() failed = true error('callback failed') end)
    Client.ResMgr.LoadTextureWithLoadMethod('UI/Shop/Icon.ppm', function() reached = true end, 2)
  )");
  for (int i = 0; i < 5 && !eval<bool>("failed and reached"); ++i) EXPECT_NO_THROW(frame());
  EXPECT_TRUE(eval<bool>("failed and reached"));
  EXPECT_TRUE(log_.contains("callback failed"));
  LoadedSAssets::Release<render::Font>("Font/Serif.ttf");
  ResMgr::UnloadTexure("UI/Shop/Icon.ppm");
  expectBalancedAndClosedWhenIdle({"Font/Serif.ttf", "UI/Shop/Icon.ppm"});
}

// The reads and writes of content files take names that stay inside their folder: a name that
// leaves it is a Lua error, and the file beside the in-app and document folders is neither read
// nor written. Names inside work as before, and the document folder is the client's to choose.
TEST_F(ResMgrLuaTest, ContentNamesThatLeaveTheirFolderAreLuaErrors) {
  std::ofstream(root_ / "beside.txt", std::ios::binary) << "beside";
  writeDoc("notes/a.txt", "doc");
  lua().DoString(R"(
    local ResMgr, ResourceModule = Client.ResMgr, Client.ResourceModule
    local beside = "../beside.txt"
    local calls = {
      function() return ResMgr.LoadInAppFileBytes(beside) end,
      function() return ResMgr.LoadFileBytes(beside, false) end,
      function() return ResMgr.LoadFileBytes(beside, true) end,
      function() return ResMgr.LoadAndUnzipInAppFile(beside) end,
      function() return ResMgr.LoadAndUnzipFile(beside) end,
      function() return ResourceModule.LoadSyncFromStreamingAssets(beside) end,
      function() return ResMgr.ReadDocFile(beside) end,
      function() ResMgr.DeleteDocFile(beside) end,
      function() ResMgr.WriteDocFile(beside, "overwritten") end,
      function() ResMgr.CopyFile(beside) end,
      function() ResMgr.CopyDocFile("notes/a.txt", beside) end,
      function() ResMgr.CopyFileToDoc(beside, "notes/b.txt") end,
      function() ResMgr.MoveDocFile(beside, "notes/b.txt") end,
    }
    refusals = {}
    for i, call in ipairs(calls) do
      local ok, message = pcall(call)
      refusals[i] = not ok and message:find("name inside the content folder expected", 1, true) ~= nil
    end
    confs = ResMgr.LoadInAppFileBytes(ResourceModule.BundlesPathRelative .. "confs") ~= nil
    note = ResMgr.ReadDocFile("notes/a.txt")
    documentPath = ResourceModule.DocumentPath
    moved = pcall(function() ResourceModule.DocumentPath = "../" end)
  )");
  EXPECT_EQ(eval<std::vector<bool>>("refusals"), std::vector<bool>(13, true));
  EXPECT_TRUE(eval<bool>("confs and note == 'doc' and not moved"));
  EXPECT_EQ(eval<std::string>("documentPath"), ResourceModule::DocumentPath());
  std::ifstream in(root_ / "beside.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "beside");
  EXPECT_FALSE(docExists("notes/b.txt"));
}

// The loading routines come to Lua not yet started; the host's frames run them.
TEST_F(ResMgrLuaTest, ScriptsStartTheLoadingRoutinesOnAComponent) {
  const std::string knightBundle = ResMgr::GetBundleName("Prefabs/Units/Knight.prefab");
  lua().Env().Globals().Set("knightBundle", knightBundle);
  lua().DoString(R"(
    bundles = Client.ResMgr.assetBundleManager
    opening = Client.ResMgr.LoadPrefabCoAsync('Prefabs/Units/Knight.prefab')
    openedBefore = bundles:IsBundleLoaded(knightBundle)
    opened = host:StartCoroutine(opening)
  )");
  EXPECT_FALSE(eval<bool>("openedBefore"));
  frameUntil("opened.isDone");
  // The bundle only: the template is not read.
  EXPECT_FALSE(LoadedSAssets::Contains<bundle::SceneObjectTemplate>("Prefabs/Units/Knight.prefab"));
  lua().DoString(R"(
    found, bundle = bundles:TryGetBundleFormLoaded(knightBundle)
    yielded = {}
    again = host:StartCoroutine(bundles:LoadBundleCoAsync(knightBundle, function(b) yielded[#yielded + 1] = b end))
    loaded = host:StartCoroutine(Client.ResMgr.LoadPrefab('Prefabs/Units/Knight.prefab'))
  )");
  EXPECT_TRUE(eval<bool>("found and bundle.isValid and bundle.name == knightBundle"));
  EXPECT_TRUE(eval<bool>("again.isDone and #yielded == 1 and yielded[1] == bundle"));  // open: yielded at once
  EXPECT_TRUE(eval<bool>("loaded.isDone"));
  ASSERT_TRUE(LoadedSAssets::Contains<bundle::SceneObjectTemplate>("Prefabs/Units/Knight.prefab"));
  EXPECT_EQ(LoadedSAssets::Find<bundle::SceneObjectTemplate>("Prefabs/Units/Knight.prefab")->RefCount, 1u);
  lua().DoString("Client.ResMgr.UnloadObject('Prefabs/Units/Knight.prefab')");
  expectBalancedAndClosedWhenIdle({"Prefabs/Units/Knight.prefab"});
  EXPECT_FALSE(eval<bool>("bundle.isValid"));
  lua().DoString("bundles, opening, opened, bundle, yielded, again, loaded = nil");
}

// A reload replaces the manager a kept routine was made on: started later, it ends at once.
TEST_F(ResMgrLuaTest, ABundleRoutineKeptPastAReloadEndsWithoutOpeningAnything) {
  lua().Env().Globals().Set("shop", ResMgr::GetBundleName("UI/Shop/Icon.ppm"));
  lua().DoString("kept = Client.ResMgr.assetBundleManager:LoadBundleCoAsync(shop)");
  ResMgr::DisposeAll();
  ResMgr::Init();
  lua().DoString("started = host:StartCoroutine(kept)");
  EXPECT_TRUE(eval<bool>("started.isDone"));
  frame();
  EXPECT_TRUE(manager().LoadedBundles().empty());
  lua().DoString("kept, started = nil, nil");
}

TEST_F(ResMgrLuaTest, QueuedBundleRequestsFromLuaCallBackAndAFailingCallbackIsLogged) {
  const std::string shop = ResMgr::GetBundleName("UI/Shop/Icon.ppm");
  lua().Env().Globals().Set("shop", shop);
  lua().DoString(R"(
    bundles = Client.ResMgr.assetBundleManager
    got = {}
    first = bundles:GetAssetBundleWithLoadMethod(shop, 2, function() error('bundle callback failed') end, false, false)
    second = bundles:GetAssetBundleWithLoadMethod(shop, 2, function(b) got[#got + 1] = b end, false, false)
  )");
  EXPECT_TRUE(eval<bool>("first > 0 and second > 0 and #got == 0"));
  frameUntil("#got == 1");
  EXPECT_TRUE(eval<bool>("got[1].name == shop and got[1].isValid"));
  EXPECT_TRUE(log_.contains("bundle callback failed"));
  // A finished loader's callbacks, as a script may hand them over: every one is called in order.
  lua().DoString(R"(
    order = {}
    Client.AssetBundleManager.onAssetBundleLoaderComplete(shop, got[1], {
      function(b) order[#order + 1] = b.name end, function() error('second callback failed') end,
      function() order[#order + 1] = 'third' end})
    Client.AssetBundleManager.onAssetBundleLoaderComplete('ui/none', nil, { function() order[#order + 1] = 'none' end })
  )");
  EXPECT_TRUE(eval<bool>("#order == 2 and order[1] == shop and order[2] == 'third'"));
  EXPECT_TRUE(log_.contains("second callback failed"));
  EXPECT_TRUE(log_.contains("LoadAssetBundle Failed,Asset not Exist:ui/none"));
  lua().DoString(R"(
    bundles:ReleaseBundle(shop)
    bundles:ReleaseBundle(shop)
    bundles, got, order = nil, nil, nil
  )");
  expectBalancedAndClosedWhenIdle({});
}

// Scripts compute bundle names with the same rules as the loaders, from the packed configuration.
TEST_F(ResMgrLuaTest, ScriptsNameBundlesAndAssetsAsTheLoadersDo) {
  const char* const paths[] = {"UI/Shop/Icon.ppm", "UI/Icon.png", "Prefabs/Units/Knight.prefab",
                               "DynamicRes/Video/intro.mp4", "dynamicres/Video/intro.mp4", "Heroes/Hero.asset",
                               "LDt/Framework/Net/Network.bytes", "NoFolder"};
  lua().DoString(R"(
    function Naming(path)
      local bundle = Client.ResMgr.GetBundleName(path)
      return bundle, Client.ResMgr.GetAssetName(path), Client.ResMgr.GetBundleOffset(bundle),
             Client.ResMgr.transBundleName(path)
    end
  )");
  const auto naming = lua().Env().Globals().Get<lua::LuaFunction>("Naming");
  for (const char* path : paths) {
    const std::string bundle = ResMgr::GetBundleName(path);
    EXPECT_EQ((naming.Call<std::tuple<std::string, std::string, std::int32_t, std::string>>(std::string(path))),
              std::make_tuple(bundle, ResMgr::GetAssetName(path), ResMgr::GetBundleOffset(bundle),
                              ResMgr::transBundleName(path)))
        << path;
  }
  EXPECT_TRUE(eval<bool>("Client.ResMgr.GetAssetName(nil) == nil"));
}

TEST_F(ResMgrLuaTest, ScriptsTestPathsAgainstThePathLists) {
  struct Case {
    const char* list;
    const char* path;
    bool excluded;
  };
  const Case cases[] = {
      {"Client.ResMgr.ExcludeBuild", "DynamicRes/Video/intro.mp4", true},
      {"Client.ResMgr.ExcludeBuild", "dynamicres/Video/intro.mp4", false},  // letter case counts
      {"Client.ResMgr.EncodeMd5", "LDt/Framework/Net/Network.bytes", true},
      {"Client.ResMgr.ExcludeOffset", "Confs/bundle", true},
      {"Client.ResMgr.ExcludeOffset", "UI/Shop/Icon.ppm", false},
      {"{ 'UI/', 'Data' }", "Data/Units.bytes", true},
      {"{}", "UI/Shop/Icon.ppm", false},
  };
  for (const Case& c : cases) {
    lua().Env().Globals().Set("path", std::string(c.path));
    EXPECT_EQ(eval<bool>(std::string("Client.ResMgr.IsExcludePath(") + c.list + ", path)"), c.excluded)
        << c.list << " " << c.path;
  }
  EXPECT_EQ(eval<int>("#Client.ResMgr.ExcludeOffset"), 3);
  EXPECT_FALSE(eval<bool>("pcall(Client.ResMgr.IsExcludePath, { 1 }, 'UI')"));
}

// The rules reach Lua as copies: a script that changes one changes nothing in force.
TEST_F(ResMgrLuaTest, ScriptsReadCopiesOfThePackingRules) {
  lua().DoString(R"(
    rules = Client.ResMgr.GetBundleSetting()
    shop = Client.ResMgr.GetBundleSetting('UI/Shop/Icon.ppm')
    shop.Dir = 'changed'
    fallback = Client.ResMgr.GetBundlePackStrategy('heroes/hero')
    default = Client.BundleDataConfig.Default
    packs = Client.BundleDataConfig.Packs
    conf = Client.BundleEditor.GetConf()
    fileMap = Client.BundleDataConfig.LuaFileMap
    parsed = Client.BundleEditor.ParseConf('[{"Dir": "a/b", "Strategy": 2, "MD5": true, "Depth": 1}]')
    notAnArray = Client.BundleEditor.ParseConf('{}')
  )");
  EXPECT_EQ(eval<int>("#rules"), 6);
  EXPECT_EQ(eval<int>("#packs"), 6);
  EXPECT_EQ(eval<int>("#conf"), 6);
  EXPECT_EQ(eval<std::string>("Client.ResMgr.GetBundleSetting('UI/Shop/Icon.ppm').Dir"), "ui");
  EXPECT_EQ(eval<int>("Client.ResMgr.GetBundleSetting('UI/Shop/Icon.ppm').Strategy"),
            static_cast<int>(BundlePackStrategy::SubDirOrFile));
  EXPECT_TRUE(eval<bool>("fallback.Dir == Client.BundleDataConfig.BaseDir and fallback.UsedMD5Name"));
  EXPECT_TRUE(eval<bool>("default.Dir == fallback.Dir and default.Strategy == fallback.Strategy"));
  EXPECT_EQ(eval<std::string>("fileMap['LDt/Framework/Net/Network.bytes']"), "ldt");
  EXPECT_TRUE(eval<bool>("parsed[1].Dir == 'a/b' and parsed[1].Strategy == 2 and parsed[1].UsedMD5Name and "
                         "parsed[1].KeepDepth == 1 and notAnArray == nil"));
  // Reset drops the caches; the next lookup reads the configuration bundle again.
  lua().DoString("Client.BundleDataConfig.Reset() Client.BundleEditor.Reset()");
  EXPECT_EQ(eval<std::string>("Client.ResMgr.GetBundleName('UI/Shop/Icon.ppm')"), ResMgr::GetBundleName("UI/Shop/Icon.ppm"));
  lua().DoString("rules, shop, fallback, default, packs, conf, parsed = nil");
}

TEST_F(ResMgrLuaTest, ScriptsReadTheLookupKindsAndLoadMethodsByName) {
  lua().DoString(R"(
    module = Client.ResourceModule.Instance(false)
    found = Client.ResourceModule.GetResourceFullPath(Client.ResourceModule.BundlesPathRelative .. 'Windows', false, false)
    missing = Client.ResourceModule.GetResourceFullPath('no/such/file', false, false)
    kinds = Client.GetResourceFullPathType
    Client.ResMgr.LoadTextureWithLoadMethod('UI/Shop/Icon.ppm', function(t) texture = t end,
        Client.ResourceLoadMethod.SYNC)
  )");
  EXPECT_FALSE(eval<bool>("Client.IsNull(module)"));
  EXPECT_TRUE(eval<bool>("Client.ResourceModule.Instance(true) == module")) << "one module for the process";
  EXPECT_EQ(eval<int>("found"), eval<int>("kinds.InApp"));
  EXPECT_EQ(eval<int>("missing"), eval<int>("kinds.Invalid"));
  EXPECT_EQ(eval<int>("kinds.InDocument"), static_cast<int>(GetResourceFullPathType::InDocument));
  EXPECT_EQ(eval<int>("Client.ResourceLoadMethod.SYNC_WITH_QUEUE"),
            static_cast<int>(ResourceLoadMethod::SYNC_WITH_QUEUE));
  EXPECT_TRUE(eval<bool>("texture.name == 'icon'")) << "SYNC serves the request inside the call";
  ResMgr::UnloadTexure("UI/Shop/Icon.ppm");
  lua().DoString("module, kinds, texture = nil");
  expectBalancedAndClosedWhenIdle({"UI/Shop/Icon.ppm"});
}

// The static PreloadManifest works on the manager of this run; the method form of the loader
// completion is the static one.
TEST_F(ResMgrLuaTest, TheStaticPreloadManifestReadsIntoTheManagerOfTheRun) {
  ResMgr::state().assetBundleManager = std::make_unique<AssetBundleManager>();
  ASSERT_EQ(manager().manifest(), nullptr);
  lua().DoString("Client.AssetBundleManager.PreloadManifest()");
  EXPECT_NE(manager().manifest(), nullptr);
  lua().DoString(R"(
    heard = {}
    Client.ResMgr.assetBundleManager:onAssetBundleLoaderComplete('ui/none', nil, { function(b) heard[1] = b == nil end })
  )");
  EXPECT_TRUE(log_.contains("LoadAssetBundle Failed,Asset not Exist:ui/none"));
  EXPECT_TRUE(eval<bool>("#heard == 0")) << "a missing bundle is warned about, not handed on";
  ResMgr::DisposeAll();
  EXPECT_NO_THROW(lua().Env().DoString("Client.AssetBundleManager.PreloadManifest()")) << "no manager: nothing to do";
}

// Pictures from a local file server, fetched by a routine a script started.
class ResMgrLuaDownloadTest : public ResMgrLuaTest {
 protected:
  // One server for the suite: it outlives every test's engine, whose web client closes its
  // kept-alive connections before the server stops.
  static void SetUpTestSuite() {
    server_ =
        std::make_unique<testing::ServedFiles>("lua-images", testing::ServedFiles::Files{{"flag.png", onePixelPng()}});
    ASSERT_TRUE(server_->Start());
  }

  static void TearDownTestSuite() { server_.reset(); }

  static std::string onePixelPng() {
    const std::uint8_t pixel[4] = {10, 20, 30, 255};
    std::string file;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
          static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &file, 1, 1, 4, pixel, 4);
    return file;
  }

  // Frames until the Lua condition holds, waiting on the web client between them: nothing sleeps.
  void webFramesUntil(const std::string& condition) {
    for (int i = 0; i < 400 && !eval<bool>(condition); ++i) {
      frame();
      engine_.web().WaitForCompletion(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(eval<bool>(condition)) << condition;
  }

  static inline std::unique_ptr<testing::ServedFiles> server_;
};

TEST_F(ResMgrLuaDownloadTest, AScriptStartsADownloadAndFindsThePictureUnderItsKey) {
  lua().Env().Globals().Set("address", server_->url() + "/flag.png");
  lua().DoString(R"(
    download = host:StartCoroutine(Client.ResMgr.DownloadImage('flag', address))
    doneAtOnce = download.isDone
  )");
  EXPECT_FALSE(eval<bool>("doneAtOnce"));
  webFramesUntil("download.isDone");
  EXPECT_TRUE(eval<bool>("Client.ResMgr.GetImage('flag') ~= nil"));
  EXPECT_EQ(server_->requestCount("/flag.png"), 1u);
  lua().DoString("download = nil");
}

}  // namespace
}  // namespace ashen
