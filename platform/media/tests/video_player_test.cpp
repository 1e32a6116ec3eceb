// The video player over clips the tests encode: pictures reach the target in order and the right
// way up, the end of the clip is told once per loop point, pausing holds the picture, stopping ends
// decoding, and files that do not play leave one line and a player that plays nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/media/tests/test_clip.h"
#include "platform/media/video_clip.h"
#include "platform/media/video_player.h"
#include "platform/render/render_texture.h"
#include "platform/render/tests/render_test_support.h"
#include "tests/support/log_capture.h"

namespace ashen::media {
namespace {

using testing::TestClipGrey;
using testing::TestClipShape;
using testing::WriteTestClip;

class VideoPlayerTest : public ::testing::Test {
 protected:
  VideoPlayerTest() {
    folder_ = std::filesystem::temp_directory_path() /
              ("ashen_video_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    object_ = engine::GameObject::Create("Video");
    player_ = object_->AddComponent<VideoPlayer>();
    player_->skipOnDrop = false;  // every picture, whatever the machine's speed
  }
  ~VideoPlayerTest() override {
    object_.reset();
    std::filesystem::remove_all(folder_);
  }

  std::string Clip(const TestClipShape& shape, const std::string& name = "clip.mp4") {
    const auto path = folder_ / name;
    WriteTestClip(path, shape);
    return path.string();
  }

  // Frame after frame, the number of the picture shown.
  std::vector<std::int64_t> ShownFrames(int updates, double step) {
    std::vector<std::int64_t> shown;
    for (int i = 0; i < updates; ++i) {
      engine_.Step(step);
      shown.push_back(player_->frame());
    }
    return shown;
  }

  engine::Engine engine_;
  std::filesystem::path folder_;
  std::shared_ptr<engine::GameObject> object_;
  VideoPlayer* player_ = nullptr;
};

TEST_F(VideoPlayerTest, PicturesReachTheTargetInOrderAndTheRightWayUp) {
  const TestClipShape shape{.width = 64, .height = 96, .pictures = 6, .frameRate = 10};
  struct Case {
    int width;  // of the target the picture arrives in; the clip opens at 32 x 48
    int height;
    const char* png;
  };
  // The same size is uploaded as it is; a target resized since the clip opened is drawn into.
  const Case cases[] = {{32, 48, "video_picture_3"}, {16, 24, "video_picture_3_redrawn"}};
  const std::string clip = Clip(shape);
  const bool gl = render::RenderContext::Available();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.png);
    player_->SetUrl(clip);
    player_->SetTargetTexture(std::make_shared<render::RenderTexture>(32, 48));
    player_->Play();
    player_->SetTargetTexture(std::make_shared<render::RenderTexture>(c.width, c.height));
    for (int index = 0; index < shape.pictures; ++index) {
      engine_.Step(0.1);
      ASSERT_EQ(player_->frame(), index);
      if (!gl) continue;
      const render::testing::ReadBack pixels(*player_->targetTexture());
      const float grey = static_cast<float>(TestClipGrey(shape, index)) / 255.0f;
      EXPECT_TRUE(render::testing::ColorNear(pixels.At(c.width / 2, c.height * 3 / 4), {grey, grey, grey, 1}, 0.05f))
          << "picture " << index;
      EXPECT_TRUE(render::testing::ColorNear(pixels.At(c.width / 2, 2), {1, 1, 1, 1}, 0.05f)) << "the band is at the top";
      if (index == 3) pixels.KeepAsPng(*player_->targetTexture(), c.png);
    }
  }
}

TEST_F(VideoPlayerTest, TheEndOfTheClipIsToldOncePerLoopPoint) {
  const TestClipShape shape{.pictures = 4, .frameRate = 10};
  struct Case {
    bool looping;
    int updates;
    std::vector<std::int64_t> shown;
    int ends;
    bool playingAfter;
  };
  const Case cases[] = {
      {true, 13, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0}, 3, true},
      {false, 8, {0, 1, 2, 3, 3, 3, 3, 3}, 1, false},
  };
  const std::string clip = Clip(shape);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.looping ? "looping" : "once");
    int ends = 0;
    const auto subscription = player_->AddLoopPointReached([&](VideoPlayer& player) {
      EXPECT_EQ(&player, player_);
      ++ends;
    });
    player_->SetUrl(clip);
    player_->SetLooping(c.looping);
    player_->Play();
    EXPECT_EQ(ShownFrames(c.updates, 0.1), c.shown);
    EXPECT_EQ(ends, c.ends);
    EXPECT_EQ(player_->isPlaying(), c.playingAfter);
    player_->RemoveLoopPointReached(subscription);
  }
}

