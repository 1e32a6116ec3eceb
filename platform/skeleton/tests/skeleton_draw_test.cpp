// Skeletal figures drawn through the render layer: a posed figure read back (and kept as a PNG
// with ASHEN_RENDER_PNG_DIR set), and a figure whose skeleton cannot be read drawing nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skeleton_data.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/tests/render_test_support.h"
#include "platform/render/texture.h"
#include "platform/skeleton/skeleton_animation.h"
#include "tests/support/log_capture.h"

namespace ashen::skeleton {
namespace {

const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kGreen{0, 1, 0, 1};
const glm::vec4 kBlue{0, 0, 1, 1};
const glm::vec4 kBackground{0, 0, 0, 1};

// A torso (red, 1 x 2 at the origin), a head above it (green) and an arm from the right shoulder
// (blue, 1.2 long) that the "wave" animation lifts from pointing right to pointing up.
constexpr const char* kFigure = R"({
  "bones": [
    {"name": "root"},
    {"name": "torso", "parent": "root"},
    {"name": "neck", "parent": "torso", "y": 1},
    {"name": "arm", "parent": "torso", "x": 0.6, "y": 0.8}
  ],
  "attachments": {
    "torso": {"region": "red", "width": 1, "height": 2},
    "head": {"region": "green", "y": 0.5, "width": 1, "height": 1},
    "arm": {"region": "blue", "x": 0.6, "width": 1.2, "height": 0.3}
  },
  "slots": [
    {"name": "torso", "bone": "torso", "attachment": "torso"},
    {"name": "head", "bone": "neck", "attachment": "head"},
    {"name": "arm", "bone": "arm", "attachment": "arm"}
  ],
  "animations": {"wave": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}}}
})";

// Each region is a block of 4 x 4 pixels: i = 0, 1, 2 start at (0, 0), (4, 0) and (0, 4). They
// share one page, as FindRegions demands of a figure.
std::shared_ptr<render::SpriteAtlas> Atlas() {
  auto page = render::Texture::Create("figure_page", 8, 8, render::TextureFormat::RGBA32);
  const std::pair<const char*, glm::vec4> regions[] = {{"red", kRed}, {"green", kGreen}, {"blue", kBlue}};
  std::vector<std::shared_ptr<render::Sprite>> sprites;
  for (int i = 0; i < 3; ++i) {
    const int x = (i % 2) * 4;
    const int y = (i / 2) * 4;
    for (int py = y; py < y + 4; ++py) {
      for (int px = x; px < x + 4; ++px) page->SetPixel(px, py, regions[i].second);
    }
    render::SpriteDefinition definition{"figure_page", {float(x), float(y), 4, 4}};
    sprites.push_back(std::make_shared<render::Sprite>(regions[i].first, definition, page));
  }
  // The blocks touch, and point sampling keeps a neighbour's colour from blending in at their
  // edges.
  page->SetFilterMode(render::FilterMode::Point);
  page->Apply();
  return std::make_shared<render::SpriteAtlas>("figure_atlas", std::move(sprites));
}

// The log lines expected below carry the name given here. The text must be well-formed JSON, as
// parse throws otherwise; faults of the skeleton itself are left to Initialize.
std::shared_ptr<render::SkeletonData> Data(const std::string& json) {
  return std::make_shared<render::SkeletonData>(
      "figure", render::SkeletonDefinition{{-1.5f, -1.0f, 3.0f, 3.3f}, {"wave"}, nlohmann::json::parse(json)});
}

class SkeletonDrawTest : public ::testing::Test {
 protected:
  // The engine is declared first so that it is there before the figure and outlives it; the
  // component's Update reads the clock of the current engine. animation_ is a plain pointer to a
  // component of figure_.
  engine::Engine engine_;
  std::shared_ptr<engine::GameObject> figure_ = engine::GameObject::Create("Figure");
  SkeletonAnimation* animation_ = figure_->AddComponent<SkeletonAnimation>();
};

