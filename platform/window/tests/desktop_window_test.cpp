// The window on a real display: what it presents is what the frame source made, and the window's
// events reach the engine. Skipped without a display; ctest runs them again under a virtual X
// server.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/window/desktop_window.h"

namespace ashen::window {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Red above the middle row, blue below it; a different green in each frame it makes.
class SplitFrame : public FrameSource {
 public:
  bool ReadFrame(std::span<std::uint8_t> rgba, int width, int height) override {
    ++frames;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        std::uint8_t* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
        p[0] = y < height / 2 ? 255 : 0;
        p[1] = static_cast<std::uint8_t>(frames);
        p[2] = y < height / 2 ? 0 : 255;
        p[3] = 255;
      }
    }
    return true;
  }
  int frames = 0;
};

class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no display";
    std::string error;
    window_ = DesktopWindow::Open(kWidth, kHeight, error);
    ASSERT_NE(window_, nullptr) << error;
    // What the X server says of the new window (the pointer entering it, say) is handled first,
    // so that the events a test pushes are the last ones.
    window_->PumpEvents(0);
  }

  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  engine::Engine engine_;
  std::unique_ptr<DesktopWindow> window_;
};

TEST_F(DesktopWindowTest, PresentsTheFramesOfItsSourceAndSetsTheScreenSize) {
  EXPECT_EQ(engine::Screen::width(), kWidth);
  EXPECT_EQ(engine::Screen::height(), kHeight);
  SplitFrame source;
  std::vector<std::uint8_t> presented;
  window_->Present(source, &presented);
  window_->Present(source, &presented);
  std::vector<std::uint8_t> expected(kWidth * kHeight * 4);
  SplitFrame replay;
  replay.ReadFrame(expected, kWidth, kHeight);
  replay.ReadFrame(expected, kWidth, kHeight);
  EXPECT_EQ(presented, expected);
}

TEST_F(DesktopWindowTest, AClickBecomesATouchInTheNextFrame) {
  // The X server's own pointer, wherever it is, must not move the finger.
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.state = SDL_PRESSED;
  press.button.x = 20;
  press.button.y = 30;
  push(press);
  window_->PumpEvents(engine_.time().unscaledTime());
  engine_.Step(1.0 / 30);
  ASSERT_EQ(engine::Input::touchCount(), 1);
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Began);
  EXPECT_EQ(engine::Input::GetTouch(0).position, glm::vec2(20, kHeight - 30));
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
  SDL_EventState(SDL_MOUSEMOTION, SDL_ENABLE);
}

TEST_F(DesktopWindowTest, ANewSizeBecomesTheScreenSizeAndTheFrameSize) {
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resized.window.data1 = 40;
  resized.window.data2 = 30;
  push(resized);
  window_->PumpEvents(0);
  EXPECT_EQ(engine::Screen::width(), 40);
  EXPECT_EQ(engine::Screen::height(), 30);
  SplitFrame source;
  window_->Present(source);
  EXPECT_EQ(window_->width(), 40);
}

TEST_F(DesktopWindowTest, ClosingTheWindowIsARequestToQuit) {
  EXPECT_FALSE(window_->closeRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  window_->PumpEvents(0);
  EXPECT_TRUE(window_->closeRequested());
}

}  // namespace
}  // namespace ashen::window
