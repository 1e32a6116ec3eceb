#include "tools/packer/bundle_packer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/bundle/bundle_manifest.h"
#include "platform/bundle/bundle_system.h"
#include "platform/bundle/scene_object_template.h"
#include "platform/bundle/text_asset.h"
#include "platform/render/texture.h"
#include "platform/timeline/timeline_asset.h"
#include "platform/transform/wrapped_format.h"
#include "resource/bundle_naming.h"
#include "tests/support/log_capture.h"
#include "tools/packer/source_asset.h"

namespace ashen::packer {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

constexpr const char* kRules =
    R"([{"Dir":"ui","Strategy":1},{"Dir":"prefabs","Strategy":0},{"Dir":"ldt","Strategy":3}])";

class BundlePackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("ashen-packer-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void source(const std::string& relative, const std::string& text) const {
    const fs::path file = root_ / "src/Assets/BundleResources" / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  PackReport pack() const { return Pack({root_ / "src", root_ / "out", "Windows"}); }

  fs::path output(const std::string& bundleName) const { return root_ / "out/Bundles/Windows" / bundleName; }

  std::vector<std::uint8_t> fileBytes(const std::string& bundleName) const {
    std::ifstream in(output(bundleName), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::shared_ptr<bundle::Bundle> openWrapped(const std::string& bundleName) {
    auto unwrapped = transform::Unwrap(fileBytes(bundleName));
    EXPECT_EQ(unwrapped.status, transform::UnwrapStatus::Unwrapped) << bundleName;
    return system_.OpenFromMemory(std::move(unwrapped.payload));
  }

  std::shared_ptr<bundle::Bundle> openPadded(const std::string& bundleName) {
    return system_.OpenFromFile(output(bundleName), static_cast<std::uint64_t>(BundleNaming::GetBundleOffset(bundleName)));
  }

  void writeStandardTree() const {
    source("confs/bundle.txt", kRules);
    source("confs/filetobundle.json", R"({"LDt/Framework/Net/Network.bytes":"ldt"})");
    source("confs/fui_no_atlas.txt", R"(["Common"])");
    source("UI/Shop/Icon.ppm", "P3 2 1 255\n255 0 0  0 0 255\n");
    source("UI/Shop/Frame.mat.json", R"({"shader":"UI/Default","textures":{"_MainTex":"UI/Shop/Icon.ppm"}})");
    source("Prefabs/Units/Knight.prefab.json",
           R"({"root":{"name":"Knight","components":[{"type":"Image","properties":{"material":"UI/Shop/Frame.mat"}}]}})");
    source("LDt/Framework/Net/Network.bytes", "return {}");
    source("DynamicRes/Video/intro.mp4", "not really a video");
    source("README.md", "notes");
  }

  fs::path root_;
  testing::LogCapture log_;
  bundle::BundleSystem system_;
};

TEST_F(BundlePackerTest, PacksEveryBundleInItsFormWithTheManifestAndTheConfiguration) {
  writeStandardTree();
  const auto report = pack();
  ASSERT_TRUE(report.ok()) << report.errors.front();
  EXPECT_THAT(report.bundles,
              ElementsAre("Windows", "confs", "dynamicres/video/intro.mp4", "ldt", "prefabs/units", "ui/shop"));
  EXPECT_THAT(report.skipped, ElementsAre("README.md"));

  const auto shop = openPadded("ui/shop");
  ASSERT_TRUE(shop);
  const auto icon = shop->LoadObject<render::Texture>("icon");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width(), 2);
  EXPECT_EQ(icon->pixels(), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
  EXPECT_TRUE(shop->Contains("frame", bundle::ObjectType::Material));

  const auto units = openPadded("prefabs/units");
  ASSERT_TRUE(units);
  const auto knight = units->LoadObject<bundle::SceneObjectTemplate>("knight");  // ".json" is not part of the name
  ASSERT_TRUE(knight);
  EXPECT_EQ(knight->root().name, "Knight");

  const auto lua = openWrapped("ldt");
  ASSERT_TRUE(lua);
  EXPECT_EQ(lua->LoadObject<bundle::TextAsset>("network")->text(), "return {}");

  const auto confs = openWrapped("confs");
  ASSERT_TRUE(confs);
  EXPECT_EQ(confs->LoadObject<bundle::TextAsset>("bundle")->text(), kRules);
  EXPECT_TRUE(confs->LoadObject<bundle::TextAsset>("filetobundle"));
  EXPECT_EQ(confs->LoadObject<bundle::TextAsset>("fui_no_atlas")->text(), R"(["Common"])");

  const auto manifestBundle = openWrapped("Windows");
  ASSERT_TRUE(manifestBundle);
  const auto manifest = manifestBundle->LoadObject<bundle::BundleManifest>("AssetBundleManifest");
  ASSERT_TRUE(manifest);
  EXPECT_THAT(manifest->GetAllDependencies("prefabs/units"), ElementsAre("ui/shop"));
  EXPECT_TRUE(manifest->GetAllDependencies("ui/shop").empty());  // the material's texture is its own

  std::ifstream video(output("dynamicres/video/intro.mp4"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(video), {}), "not really a video");
}

TEST_F(BundlePackerTest, ATimelineSourceIsPackedAsTheTimelineItDescribes) {
  source("confs/bundle.txt", kRules);
  source("Prefabs/Intro.timeline.json", R"({"duration": 2, "wrapMode": "Loop",
    "tracks": [{"name": "Pauce", "kind": "Custom",
                "clips": [{"name": "s", "kind": "PauceClip", "start": 0.5, "duration": 0.5, "fields": {"Id": 1}}]}],
    "outputs": [{"stream": "Pauce", "track": "Pauce"}]})");
  const auto report = pack();
  ASSERT_TRUE(report.ok()) << report.errors.front();
  const auto prefabs = openPadded("prefabs");
  ASSERT_TRUE(prefabs);
  const auto intro = prefabs->LoadObject<timeline::TimelineAsset>("intro");
  ASSERT_TRUE(intro);
  EXPECT_EQ(intro->wrapMode(), timeline::WrapMode::Loop);
  ASSERT_EQ(intro->tracks().at(0).clips.size(), 1u);
  EXPECT_EQ(intro->tracks()[0].clips[0].fields.Number("Id"), 1.0);
  EXPECT_EQ(intro->outputs().at(0).streamName, "Pauce");
}

TEST_F(BundlePackerTest, ProblemsAreReportedAndNothingIsWritten) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    const char* error;
  };
  const Case cases[] = {
      {"no packing rules", {{"UI/a.txt", "a"}}, "bundle.txt"},
      {"rules that are not a list", {{"confs/bundle.txt", "{}"}, {"UI/a.txt", "a"}}, "not a JSON array"},
      {"two assets with one name in one bundle",
       {{"confs/bundle.txt", kRules}, {"UI/Shop/a.txt", "1"}, {"UI/Shop/a.lua", "2"}},
       "already has an object a"},
      {"one bundle in two forms",
       {{"confs/bundle.txt", R"([{"Dir":"","Strategy":3}])"}, {"UI/a.txt", "1"}, {"LDt/b.txt", "2"}},
       "mix file forms"},
      {"a template that is not one", {{"confs/bundle.txt", kRules}, {"Prefabs/Bad.prefab.json", "{}"}}, "Bad.prefab.json"},
      {"a picture that is not one", {{"confs/bundle.txt", kRules}, {"UI/Bad.ppm", "P3 1 1 255\n1 2"}}, "Bad.ppm"},
      {"a timeline that is not one",
       {{"confs/bundle.txt", kRules}, {"Prefabs/Bad.timeline.json", R"({"duration": 1, "tracks": [{"name": "a"}]})"}},
       "Bad.timeline.json"},
  };
  for (const auto& c : cases) {
    fs::remove_all(root_);
    for (const auto& [path, text] : c.files) source(path, text);
    const auto report = pack();
    ASSERT_FALSE(report.ok()) << c.what;
    EXPECT_NE(report.errors.front().find(c.error), std::string::npos) << c.what << ": " << report.errors.front();
    EXPECT_FALSE(fs::exists(root_ / "out")) << c.what;
  }
}

