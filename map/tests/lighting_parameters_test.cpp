// The lighting components: the global shadow colour, a light's intensity, the background's
// texture override and its log line, and the post-process texture sizes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "map/background_parameter.h"
#include "map/light_parameter.h"
#include "map/light_shadow_parameter.h"
#include "map/post_process_bloom.h"
#include "map/post_process_blur.h"
#include "map/tile_visualization.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "tests/support/log_capture.h"

namespace ashen {
namespace {

using ::testing::ElementsAre;

// Fixture that holds a share of each object it makes, so the plain component pointers in the tests
// stay valid. objects_ is declared last and so is released first, while the engine and the log
// capture still exist.
class LightingTest : public ::testing::Test {
 protected:
  std::shared_ptr<engine::GameObject> Make(const std::string& name) {
    objects_.push_back(engine::GameObject::Create(name));
    return objects_.back();
  }
  engine::Engine engine_;
  testing::LogCapture logs_;
  std::vector<std::shared_ptr<engine::GameObject>> objects_;
};

TEST_F(LightingTest, ShadowColourIsShownOnCreationAndHiddenAsTransparentBlack) {
  // Starts from a colour that neither state uses, so the next check can pass only if adding the
  // component writes its own.
  render::GlobalShaderProperties().SetColor("_shadowColor", {0.3f, 0.3f, 0.3f, 0.3f});
  auto* shadow = Make("Shadow")->AddComponent<LightShadowParameter>();
  EXPECT_TRUE(shadow->IsShowShadow);
  EXPECT_EQ(render::GlobalShaderProperties().GetColor("_shadowColor"), glm::vec4(0, 0, 0, 1));
  shadow->SetIsLightAlpha(false);
  EXPECT_FALSE(shadow->IsShowShadow);
  // Shown and hidden differ only in alpha, 1 against 0.
  EXPECT_EQ(render::GlobalShaderProperties().GetColor("_shadowColor"), glm::vec4(0, 0, 0, 0));
  // The id comes back as a float, so the expected id is cast before comparing.
  EXPECT_EQ(LightShadowParameter::GetSpecialProperID("_MainTex"), static_cast<float>(render::PropertyToID("_MainTex")));
  EXPECT_TRUE(LightShadowParameter::NewMaterialProperty().isEmpty());
}

TEST_F(LightingTest, LightIntensityReachesTheLightOnTheSameObject) {
  auto object = Make("Sun");
  auto* light = object->AddComponent<render::Light>();
  object->AddComponent<LightParameter>()->SetLightIntensity(0.25f);
  EXPECT_FLOAT_EQ(light->intensity(), 0.25f);
  // This object has no Light beside the component. The call must get through and log one error,
  // and the single entry also shows that the first object logged none.
  Make("Dark")->AddComponent<LightParameter>()->SetLightIntensity(2);
  EXPECT_EQ(logs_.errors().size(), 1u);
}

TEST_F(LightingTest, BackgroundTextureGoesIntoTheRenderersOverridesKeepingTheOthers) {
  auto object = Make("Background");
  auto* renderer = object->AddComponent<render::MeshRenderer>();
  render::MaterialPropertyBlock start;
  // Set before the component exists, to show later that the texture is added to the overrides
  // rather than replacing the whole block.
  start.SetFloat("_Fade", 0.5f);
  renderer->SetPropertyBlock(start);
  auto* background = object->AddComponent<BackgroundParameter>();
  // The line is already logged by AddComponent; no frame has run.
  EXPECT_TRUE(logs_.contains("this is from propertyToId = " + std::to_string(render::PropertyToID("_MainTex"))));
  auto texture = render::Texture::Create("ground", 2, 2, render::TextureFormat::RGBA32);
  background->SetBackGroundTexture(texture);
  EXPECT_EQ(renderer->propertyBlock().GetTexture("_MainTex"), texture);
  EXPECT_FLOAT_EQ(renderer->propertyBlock().GetFloat("_Fade"), 0.5f);
}

TEST_F(LightingTest, TileVisualizationSaysItsNameAndKeepsItsEditorDefaults) {
  auto* view = Make("TileGrid")->AddComponent<TileVisualization>();
  // As above, the name is in the log without running a frame.
  EXPECT_TRUE(logs_.contains("TileGrid"));
  EXPECT_EQ(view->rows, 1201);
  EXPECT_EQ(view->columns, 1201);
  EXPECT_EQ(view->posOffset, glm::vec3(-0.5f, 0, -0.5f));
  EXPECT_EQ(view->uvTopLeft, glm::vec2(0, 1));
  EXPECT_EQ(view->uvBottomRight, glm::vec2(1, 0));
}

TEST(PostProcessSizes, BloomAndBlurAt1920x1080) {
  // Each of the first four sizes is half the one before, rounded down: 135 / 2 gives 67. The last
  // is the fourth with 1 added each way, 120 x 67 to 121 x 68.
  EXPECT_THAT(PostProcess_Bloom::TextureSizes(1920, 1080),
              ElementsAre(glm::ivec2(960, 540), glm::ivec2(480, 270), glm::ivec2(240, 135), glm::ivec2(120, 67),
                          glm::ivec2(121, 68)));
  // The upsamples repeat the downsamples in reverse order with 2 added each way: 480 x 270 becomes
  // 482 x 272, and 960 x 540 becomes 962 x 542.
  EXPECT_THAT(PostProcess_Blur::TextureSizes(1920, 1080),
              ElementsAre(glm::ivec2(960, 540), glm::ivec2(480, 270), glm::ivec2(482, 272), glm::ivec2(962, 542)));
}

}  // namespace
}  // namespace ashen
