// Client.VideoPlayerExt from Lua: the texture it makes for the player, the end of a clip reaching
// OnPlayEnd once per loop point and never after the component is gone, stopping from a script,
// and a component with no player beside it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "lua/tests/lua_host_fixture.h"
#include "media/video_player_ext.h"
#include "platform/media/tests/test_clip.h"
#include "platform/media/video_player.h"
#include "platform/render/render_texture.h"
#include "resource/res_mgr.h"

namespace ashen::testing {
namespace {

class VideoPlayerExtTest : public LuaHostTest {
 protected:
  // The player is added before the extension, and one frame is run so that Start has set the
  // texture size and subscribed to loop points before a test body begins.
  VideoPlayerExtTest() {
    std::filesystem::create_directories(folder_);
    auto& object = makeObject("Video");
    player_ = object.AddComponent<media::VideoPlayer>();
    player_->skipOnDrop = false;
    ext_ = object.AddComponent<VideoPlayerExt>();
    engine.RunFrames(1);  // Start
    lua().Env().Globals().Set("ext", ext_);
  }
  ~VideoPlayerExtTest() override {
    // The globals are dropped while the Lua host still exists: this destructor body runs before
    // the base fixture is torn down.
    lua().DoString("ext = nil ends = nil");
    std::filesystem::remove_all(folder_);
  }

  std::string Clip(int pictures) {
    // The file name is fixed, so a second call within a test overwrites the first clip.
    const auto path = folder_ / "clip.mp4";
    media::testing::WriteTestClip(path, {.pictures = pictures});
    return path.string();
  }

  // The process id and the test's name keep test processes that run side by side from writing to,
  // or deleting, each other's clip.
  std::filesystem::path folder_ = std::filesystem::temp_directory_path() /
                                  ("ashen_video_ext_" + std::to_string(::getpid()) + "_" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  media::VideoPlayer* player_ = nullptr;
  VideoPlayerExt* ext_ = nullptr;
};

TEST_F(VideoPlayerExtTest, TheTargetIsPortraitSizedWithDepthAndStencilOnlyWhenAsked) {
  EXPECT_EQ(eval<int>("ext.textureWidth"), 750);
  EXPECT_EQ(eval<int>("ext.textureHeight"), 1334);
  struct Case {
    bool stencil;
    int depth;
  };
  // The same component is asked twice, so the second pass also shows that a new target replaces
  // the one already set.
  for (const Case c : {Case{false, 0}, Case{true, 24}}) {
    lua().Env().Globals().Set("stencil", c.stencil);
    lua().DoString("ext:SetTargetTexture(stencil)");
    const auto& target = player_->targetTexture();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->width(), 750);
    EXPECT_EQ(target->height(), 1334);
    EXPECT_EQ(target->depth(), c.depth);
    EXPECT_EQ(target->format(), render::RenderTextureFormat::Default);
    EXPECT_EQ(target->filterMode(), render::FilterMode::Bilinear);
    EXPECT_EQ(target->wrapMode(), render::TextureWrapMode::Clamp);
    // Two reads must give Lua values that compare equal, so scripts can tell whether they hold the
    // same texture.
    EXPECT_TRUE(eval<bool>("ext:GetTargetTexture() == ext:GetTargetTexture()"));
  }
  lua().DoString("ext:ClearVideo()");
  EXPECT_NE(player_->targetTexture(), nullptr) << "clearing frees the GPU copy, not the target";
}

TEST_F(VideoPlayerExtTest, OnPlayEndHearsEachLoopPointUntilTheComponentGoes) {
  player_->SetLooping(true);
  player_->SetUrl(Clip(3));
  lua().DoString(R"(
    ends = 0
    ext.OnPlayEnd = function(player) ends = ends + 1; lastFrame = player.frame end
    ext:PlayVideo()
  )");
  // Three pictures at 0.1 s each make a 0.3 s clip, and seven frames reach 0.7 s. Pictures count
  // from 0, so the last one is frame 2.
  engine.RunFrames(7, 0.1);  // two loop points: at 0.3 s and 0.6 s
  EXPECT_EQ(eval<int>("ends"), 2);
  EXPECT_EQ(eval<int>("lastFrame"), 2) << "the handler sees the clip's last picture";
  // The player plays on after the component goes; its next loop point reaches no handler.
  engine::GameObject::Destroy(ext_);
  // Four more frames reach 1.1 s, past the loop point at 0.9 s; a subscription left behind would
  // raise the count to 3.
  engine.RunFrames(4, 0.1);
  EXPECT_TRUE(player_->isPlaying());
  EXPECT_EQ(eval<int>("ends"), 2);
}

TEST_F(VideoPlayerExtTest, AScriptPausesAndStopsAndNothingIsDecodedAfterStop) {
  // Thirty pictures last 3 s, far longer than the frames run here, so the clip cannot stop by
  // reaching its end.
  player_->SetUrl(Clip(30));
  lua().DoString("ext:PlayVideo()");
  engine.RunFrames(2, 0.1);
  lua().DoString("ext:PauseVideo()");
  engine.RunFrames(2, 0.1);
  // Two frames of play lead to picture 1, and the two frames run while paused must not move it.
  EXPECT_EQ(player_->frame(), 1);
  lua().DoString("ext:StopVideo()");
  // The count is taken after the stop, so any decoding in the next three frames would show as a
  // difference.
  const std::int64_t decoded = player_->picturesDecoded();
  engine.RunFrames(3, 0.1);
  EXPECT_EQ(player_->picturesDecoded(), decoded);
  EXPECT_FALSE(player_->isPlaying());
}

TEST_F(VideoPlayerExtTest, LoadVideoClipAsksTheFacadeForTheLowerCasedName) {
  lua().DoString("ext:LoadVideoClip('Intro/Opening.MP4')");
  // The expected address comes from the same facade call with the name already in lower case, so
  // the test depends on the case change and not on how addresses are built.
  EXPECT_EQ(player_->url(), ResMgr::LoadVideoURL("intro/opening.mp4"));
  EXPECT_EQ(player_->source(), media::VideoSource::Url);
}

TEST_F(VideoPlayerExtTest, WithoutAPlayerBesideItEveryCallIsHarmless) {
  auto& lonely = makeObject("Lonely");
  // With no player on the object, the calls below must return without raising a Lua error, and the
  // target must read as nil rather than as an empty texture.
  lua().Env().Globals().Set("lonely", lonely.AddComponent<VideoPlayerExt>());
  engine.RunFrames(1);
  lua().DoString(R"(
    lonely:SetTargetTexture(true)
    lonely:LoadVideoClip('x')
    lonely:PlayVideo() lonely:PauseVideo() lonely:StopVideo() lonely:ClearVideo()
    target = lonely:GetTargetTexture()
    lonely = nil
  )");
  EXPECT_TRUE(eval<bool>("target == nil"));
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace ashen::testing