TEST_F(SkeletonDrawTest, APosedFigureIsDrawnAsItsAttachmentsInSlotOrder) {
  ASHEN_SKIP_WITHOUT_GL();
  ASSERT_TRUE(animation_->Initialize(Data(kFigure), Atlas()));
  // Without looping, one second is the end of the animation and holds 90 degrees; with looping it
  // would wrap to 0 and show the arm at rest.
  ASSERT_TRUE(animation_->SetAnimation("wave", false));
  auto cameraObject = engine::GameObject::Create("Camera");
  cameraObject->transform().localPosition = {0, 0, -10};
  auto* camera = cameraObject->AddComponent<render::Camera>();
  camera->orthographic = true;
  // This is half the visible height, so 4 units fill the 64 pixels of the target.
  camera->orthographicSize = 2.0f;
  camera->backgroundColor = kBackground;
  camera->targetTexture = std::make_shared<render::RenderTexture>(64, 64, 24);
  render::FrameRenderer frame;

  struct Case {
    double seconds;  // into the animation
    glm::vec4 besideTheHead;  // world (0.6, 1.4): the raised arm
    glm::vec4 rightOfTheShoulder;  // world (1.2, 0.8): the arm at rest
    const char* png;
  };
  // At rest the arm spans x 0.6 to 1.8 and y 0.65 to 0.95; turned by 90 degrees about the shoulder
  // it spans x 0.45 to 0.75 and y 0.8 to 2. Each probe point is the arm's centre in one pose and
  // background in the other.
  const Case cases[] = {{0.0, kBackground, kBlue, "skeleton_rest"}, {1.0, kBlue, kBackground, "skeleton_waving"}};
  for (const Case& c : cases) {
    // The clock is not set back between cases, so they must stand in order of time; the first
    // draws the mesh that SetAnimation built.
    if (c.seconds > 0) engine_.RunFor(c.seconds, 0.25);
    frame.RenderFrame();
    const render::testing::ReadBack pixels(*camera->targetTexture);
    pixels.KeepAsPng(*camera->targetTexture, c.png);
    // 16 pixels a unit, the origin at the picture's centre.
    EXPECT_TRUE(render::testing::ColorNear(pixels.At(32, 32), kRed)) << c.png << ": torso";
    // Rows count from the top: the head's centre (0, 1.5) lies 24 pixels above row 32, at row 8.
    EXPECT_TRUE(render::testing::ColorNear(pixels.At(32, 8), kGreen)) << c.png << ": head";
    // World (0.6, 1.4) is column 32 + 9.6 and row 32 - 22.4, both cut to whole pixels.
    EXPECT_TRUE(render::testing::ColorNear(pixels.At(41, 9), c.besideTheHead)) << c.png;
    EXPECT_TRUE(render::testing::ColorNear(pixels.At(51, 19), c.rightOfTheShoulder)) << c.png;
  }
}

TEST_F(SkeletonDrawTest, EachSlotWithAnAttachmentIsOneQuad) {
  ASSERT_TRUE(animation_->Initialize(Data(kFigure), Atlas()));
  const auto* filter = figure_->GetComponent<render::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  // Three slots give 4 corners and 6 triangle indices each.
  EXPECT_EQ(filter->mesh->vertexCount(), 12);
  EXPECT_EQ(filter->mesh->triangles().size(), 18u);
}

// Bones a and b name each other as parent. Initialize returns before it adds a filter or renderer,
// which is why the object has no MeshRenderer even after two frames.
TEST_F(SkeletonDrawTest, AFigureWhoseSkeletonCannotBeReadDrawsNothing) {
  ashen::testing::LogCapture log;
  EXPECT_FALSE(animation_->Initialize(Data(R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})"),
                                      Atlas()));
  EXPECT_FALSE(animation_->valid());
  // Without a pose this returns before the lookup, so it adds no line to the log.
  EXPECT_FALSE(animation_->SetAnimation("wave", true));
  engine_.RunFrames(2);
  EXPECT_EQ(figure_->GetComponent<render::MeshRenderer>(), nullptr);
  // The match stops before the bone's name, so the test does not fix which bone of the cycle is
  // reported.
  EXPECT_THAT(log.errors(), ::testing::ElementsAre(::testing::StartsWith("Skeleton figure cannot be read: the bone \"")));
}

TEST_F(SkeletonDrawTest, AnUnknownAnimationOrRegionIsOneLineAndTheRestStillShows) {
  ashen::testing::LogCapture log;
  nlohmann::json figure = nlohmann::json::parse(kFigure);
  // The head keeps its slot and attachment but gets a null region, so Initialize still succeeds,
  // BuildMesh skips that slot and two quads of 4 vertices remain.
  figure["attachments"]["head"]["region"] = "purple";
  ASSERT_TRUE(animation_->Initialize(Data(figure.dump()), Atlas()));
  // The failed call returns before a member is changed, so the animation name stays empty.
  EXPECT_FALSE(animation_->SetAnimation("dance", true));
  EXPECT_EQ(animation_->animationName(), "");
  EXPECT_THAT(log.errors(), ::testing::ElementsAre("Skeleton figure: the atlas has no region purple",
                                                    "SkeletonAnimation has no animation dance"));
  EXPECT_EQ(figure_->GetComponent<render::MeshFilter>()->mesh->vertexCount(), 8);
}

}  // namespace
}  // namespace ashen::skeleton
