/*
 * Checks that sprites shown on loaders are handed out and given back in balance, by reading the
 * use counts in LoadedSAssets. FUISpriteMgr is first driven directly on a plain loader, then
 * through CustomGLoader, which loads and releases sprites as its address changes. A loader holds
 * one sprite at a time, so a new one releases the old one first. Once the last sprite is given
 * back, the table of atlas root textures must be empty.
 */
#include "ui/fui_sprite_mgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/codecs/sprite_codec.h"
#include "platform/bundle/codecs/texture_codec.h"
#include "platform/render/sprite.h"
#include "platform/ui/tests/ui_test_support.h"
#include "resource/loaded_s_assets.h"
#include "resource/tests/bundle_content.h"
#include "resource/tests/bundle_manager_fixture.h"
#include "ui/custom_g_loader.h"
#include "ui/ui_state.h"

namespace ashen {
namespace {

constexpr const char* kGem = "UI/Icons/Gem.png";
constexpr const char* kCoin = "UI/Icons/Coin.png";

// A 16x8 texture with two sprites: the gem (no border) and the coin (a nine-slice border).
class FUISpriteMgrTest : public testing::BundleManagerTest {
 protected:
  void SetUp() override {
    BundleManagerTest::SetUp();
    ui::testing::ResetUIRegistries();
    start("Windows", {{"Bundles/Windows/Windows", testing::manifestFile({})},
                      {"Bundles/Windows/confs", testing::confsFile(R"([{"Dir":"ui","Strategy":1}])")}});
    bundle::BundleWriter writer;
    const std::vector<std::uint8_t> pixels(16 * 8 * 4, 255);
    writer.Add("icons", bundle::ObjectType::Texture,
               bundle::TextureCodec::EncodeRaw(16, 8, render::TextureFormat::RGBA32, pixels));
    // Sprite rects count y from the bottom of the texture and UI regions from the top: the gem at
    // y 0 with height 2 in a texture 8 high gets region y 8 - 0 - 2 = 6.
    addSprite(writer, kGem, {0, 0, 4, 2}, glm::vec4(0));
    addSprite(writer, kCoin, {8, 0, 8, 8}, {1, 2, 3, 1});
    // The name is asked for after start, once the bundle rules in confs are in place, and the file
    // is then written where that name points.
    const std::string bundleName = ResMgr::GetBundleName(kGem);
    ASSERT_EQ(bundleName, ResMgr::GetBundleName(kCoin)) << "both sprites in one bundle";
    const auto file = root_ / "in-app" / "Bundles" / "Windows" / bundleName;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << testing::paddedFile(bundleName, writer);
  }

  void TearDown() override {
    FUISpriteMgr::Dispose();
    ui::testing::ResetUIRegistries();
    BundleManagerTest::TearDown();
  }

  // The sprite refers to its texture by name, so "icons" must match the texture added to the same
  // writer. The border is in the order left, bottom, right, top.
  static void addSprite(bundle::BundleWriter& writer, const char* path, render::Rect rect, glm::vec4 border) {
    render::SpriteDefinition sprite;
    sprite.textureName = "icons";
    sprite.rect = rect;
    sprite.border = border;
    writer.Add(ResMgr::GetAssetName(path), bundle::ObjectType::Sprite, bundle::SpriteCodec::Encode(sprite));
  }

  // A sprite without an entry counts as 0, so the tests need not tell one that was dropped from
  // one that was not loaded.
  static std::uint32_t handOuts(const char* path) {
    const auto* entry = LoadedSAssets::Find<render::Sprite>(path);
    return entry != nullptr ? entry->RefCount : 0u;
  }

  RunStateOwner<UiState> ui_;
};

TEST_F(FUISpriteMgrTest, ASecondSpriteOnALoaderGivesTheFirstBack) {
  auto loader = std::make_shared<ui::GLoader>();
  FUISpriteMgr::LoadSprite(*loader, kGem);
  ASSERT_NE(loader->nTexture(), nullptr);
  EXPECT_EQ(handOuts(kGem), 1u);
  // y downwards: the gem sits on the texture's bottom rows.
  EXPECT_EQ(loader->nTexture()->region(), (ui::PixelRect{0, 6, 4, 2}));
  // The gem's border is zero, so the loader gets no nine-slice grid.
  EXPECT_FALSE(loader->scale9Grid());

  FUISpriteMgr::LoadSprite(*loader, kCoin);
  EXPECT_EQ(handOuts(kGem), 0u) << "released before the second load";
  EXPECT_EQ(handOuts(kCoin), 1u);
  // Border (left 1, bottom 2, right 3, top 1): the centre from (1, 1), 8 - 3 - 1 wide, 8 - 2 - 1 high.
  EXPECT_EQ(loader->scale9Grid(), (ui::PixelRect{1, 1, 4, 5}));

  FUISpriteMgr::UnloadSprite(*loader);
  EXPECT_EQ(handOuts(kCoin), 0u);
  EXPECT_NE(loader->nTexture(), nullptr) << "the loader keeps its texture";
  // Both sprites are cut from one texture, and its root goes with the last of them.
  EXPECT_TRUE(FUISpriteMgr::_atlasRootNTextures().empty());
}

TEST_F(FUISpriteMgrTest, AMissingSpriteIsLoggedAndLeavesTheLoaderWithoutItsOldSprite) {
  auto loader = std::make_shared<ui::GLoader>();
  FUISpriteMgr::LoadSprite(*loader, kGem);
  FUISpriteMgr::LoadSprite(*loader, "UI/Icons/Missing.png");
  EXPECT_TRUE(log_.contains("sprite is null, spritePath=UI/Icons/Missing.png"));
  // The old sprite is released before the new load is tried, so a failed load still gives the gem
  // back.
  EXPECT_EQ(handOuts(kGem), 0u);
}

// The client's loader shows a sprite path as its address, and gives it back when it takes a
// package item's address, another sprite, or is disposed; the UI's own loader loads nothing.
TEST_F(FUISpriteMgrTest, TheClientsLoaderShowsSpriteAddressesAndGivesThemBack) {
  auto own = std::make_shared<ui::GLoader>();
  own->SetUrl(kGem);
  EXPECT_EQ(own->nTexture(), nullptr);
  EXPECT_EQ(handOuts(kGem), 0u);

  auto loader = std::make_shared<CustomGLoader>();
  loader->SetUrl(kGem);
  ASSERT_NE(loader->nTexture(), nullptr);
  EXPECT_EQ(handOuts(kGem), 1u);
  loader->SetUrl(kGem);
  EXPECT_EQ(handOuts(kGem), 1u) << "the same address loads once";

  loader->SetUrl(kCoin);
  EXPECT_EQ(handOuts(kGem), 0u);
  EXPECT_EQ(handOuts(kCoin), 1u);
  EXPECT_TRUE(loader->scale9Grid());

  loader->SetUrl("ui://pkg0001item0001");
  EXPECT_EQ(handOuts(kCoin), 0u);
  EXPECT_EQ(loader->nTexture(), nullptr) << "a package item is drawn from its package";
  EXPECT_FALSE(loader->scale9Grid());

  loader->SetUrl(kGem);
  loader->Dispose();
  // A second Dispose must not give the gem back again; the count is unsigned, and one less than 0
  // would wrap to a huge number.
  loader->Dispose();
  EXPECT_EQ(handOuts(kGem), 0u);
  EXPECT_TRUE(FUISpriteMgr::_atlasRootNTextures().empty());
}

}  // namespace
}  // namespace ashen
