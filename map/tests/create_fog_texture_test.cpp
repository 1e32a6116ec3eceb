// The fog grid: the starting cells and their texels, clearing animations step by step against
// the curve with the injected clock, cancelling, whole-fog fades, and the inputs it refuses.
#include <gtest/gtest.h>

#include <algorithm>

#include "map/create_fog_texture.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/texture.h"
#include "tests/support/log_capture.h"

namespace ashen {
namespace {

// 4 steps a second over 1 second: 4 steps of 0.25 s, 5 paints.
constexpr int kFrame = 4;
constexpr int kDelay = 1;
// Five frames make one step of 0.25 s, so running a single frame at a time shows each paint on its
// own.
constexpr double kTick = 0.05;

// Fixture with one fog component on one object, driven by the engine's clock. Members are built in
// the order they are declared: the engine comes before the object, and the object before fog_,
// which refers to a component the object holds.
class FogTest : public ::testing::Test {
 protected:
  FogTest() : object_(engine::GameObject::Create("Fog")), fog_(*object_->AddComponent<CreateFogTexture>()) {
    // A straight fall from 1 to 0 makes the expected texels easy to work out: at 0.25 the curve is
    // 0.75, and 0.75 * 255 rounds to 191.
    fog_.disappearCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
  }

  // Each call starts the grid afresh, so a test can use it several times on the same component.
  void Show(int width, int height, const std::vector<std::int32_t>& clear = {}) {
    fog_.InitData(width, height, kFrame, kDelay);
    fog_.ShowFog(clear);
  }
  int Cell(int col, int row) const { return fog_.colors[static_cast<std::size_t>(col + row * fog_.height())]; }
  // The cell's four texels, which always agree; -1 when they do not.
  int Texel(int col, int row) const {
    // A cell covers 2 x 2 texels starting at (2 * col, 2 * row), and the fog value is in the red
    // channel.
    const auto& texture = *fog_.fogTexture;
    const float first = texture.GetPixel(2 * col, 2 * row).r;
    for (const auto& [a, b] : {std::pair{1, 0}, {0, 1}, {1, 1}}) {
      if (texture.GetPixel(2 * col + a, 2 * row + b).r != first) return -1;
    }
    return static_cast<int>(std::lround(first * 255));
  }
  // ShowFog accounts for the first upload and each paint pass adds one, so the tests use this
  // count to see when a paint happened.
  std::uint64_t uploads() const { return fog_.fogTexture->uploadCount(); }

