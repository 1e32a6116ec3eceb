// The bundle references the scripts take and give back through AssetBundleManager, and the
// closing of what they left idle.
#include <gtest/gtest.h>

#include "lua/tests/lua_host_fixture.h"
#include "resource/asset_bundle_manager.h"

namespace ashen::testing {
namespace {

// Publishes its own manager to Lua as the global bundles, so the scripts and the C++ checks work
// on the same reference counts.
class AssetBundleManagerLuaTest : public LuaHostTest {
 protected:
  AssetBundleManagerLuaTest() { lua().Env().Globals().Set("bundles", &manager); }
  // This body runs before the manager member is destroyed and before the base fixture disposes the
  // environment, so Lua drops its handle while both still exist.
  ~AssetBundleManagerLuaTest() override { lua().DoString("bundles = nil"); }

  // An empty result means the manager has no entry for the bundle, which is different from an
  // entry whose count is zero.
  std::optional<std::uint32_t> refCount(const std::string& bundleName) const {
    const auto found = manager.bundleRefs().find(bundleName);
    if (found == manager.bundleRefs().end()) return std::nullopt;
    return found->second.RefCount;
  }

  AssetBundleManager manager;
};

TEST_F(AssetBundleManagerLuaTest, ReferencesFromLuaNeverGoBelowZeroAndIdleBundlesClose) {
  Log::SetLogLevel(LogLevel::Debug);
  lua().DoString(R"(
    bundles:RetainBundle("ui/shop")
    bundles:RetainBundle("ui/shop")
    bundles:RetainBundle("ui/bag")
    bundles:ReleaseBundle("ui/shop")
  )");
  EXPECT_EQ(refCount("ui/shop"), 1u);
  // The first release takes ui/shop from 1 to 0. The second finds zero and only logs, as does the
  // release of a bundle never retained.
  lua().DoString(R"(
    bundles:ReleaseBundle("ui/shop")
    bundles:ReleaseBundle("ui/shop")
    bundles:ReleaseBundle("ui/none")
  )");
  EXPECT_EQ(refCount("ui/shop"), 0u);
  EXPECT_TRUE(capture.contains("ReleaseBundle failed: ui/shop refCount is zero!"));
  EXPECT_TRUE(capture.contains("ReleaseBundle failed: ui/none not exist!"));

  // At 39.0 idle the entry survives the call, and at 40.0 it is gone. The call returns true both
  // times, so only the entry tells.
  engine.Step(39.0);
  EXPECT_TRUE(eval<bool>("bundles:UnloadUnusedAssets()"));
  EXPECT_EQ(refCount("ui/shop"), 0u);
  engine.Step(1.0);
  EXPECT_TRUE(eval<bool>("bundles:UnloadUnusedAssets()"));
  EXPECT_FALSE(refCount("ui/shop"));
  EXPECT_EQ(refCount("ui/bag"), 1u);  // still referenced
}

TEST_F(AssetBundleManagerLuaTest, AHandleKeptPastTheManagerReadsAsDestroyed) {
  {
    AssetBundleManager replaced;
    lua().Env().Globals().Set("old", &replaced);
  }
  EXPECT_TRUE(eval<bool>("Client.IsNull(old)"));
  // The method is looked up before pcall runs, so the lookup on the dead handle must not raise;
  // only the call fails.
  EXPECT_FALSE(eval<bool>("pcall(old.UnloadUnusedAssets, old)"));
  lua().DoString("old = nil");
}

}  // namespace
}  // namespace ashen::testing
