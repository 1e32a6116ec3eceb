// The player's captures: which frames are written, and a scene without a main camera.
#include "host/frame_capture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/render_context.h"
#include "tests/support/log_capture.h"

namespace ashen::host {
namespace {

class FrameCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(folder_); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void AddMainCamera() {
    camera_ = engine::GameObject::Create("Main Camera");
    camera_->SetTag("MainCamera");
    camera_->AddComponent<render::Camera>();
  }

  std::filesystem::path folder_ =
      std::filesystem::temp_directory_path() / ("ashen_frame_capture_" + std::to_string(::getpid()));
  engine::Engine engine_;
  render::FrameRenderer renderer_;
  std::shared_ptr<engine::GameObject> camera_;
};

TEST_F(FrameCaptureTest, WritesEveryNthFrameOrOnlyAtQuit) {
  if (!render::RenderContext::Available()) GTEST_SKIP() << "no EGL display";
  engine::Screen::SetSize(64, 32);
  AddMainCamera();
  FrameCapture every(folder_ / "every", 2);
  FrameCapture atQuit(folder_ / "quit", 0);
  for (std::int64_t frame = 1; frame <= 4; ++frame) {
    every.AfterFrame(renderer_, frame);
    atQuit.AfterFrame(renderer_, frame);
  }
  every.AtQuit(renderer_, 4);
  atQuit.AtQuit(renderer_, 4);
  atQuit.AtQuit(renderer_, 5);  // the second call at quit writes nothing
  EXPECT_FALSE(std::filesystem::exists(every.FileFor(1)));
  EXPECT_TRUE(std::filesystem::exists(every.FileFor(2)));
  EXPECT_TRUE(std::filesystem::exists(every.FileFor(4)));
  EXPECT_TRUE(std::filesystem::exists(atQuit.FileFor(4)));
  EXPECT_FALSE(std::filesystem::exists(atQuit.FileFor(2)));
  EXPECT_FALSE(std::filesystem::exists(atQuit.FileFor(5)));
  EXPECT_EQ(every.FileFor(4).filename(), "frame-000004.png");
  engine::Screen::SetSize(1080, 1920);
}

TEST_F(FrameCaptureTest, ASceneWithoutAMainCameraIsSaidOnce) {
  ::ashen::testing::LogCapture log;
  FrameCapture every(folder_, 1);
  for (std::int64_t frame = 1; frame <= 3; ++frame) every.AfterFrame(renderer_, frame);
  EXPECT_EQ(log.count("Capture skipped: no main camera"), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

}  // namespace
}  // namespace ashen::host