TEST(SourceAsset, KindsFollowTheFileName) {
  struct Case {
    const char* path;
    std::optional<bundle::ObjectType> type;
    const char* assetPath;
  };
  const Case cases[] = {
      {"Prefabs/Knight.prefab.json", bundle::ObjectType::SceneObjectTemplate, "Prefabs/Knight.prefab"},
      {"Mats/Glow.MAT.json", bundle::ObjectType::Material, "Mats/Glow.MAT"},
      {"UI/Atlas/Main.spriteatlas.json", bundle::ObjectType::SpriteAtlas, "UI/Atlas/Main.spriteatlas"},
      {"Data/levels.json", bundle::ObjectType::TextAsset, "Data/levels.json"},
      {"UI/Icon.PNG", bundle::ObjectType::Texture, "UI/Icon.PNG"},
      {"Sounds/Hit.wav", bundle::ObjectType::AudioClip, "Sounds/Hit.wav"},
      {"Font/Serif.ttf", bundle::ObjectType::Font, "Font/Serif.ttf"},
      {"Skel/Hero.skel.json", bundle::ObjectType::SkeletonData, "Skel/Hero.skel"},
      {"Cuts/Intro.timeline.json", bundle::ObjectType::TimelineAsset, "Cuts/Intro.timeline"},
      {"Notes/readme.md", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    const auto asset = ClassifySourceFile(c.path, c.path);
    ASSERT_EQ(asset.has_value(), c.type.has_value()) << c.path;
    if (!asset) continue;
    EXPECT_EQ(asset->type, *c.type) << c.path;
    EXPECT_EQ(asset->assetPath, c.assetPath) << c.path;
  }
}

}  // namespace
}  // namespace ashen::packer
