// A bundle manager over test content, with the engine's explicit frame time, and the check that
// a scenario gave back every hand-out.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "platform/audio/audio_clip.h"
#include "platform/bundle/scene_object_template.h"
#include "platform/bundle/text_asset.h"
#include "platform/engine/engine.h"
#include "platform/render/font.h"
#include "platform/render/material.h"
#include "platform/render/shader_variant_collection.h"
#include "platform/render/skeleton_data.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/texture.h"
#include "resource/asset_bundle_manager.h"
#include "resource/res_mgr.h"
#include "resource/resource_state.h"
#include "tests/support/content_fixture.h"

namespace ashen::testing {

// The platform folder the packer built, as in-app files under "Bundles/<platform>/".
inline ContentFiles PackedFiles(const std::filesystem::path& root, const std::string& platform) {
  ContentFiles files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files["Bundles/" + platform + "/" + entry.path().lexically_relative(root).generic_string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

class BundleManagerTest : public ContentTest {
 protected:
  static constexpr double kFrame = 1.0 / 30.0;

  void SetUp() override {
    ContentTest::SetUp();
    Log::SetLogLevel(LogLevel::Debug);
  }

  void TearDown() override {
    ResMgr::DisposeAll();
    Log::SetLogLevel(LogLevel::Info);
    ContentTest::TearDown();
  }

  // Desktop content in the in-app folder, then the resources initialised over it.
  void start(const std::string& platform, const ContentFiles& files) {
    UseFolder(platform, files);
    ResMgr::Init();
  }

  AssetBundleManager& manager() { return *ResMgr::assetBundleManager(); }

  // One frame of `seconds`, with the manager's frame work, as the game's update runs it.
  void frame(double seconds = kFrame) {
    engine_.Step(seconds);
    ResMgr::Update();
  }

  std::uint32_t refCount(const std::string& bundleName) {
    const auto found = manager().bundleRefs().find(bundleName);
    return found == manager().bundleRefs().end() ? 0 : found->second.RefCount;
  }

  // After a scenario: every hand-out was given back, and one idle time later every bundle the
  // caches opened is closed and the assets gone from every cache.
  void expectBalancedAndClosedWhenIdle(const std::vector<std::string>& assetPaths) {
    for (const auto& [name, record] : manager().bundleRefs()) EXPECT_EQ(record.RefCount, 0u) << name;
    for (const auto& path : assetPaths) EXPECT_EQ(handOuts(path), 0u) << path;
    for (int pass = 0; pass < 3; ++pass) frame(static_cast<double>(manager().m_unload_unused_asset_time));
    EXPECT_TRUE(manager().bundleRefs().empty());
    for (const auto& [name, bundle] : manager().LoadedBundles()) EXPECT_FALSE(bundle && bundle->isValid()) << name;
    for (const auto& path : assetPaths) EXPECT_FALSE(cached(path)) << path;
  }

  // Each test starts on the resources of a client that has just launched.
  RunStateOwner<ResourceState> resources_;
  engine::Engine engine_;

 private:
  template <typename... T>
  struct AssetTypes {
    static std::uint32_t handOuts(const std::string& path) {
      std::uint32_t count = 0;
      ((count += LoadedSAssets::Find<T>(path) ? LoadedSAssets::Find<T>(path)->RefCount : 0u), ...);
      return count;
    }
    static bool cached(const std::string& path) { return (LoadedSAssets::Contains<T>(path) || ...); }
  };
  using CachedTypes =
      AssetTypes<bundle::SceneObjectTemplate, render::Font, render::Texture, render::Material, render::SpriteAtlas,
                 render::Sprite, bundle::TextAsset, audio::AudioClip, render::SkeletonData,
                 render::ShaderVariantCollection>;

  static std::uint32_t handOuts(const std::string& path) { return CachedTypes::handOuts(path); }
  static bool cached(const std::string& path) { return CachedTypes::cached(path); }
};

}  // namespace ashen::testing
