#include <gtest/gtest.h>

#include "platform/bundle/bundle_manifest.h"

namespace ashen::bundle {
namespace {

using Names = std::vector<std::string>;

TEST(BundleManifest, AllDependenciesAreTransitiveNearestFirstAndEachOnce) {
  const BundleManifest manifest("AssetBundleManifest", {{"hero", {"shared", "fx"}},
                                                        {"fx", {"shared", "shaders"}},
                                                        {"shared", {"shaders"}},
                                                        {"shaders", {}}});
  EXPECT_EQ(manifest.GetAllDependencies("hero"), (Names{"shared", "fx", "shaders"}));
  EXPECT_EQ(manifest.GetAllDependencies("shared"), (Names{"shaders"}));
  EXPECT_TRUE(manifest.GetAllDependencies("shaders").empty());
  EXPECT_TRUE(manifest.GetAllDependencies("unknown").empty());
  EXPECT_TRUE(manifest.GetDirectDependencies("unknown").empty());
}

TEST(BundleManifest, ACycleEndsTheWalkAndNeverListsTheBundleItself) {
  const BundleManifest manifest("m", {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a", "d"}}, {"d", {"d"}}});
  EXPECT_EQ(manifest.GetAllDependencies("a"), (Names{"b", "c", "d"}));
  EXPECT_EQ(manifest.GetAllDependencies("c"), (Names{"a", "d", "b"}));
  EXPECT_TRUE(manifest.GetAllDependencies("d").empty());
}

TEST(BundleManifest, ADependencyTheBuildDidNotListIsStillNamed) {
  const BundleManifest manifest("m", {{"a", {"ghost"}}});
  EXPECT_EQ(manifest.GetAllDependencies("a"), (Names{"ghost"}));
}

}  // namespace
}  // namespace ashen::bundle
