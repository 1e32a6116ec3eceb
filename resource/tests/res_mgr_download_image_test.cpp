// ResMgr's pictures from the web, fetched from a local file server with the engine's frames
// run by the test.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include "platform/engine/engine.h"
#include "platform/render/texture.h"
#include "platform/ui/n_texture.h"
#include "platform/web/web_client.h"
#include "resource/res_mgr.h"
#include "tests/support/log_capture.h"
#include "tests/support/served_files.h"

namespace ashen {
namespace {

void append(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* first = static_cast<const std::uint8_t*>(data);
  bytes->insert(bytes->end(), first, first + size);
}

std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> file;
  stbi_write_png_to_func(append, &file, width, height, 4, rgba.data(), width * 4);
  return file;
}

class ResMgrDownloadImageTest : public ::testing::Test {
 protected:
  // One server for the suite: it outlives every test's engine, whose web client closes its
  // kept-alive connections before the server stops.
  static void SetUpTestSuite() {
    const auto png = encodePng(kWidth, kHeight, kPixels);
    const std::string avatar(png.begin(), png.end());
    // Decoders stop at a picture's end, so each of these decodes as the avatar if it arrives.
    const auto padded = [&](std::uint64_t size) { return avatar + std::string(size - avatar.size(), '\0'); };
    server_ = std::make_unique<testing::ServedFiles>(
        "images", testing::ServedFiles::Files{
                      {"avatar.png", avatar},
                      {"page.html", "<html>not a picture</html>"},
                      {"oversized.png", padded(ResMgr::kPictureLimits.maxBytes.cap().value() + 1)},
                      {"late.png", avatar},
                      {"stalling.png", padded(4 * kStallPiece)}});
    server_->SetFault("/late.png", tools::FileFault{.firstByteDelay = std::chrono::seconds(10)});
    server_->SetFault("/stalling.png", tools::FileFault{.trickleBytes = kStallPiece,
                                                        .trickleInterval = std::chrono::seconds(10)});
    ASSERT_TRUE(server_->Start());
  }

  static void TearDownTestSuite() { server_.reset(); }

  static std::string url(const std::string& path) { return server_->url() + path; }

  // Runs the routine's frames until it ends; waits on the web client between frames, so
  // nothing sleeps.
  void run(engine::Routine routine) {
    const auto handle = engine_.routines().Start(nullptr, std::move(routine));
    for (int frame = 0; frame < 400 && !handle.isDone(); ++frame) {
      engine_.Step(1.0 / 30.0);
      if (!handle.isDone()) engine_.web().WaitForCompletion(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(handle.isDone());
  }

  static constexpr std::size_t kStallPiece = 1024;
  static constexpr int kWidth = 3;
  static constexpr int kHeight = 2;
  static inline const std::vector<std::uint8_t> kPixels = {
      255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 128, 1, 2, 3, 4, 200, 100, 50, 255};

  static inline std::unique_ptr<testing::ServedFiles> server_;

  testing::LogCapture log_;
  engine::Engine engine_;
};

TEST_F(ResMgrDownloadImageTest, ADownloadedPictureIsKeptForTheUIUnderItsKey) {
  run(ResMgr::DownloadImage("avatar-1", url("/avatar.png")));
  const auto image = ResMgr::GetImage("avatar-1");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width(), kWidth);
  EXPECT_EQ(image->height(), kHeight);
  EXPECT_EQ(image->nativeTexture()->pixels(), kPixels);
}

TEST_F(ResMgrDownloadImageTest, AKeyDownloadedAlreadyIsNotFetchedAgain) {
  const std::size_t pictures = server_->requestCount("/avatar.png");
  const std::size_t pages = server_->requestCount("/page.html");
  run(ResMgr::DownloadImage("avatar-2", url("/avatar.png")));
  const auto first = ResMgr::GetImage("avatar-2");
  run(ResMgr::DownloadImage("avatar-2", url("/page.html")));
  EXPECT_EQ(server_->requestCount("/avatar.png"), pictures + 1);
  EXPECT_EQ(server_->requestCount("/page.html"), pages);
  EXPECT_EQ(ResMgr::GetImage("avatar-2"), first);
}

// Whatever the status, only a picture is kept; the key stays free for another try.
TEST_F(ResMgrDownloadImageTest, ABodyThatIsNoPictureKeepsNothing) {
  for (const char* path : {"/page.html", "/missing.png"}) {
    run(ResMgr::DownloadImage("avatar-3", url(path)));
    EXPECT_EQ(ResMgr::GetImage("avatar-3"), nullptr) << path;
  }
  EXPECT_TRUE(log_.contains("DownloadImage: what arrived for avatar-3 is not a picture"));
  run(ResMgr::DownloadImage("avatar-3", url("/avatar.png")));
  EXPECT_NE(ResMgr::GetImage("avatar-3"), nullptr);
}

// A picture over the cap, and servers that go silent before or during the body, end the download
// as any failed one does: a warning, no picture, and the key free for another try.
TEST_F(ResMgrDownloadImageTest, APictureOverTheLimitsEndsAsAFailedDownload) {
  // The picture limits, but a stall limit the test need not wait out.
  constexpr web::WebLimits kLimits{.timeout = ResMgr::kPictureLimits.timeout,
                                   .maxBytes = ResMgr::kPictureLimits.maxBytes,
                                   .stallLimit = std::chrono::milliseconds(150)};
  for (const char* path : {"/oversized.png", "/late.png", "/stalling.png"}) {
    log_.clear();
    run(ResMgr::DownloadImageWithin("limited", url(path), kLimits));
    EXPECT_EQ(ResMgr::GetImage("limited"), nullptr) << path;
    EXPECT_TRUE(log_.contains("DownloadImage: what arrived for limited is not a picture")) << path;
  }
  run(ResMgr::DownloadImageWithin("limited", url("/avatar.png"), kLimits));
  EXPECT_NE(ResMgr::GetImage("limited"), nullptr);
}

TEST_F(ResMgrDownloadImageTest, AKeyNeverDownloadedHasNoPicture) {
  EXPECT_EQ(ResMgr::GetImage("nobody"), nullptr);
  EXPECT_TRUE(log_.contains("GetImage: no picture was downloaded under nobody"));
}

}  // namespace
}  // namespace ashen
