// The content the packer builds from tests/fixtures/packed_content, read by the bundle manager
// as the game reads its own.
#include <gtest/gtest.h>

#include "resource/tests/bundle_manager_fixture.h"

namespace ashen {
namespace {

class PackedContentTest : public testing::BundleManagerTest {};

TEST_F(PackedContentTest, TheClientReadsWhatThePackerBuilt) {
  start("Windows", testing::PackedFiles(ASHEN_PACKED_CONTENT, "Windows"));
  EXPECT_EQ(ResMgr::GetBundleName("UI/Atlas/Common/Common.spriteatlas"), "ui/atlas");

  const auto knight = manager().GetAsset<bundle::SceneObjectTemplate>("Prefabs/Units/Knight.prefab", false);
  ASSERT_TRUE(knight);
  EXPECT_EQ(knight->root().children.at(0).name, "Shadow");
  // The template names a material and an atlas: their bundles are its dependencies.
  EXPECT_EQ(refCount("ui/shop"), 1u);
  EXPECT_EQ(refCount("ui/atlas"), 1u);

  const auto frameMaterial = manager().GetAsset<render::Material>("UI/Shop/Frame.mat", false);
  ASSERT_TRUE(frameMaterial);
  EXPECT_EQ(frameMaterial->shaderName(), "UI/Default");
  const auto icon = manager().GetAsset<render::Texture>("UI/Shop/Icon.ppm", false);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->pixels().size(), 8u);
  const auto moon = manager().LoadSpriteSync("UI/Atlas/Common/Common.spriteatlas", "moon");
  ASSERT_TRUE(moon);
  EXPECT_EQ(moon->texture()->width(), 2);
  const auto lua = manager().GetAsset<bundle::TextAsset>("LDt/Framework/Net/Network.bytes", false);
  ASSERT_TRUE(lua);
  EXPECT_EQ(lua->text(), "return { host = \"127.0.0.1\" }\n");

  LoadedSAssets::Release<bundle::SceneObjectTemplate>("Prefabs/Units/Knight.prefab");
  LoadedSAssets::Release<render::Material>("UI/Shop/Frame.mat");
  LoadedSAssets::Release<render::Texture>("UI/Shop/Icon.ppm");
  LoadedSAssets::Release<render::Sprite>("moon");
  LoadedSAssets::Release<render::SpriteAtlas>("UI/Atlas/Common/Common.spriteatlas");
  LoadedSAssets::Release<bundle::TextAsset>("LDt/Framework/Net/Network.bytes");
  expectBalancedAndClosedWhenIdle({"Prefabs/Units/Knight.prefab", "UI/Shop/Frame.mat", "UI/Shop/Icon.ppm", "moon",
                                   "UI/Atlas/Common/Common.spriteatlas", "LDt/Framework/Net/Network.bytes"});
}

}  // namespace
}  // namespace ashen