TEST_F(VideoPlayerTest, PauseHoldsThePictureAndPlayGoesOn) {
  player_->SetUrl(Clip({.pictures = 6}));
  player_->Play();
  EXPECT_THAT(ShownFrames(2, 0.1), ::testing::ElementsAre(0, 1));
  player_->Pause();
  EXPECT_THAT(ShownFrames(3, 0.1), ::testing::ElementsAre(1, 1, 1));
  EXPECT_TRUE(player_->isPaused());
  player_->Play();
  EXPECT_THAT(ShownFrames(2, 0.1), ::testing::ElementsAre(2, 3));
}

TEST_F(VideoPlayerTest, NoPictureIsDecodedAfterStop) {
  player_->SetUrl(Clip({.pictures = 40}));
  player_->Play();
  ShownFrames(3, 0.1);
  player_->Stop();
  const std::int64_t decoded = player_->picturesDecoded();
  EXPECT_LT(decoded, 40) << "the decoder runs only a few pictures ahead of the player";
  ShownFrames(5, 0.1);
  EXPECT_EQ(player_->picturesDecoded(), decoded);
  EXPECT_FALSE(player_->isPlaying());
  EXPECT_EQ(player_->frame(), -1);

  // Played again, it starts from the first picture.
  player_->Play();
  EXPECT_THAT(ShownFrames(2, 0.1), ::testing::ElementsAre(0, 1));
}

TEST_F(VideoPlayerTest, AClipTheHandlerStopsAtItsEndIsNotPlayedOn) {
  player_->SetUrl(Clip({.pictures = 3}));
  player_->SetLooping(true);
  player_->AddLoopPointReached([](VideoPlayer& player) { player.Stop(); });
  player_->Play();
  EXPECT_EQ(ShownFrames(6, 0.1), (std::vector<std::int64_t>{0, 1, 2, -1, -1, -1}));
  EXPECT_FALSE(player_->isPlaying());
}

TEST_F(VideoPlayerTest, AFileThatDoesNotPlayLeavesOneLineAndNothingPlaying) {
  {
    std::ofstream(folder_ / "noise.mp4") << "this is not a video at all";
  }
  const std::string playable = Clip({.pictures = 2});
  struct Case {
    std::string path;
    std::string line;
  };
  const Case cases[] = {
      {(folder_ / "noise.mp4").string(), "Video " + (folder_ / "noise.mp4").string() + " cannot be played: "},
      {(folder_ / "missing.mp4").string(), "Video " + (folder_ / "missing.mp4").string() + " cannot be played: "},
      // Local files only: the library's other schemes would reach a playable file here.
      {"concat:" + playable, "Video concat:" + playable + " cannot be played: "},
      {"", "VideoPlayer has no clip or address to play"},
  };
  for (const Case& c : cases) {
    ::ashen::testing::LogCapture log;
    player_->SetUrl(c.path);
    player_->Play();
    ShownFrames(2, 0.1);
    ASSERT_EQ(log.errors().size(), 1u) << c.path;
    EXPECT_THAT(log.errors()[0], ::testing::StartsWith(c.line));
    EXPECT_FALSE(player_->isPlaying());
    EXPECT_EQ(player_->frame(), -1);
  }
}

// A file whose container opens but whose pictures are damaged: with looping it must not go round
// an empty clip (nor wait for pictures that never come) at each update.
TEST_F(VideoPlayerTest, AClipWhosePicturesDoNotDecodeEndsWithOneLine) {
  // Matroska states the picture size itself, so the file opens without decoding a picture.
  const std::string path = Clip({.pictures = 4}, "clip.mkv");
  {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Every coded picture: the blocks of the first cluster onwards.
    const std::size_t cluster = bytes.find("\x1F\x43\xB6\x75");
    ASSERT_NE(cluster, std::string::npos);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(cluster + 16), bytes.end(), '\xFF');
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  for (const bool looping : {true, false}) {
    ::ashen::testing::LogCapture log;
    int ends = 0;
    const auto subscription = player_->AddLoopPointReached([&](VideoPlayer&) { ++ends; });
    player_->SetUrl(path);
    player_->SetLooping(looping);
    player_->Play();
    ShownFrames(3, 0.1);
    EXPECT_FALSE(player_->isPlaying()) << looping;
    EXPECT_EQ(ends, 0);
    EXPECT_THAT(log.errors(), ::testing::ElementsAre("Video " + path + " has no picture that decodes"));
    player_->RemoveLoopPointReached(subscription);
  }
}

TEST_F(VideoPlayerTest, AClipSourcePlaysTheClipsFile) {
  player_->SetClip(std::make_shared<VideoClip>("intro", Clip({.pictures = 2})));
  player_->Play();
  EXPECT_THAT(ShownFrames(2, 0.1), ::testing::ElementsAre(0, 1));
  EXPECT_EQ(player_->source(), VideoSource::VideoClip);
}

}  // namespace
}  // namespace ashen::media
