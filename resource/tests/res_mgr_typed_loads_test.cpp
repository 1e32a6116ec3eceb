// ResMgr's typed loads and document-file operations over the packed test content.
#include <gtest/gtest.h>

#include "resource/tests/bundle_manager_fixture.h"
#include "platform/engine/game_object.h"
#include "resource/resource_module.h"

namespace ashen {
namespace {

class ResMgrTypedLoadsTest : public testing::BundleManagerTest {
 protected:
  void SetUp() override {
    BundleManagerTest::SetUp();
    start("Windows", testing::PackedFiles(ASHEN_PACKED_CONTENT, "Windows"));
  }
};

TEST_F(ResMgrTypedLoadsTest, TextBytesOfAMissingTextAreEmpty) {
  EXPECT_TRUE(ResMgr::LoadTextBytes("LDt/Framework/Net/Missing.bytes", true).empty());
  const auto bytes = ResMgr::LoadTextBytes("LDt/Framework/Net/Network.bytes", true);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "return { host = \"127.0.0.1\" }\n");
  expectBalancedAndClosedWhenIdle({"LDt/Framework/Net/Network.bytes"});
}

TEST_F(ResMgrTypedLoadsTest, AnAsynchronousFontIsTheObjectOfTheImmediateLoad) {
  constexpr std::string_view kSerif = "Font/Serif.ttf";
  const auto now = ResMgr::LoadFontSync(kSerif);
  ASSERT_TRUE(now);
  std::shared_ptr<bundle::Font> later;
  int calls = 0;
  ResMgr::LoadFontAsync(kSerif, [&](const std::shared_ptr<bundle::Font>& font) {
    later = font;
    ++calls;
  });
  for (int i = 0; i < 5 && calls == 0; ++i) frame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(later, now);
  LoadedSAssets::Release<bundle::Font>(kSerif);
  LoadedSAssets::Release<bundle::Font>(kSerif);
  expectBalancedAndClosedWhenIdle({std::string(kSerif)});
}

TEST_F(ResMgrTypedLoadsTest, MovingADocumentFileReplacesTheTarget) {
  ASSERT_TRUE(ResMgr::WriteDocFile("a/source.txt", codec::AsBytes("new")));
  ASSERT_TRUE(ResMgr::WriteDocFile("b/target.txt", codec::AsBytes("old")));
  ResMgr::MoveDocFile("a/source.txt", "b/target.txt");
  EXPECT_EQ(ResMgr::ReadDocFile("b/target.txt"), codec::ToBytes("new"));
  EXPECT_EQ(ResMgr::ReadDocFile("a/source.txt"), std::nullopt);
  ResMgr::MoveDocFile("a/source.txt", "c/target.txt");  // warned, nothing written
  EXPECT_EQ(ResMgr::ReadDocFile("c/target.txt"), std::nullopt);
}

TEST_F(ResMgrTypedLoadsTest, AQueuedSpriteIsReadThroughItsAtlas) {
  constexpr std::string_view kAtlas = "UI/Atlas/Common/Common.spriteatlas";
  std::shared_ptr<bundle::Sprite> moon;
  const auto number = ResMgr::LoadSpriteWithLoadMethod(kAtlas, "moon", [&](const auto& sprite) { moon = sprite; },
                                                       ResourceLoadMethod::SYNC_WITH_QUEUE);
  EXPECT_GT(number, 0);
  for (int i = 0; i < 5 && !moon; ++i) frame();
  ASSERT_TRUE(moon);
  // Now cached under its name: served at once.
  std::shared_ptr<bundle::Sprite> again;
  EXPECT_EQ(ResMgr::LoadSpriteWithLoadMethod(kAtlas, "moon", [&](const auto& sprite) { again = sprite; },
                                             ResourceLoadMethod::SYNC_WITH_QUEUE),
            0);
  EXPECT_EQ(again, moon);
  ResMgr::UnloadSprite("moon");
  ResMgr::UnloadSprite("moon");
  LoadedSAssets::Release<bundle::SpriteAtlas>(kAtlas);
  expectBalancedAndClosedWhenIdle({"moon", std::string(kAtlas)});
}

TEST_F(ResMgrTypedLoadsTest, AVideoURLNamesTheDocumentCopyWhenThereIsOne) {
  const std::string relative = ResourceModule::BundlesPathRelative() + "Video/Intro.mp4";
  EXPECT_EQ(ResMgr::LoadVideoURL("Video/Intro.mp4"), ResourceModule::ProductPath() + relative);
  ASSERT_TRUE(ResMgr::WriteDocFile(relative, codec::AsBytes("video")));
  EXPECT_EQ(ResMgr::LoadVideoURL("Video/Intro.mp4"), ResourceModule::DocumentPath() + relative);
}

TEST_F(ResMgrTypedLoadsTest, APictureFileThatIsMissingOrNoPictureGivesNoTexture) {
  EXPECT_EQ(ResMgr::GetTexture2DByFullPath(ResourceModule::DocumentPath() + "none.png"), nullptr);
  ASSERT_TRUE(ResMgr::WriteDocFile("avatar.png", codec::AsBytes("not a picture")));
  EXPECT_EQ(ResMgr::GetTexture2DByFullPath(ResourceModule::DocumentPath() + "avatar.png"), nullptr);
}

TEST_F(ResMgrTypedLoadsTest, APrefabBecomesSceneObjects) {
  engine::GameObject* knight = ResMgr::InstantiatePrefab("Prefabs/Units/Knight.prefab");
  ASSERT_NE(knight, nullptr);
  EXPECT_NE(knight->transform().Find("Shadow"), nullptr);
  EXPECT_EQ(ResMgr::InstantiatePrefab("Prefabs/Units/Nobody.prefab"), nullptr);
  ResMgr::UnloadObject("Prefabs/Units/Knight.prefab");
  expectBalancedAndClosedWhenIdle({"Prefabs/Units/Knight.prefab"});
}

}  // namespace
}  // namespace ashen
