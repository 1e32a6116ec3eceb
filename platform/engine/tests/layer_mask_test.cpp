#include <gtest/gtest.h>

#include <climits>

#include "platform/engine/layer_mask.h"

namespace ashen::engine {
namespace {

TEST(LayerMask, NamesAndNumbersRoundTrip) {
  for (const std::string_view name : {"Default", "Building"}) {
    const int layer = LayerMask::NameToLayer(name);
    ASSERT_GE(layer, 0) << name;
    EXPECT_EQ(LayerMask::LayerToName(layer), name);
  }
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0) << "new objects start on layer 0";
}

TEST(LayerMask, UnknownNamesAndNumbersAreNeutral) {
  for (const std::string_view name : {"", "building", "Nope"}) EXPECT_EQ(LayerMask::NameToLayer(name), -1) << name;
  for (const int layer : {-1, 31, 32, INT_MAX}) EXPECT_EQ(LayerMask::LayerToName(layer), "") << layer;
}

TEST(LayerMask, MaskSetsOneBitPerKnownName) {
  const int building = LayerMask::NameToLayer("Building");
  EXPECT_EQ(LayerMask::GetMask({}), 0);
  EXPECT_EQ(LayerMask::GetMask({"Default"}), 1);
  EXPECT_EQ(LayerMask::GetMask({"Building", "Nope"}), 1 << building);
  EXPECT_EQ(LayerMask::GetMask({"Default", "Building", "Building"}), 1 | (1 << building));
}

}  // namespace
}  // namespace ashen::engine
