// The engine's random source: the bounds each form keeps, and a fixed seed replaying its numbers.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/engine/random.h"

namespace ashen::engine {
namespace {

TEST(RandomSource, IntegersKeepMinAndNeverReachMax) {
  RandomSource random;
  random.InitState(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(random.Range(-2, 3));
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(random.Range(5, 5), 5) << "an empty range gives min";
  EXPECT_EQ(random.Range(5, 1), 5);
}

TEST(RandomSource, FloatsStayWithinBothBoundsInEitherOrder) {
  RandomSource random;
  random.InitState(11);
  for (int i = 0; i < 2000; ++i) {
    const float forward = random.Range(0.25f, 0.5f);
    const float backward = random.Range(0.5f, 0.25f);
    ASSERT_GE(forward, 0.25f);
    ASSERT_LE(forward, 0.5f);
    ASSERT_GE(backward, 0.25f);
    ASSERT_LE(backward, 0.5f);
  }
  EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomSource, AFixedSeedReplaysTheSameNumbers) {
  RandomSource first;
  RandomSource second;
  first.InitState(42);
  second.InitState(42);
  std::vector<int> a;
  std::vector<int> b;
  for (int i = 0; i < 16; ++i) {
    a.push_back(first.Range(0, 1000));
    b.push_back(second.Range(0, 1000));
  }
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace ashen::engine