  engine::Engine engine_;
  testing::LogCapture logs_;
  std::shared_ptr<engine::GameObject> object_;
  CreateFogTexture& fog_;
};

TEST_F(FogTest, InitDataWorksOutTheSteps) {
  // The total is 30 * 2 = 60 steps, spread over 2 seconds.
  fog_.InitData(10, 8, 30, 2);
  EXPECT_EQ(fog_.totalFrame(), 60);
  EXPECT_DOUBLE_EQ(fog_.stepSeconds(), 2.0 / 60);
}

TEST_F(FogTest, ShowFogClearsTheOuterRingAndTheListedCells) {
  // The second round lists two ring cells along with an inner one: a cell that is already clear
  // may be listed again without harm.
  for (const bool listRing : {false, true}) {
    // Index col + row * height: (2, 1) is 2 + 1 * 6 = 8; 0 and 5 are ring cells.
    Show(6, 6, listRing ? std::vector<std::int32_t>{8, 0, 5} : std::vector<std::int32_t>{});
    ASSERT_EQ(fog_.colors.size(), 36u);
    for (int col = 0; col < 6; ++col) {
      for (int row = 0; row < 6; ++row) {
        const bool ring = col == 0 || row == 0 || col == 5 || row == 5;
        const int expected = ring || (listRing && col == 2 && row == 1) ? 0 : 1;
        EXPECT_EQ(Cell(col, row), expected) << col << "," << row;
        EXPECT_EQ(Texel(col, row), expected * 255) << col << "," << row;
      }
    }
    const auto& texture = *fog_.fogTexture;
    EXPECT_EQ(texture.width(), 12);
    EXPECT_EQ(texture.height(), 12);
    EXPECT_EQ(texture.format(), render::TextureFormat::R8);
    EXPECT_TRUE(texture.mipmaps());
    EXPECT_EQ(texture.wrapMode(), render::TextureWrapMode::Clamp);
    // This reads 1 in the second round too, so the count does not carry over from the earlier
    // ShowFog.
    EXPECT_EQ(uploads(), 1u);
  }
  // A grid that is not square shows that the width and height of the texture are not swapped.
  Show(7, 3);
  EXPECT_EQ(fog_.fogTexture->width(), 14);
  EXPECT_EQ(fog_.fogTexture->height(), 6);
}

TEST_F(FogTest, ClearingPaintsTheCurveEachStepThenMarksTheCellsAndCallsBack) {
  Show(8, 8);
  int calls = 0;
  // The lists are columns and rows, and each column goes with each row: {3, 4} and {5, 6} clear
  // the four cells (3, 5), (3, 6), (4, 5) and (4, 6).
  fog_.PlayFogAnim({3, 4}, {5, 6}, [&] { ++calls; });
  // The value of each paint pass, by the upload that sent it.
  std::vector<int> painted;
  std::vector<int> marked;
  // 40 frames of 0.05 s are 2 seconds, well past the end of the one-second animation, so a paint
  // too many would show up as well.
  for (int frame = 0; frame < 40; ++frame) {
    const std::uint64_t before = uploads();
    engine_.RunFrames(1, kTick);
    if (uploads() == before) continue;
    // One upload from ShowFog and five paints make 6, so the callback has to come in the same
    // frame as the last paint, neither earlier nor later.
    EXPECT_EQ(calls, uploads() == 6 ? 1 : 0) << "after paint " << painted.size() + 1;
    painted.push_back(Texel(3, 5));
    marked.push_back(Cell(3, 5));
  }
  // The curve at 0, 0.25, 0.5, 0.75 and 1, times 255 and rounded.
  EXPECT_EQ(painted, (std::vector<int>{255, 191, 128, 64, 0}));
  // The cell still counts as fogged while it fades and turns to 0 only with the last paint.
  EXPECT_EQ(marked, (std::vector<int>{1, 1, 1, 1, 0}));
  EXPECT_EQ(calls, 1);
  for (const auto& [col, row] : {std::pair{3, 5}, {3, 6}, {4, 5}, {4, 6}}) EXPECT_EQ(Cell(col, row), 0);
  for (const auto& [col, row] : {std::pair{3, 4}, {5, 5}, {2, 6}}) {
    EXPECT_EQ(Cell(col, row), 1);
    EXPECT_EQ(Texel(col, row), 255);
  }
}

TEST_F(FogTest, AlreadyClearCellsAreNeverPaintedAndTheCallbackStillComes) {
  Show(8, 8, {3 + 5 * 8});
  // Only one of the cell's four texels is changed, so Texel answers -1 for as long as the mark
  // stays. A paint would make the four agree again.
  fog_.fogTexture->SetPixel(6, 10, {0.5f, 0, 0, 1});  // a mark the animation must not touch
  bool called = false;
  fog_.PlayFogAnim({3}, {5}, [&] { called = true; });
  engine_.RunFor(2, kTick);
  EXPECT_TRUE(called);
  EXPECT_EQ(Texel(3, 5), -1) << "the mark is still there";
  // The five passes still upload although they have no cell to paint: 1 + 5.
  EXPECT_EQ(uploads(), 6u);
}

TEST_F(FogTest, ASecondClearingCancelsTheFirstWithoutItsCallback) {
  Show(8, 8);
  int firstCalls = 0;
  int secondCalls = 0;
  fog_.PlayFogAnim({2}, {2}, [&] { ++firstCalls; });
  engine_.RunFor(0.6, kTick);  // two paints in
  fog_.PlayFogAnim({5}, {5}, [&] { ++secondCalls; });
  engine_.RunFor(2, kTick);
  EXPECT_EQ(firstCalls, 0);
  EXPECT_EQ(secondCalls, 1);
  EXPECT_EQ(Cell(2, 2), 1);
  // The cancelled cell keeps the value of its second paint, the curve at 0.25, and still counts as
  // fogged.
  EXPECT_EQ(Texel(2, 2), 191);
  EXPECT_EQ(Cell(5, 5), 0);
}

TEST_F(FogTest, MismatchedArraysCallBackAtOnceAndChangeNothing) {
  Show(8, 8);
  int calls = 0;
  fog_.PlayFogAnim({2, 3}, {2}, [&] { ++calls; });
  // No frame has run yet, so the callback came from inside PlayFogAnim. The check after the run
  // shows that it does not come a second time.
  EXPECT_EQ(calls, 1);
  engine_.RunFor(2, kTick);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Cell(2, 2), 1);
  EXPECT_EQ(uploads(), 1u);
}

TEST_F(FogTest, WholeFogFadePaintsFrameTimesAndLeavesTheCellStates) {
  struct Case {
    bool isShow;
    int frame;
    std::vector<int> painted;
  };
  const Case cases[] = {
      {true, 2, {0, 128}},        // 1 - curve(0), 1 - curve(0.5)
      {false, 4, {255, 191, 128, 64}},
      {true, 0, {}},
  };
  for (const Case& c : cases) {
    Show(8, 8);
    // The second argument is the number of paints, and the curve is read at i / frame for i below
    // it. With 2 paints that is 0 and 0.5; the end of the curve is not reached, and 0 paints
    // nothing.
    fog_.AllFogAnimControl(c.isShow, c.frame);
    std::vector<int> painted;
    for (int frame = 0; frame < 40; ++frame) {
      const std::uint64_t before = uploads();
      engine_.RunFrames(1, kTick);
      if (uploads() != before) painted.push_back(Texel(3, 3));
    }
    EXPECT_EQ(painted, c.painted) << "isShow " << c.isShow << ", frame " << c.frame;
    EXPECT_EQ(Texel(0, 0), 0) << "clear cells are not painted";
    // The 8 x 8 grid has 6 * 6 = 36 cells inside its ring, and all of them still count as fogged
    // after the fade.
    EXPECT_EQ(std::count(fog_.colors.begin(), fog_.colors.end(), 1), 36);
  }
}

TEST_F(FogTest, RefusedGridsAndCellsOutsideTheGrid) {
  fog_.InitData(4097, 8, kFrame, kDelay);
  EXPECT_EQ(fog_.width(), 0);
  fog_.InitData(4, 8, kFrame, kDelay);
  // After a refused InitData, ShowFog makes neither cells nor a texture.
  fog_.ShowFog({});
  EXPECT_TRUE(fog_.colors.empty()) << "a grid taller than wide";
  EXPECT_EQ(fog_.fogTexture, nullptr);

  Show(8, 6);
  bool called = false;
  // Rows run from 0 to 5, so row 6 ends the whole animation: the valid cell (2, 2) stays fogged
  // too, and unlike lists of different lengths this does not call back.
  fog_.PlayFogAnim({2, 3}, {2, 6}, [&] { called = true; });
  engine_.RunFor(2, kTick);
  EXPECT_FALSE(called);
  EXPECT_EQ(Cell(2, 2), 1);
  EXPECT_EQ(uploads(), 1u);
  const auto errors = logs_.errors();
  const auto mentions = [&](const std::string& text) {
    return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(mentions("a fog grid of 4097 x 8 cells is refused"));
  EXPECT_TRUE(mentions("a fog grid of 4 x 8 cells is taller than wide and is refused"));
  EXPECT_TRUE(mentions("row 6 is outside the 8 x 6 fog grid; the animation ends"));
}

}  // namespace
}  // namespace ashen
