// What the map's shaders draw, read back from GL: fogged and clear cells of a fog grid (also
// half-way through a clearing), a border strip against its inside and outside, and bloom, blur
// and the fog-mask blur, each leaving the temporary pool empty. With ASHEN_RENDER_PNG_DIR set,
// every picture is written there. Skipped where no EGL display exists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <glm/gtc/quaternion.hpp>

#include "map/create_fog_texture.h"
#include "map/fog_mask_blur.h"
#include "map/post_process_bloom.h"
#include "map/post_process_blur.h"
#include "map/territory_gen.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"
#include "platform/render/tests/render_test_support.h"
#include "platform/render/texture.h"

namespace ashen {
namespace {

using render::testing::ColorNear;
using render::testing::ReadBack;

constexpr int kPicture = 64;
constexpr int kBloomPicture = 256;
const glm::vec4 kGround{0.2f, 0.6f, 0.2f, 1};
const glm::vec4 kFogColor{0.1f, 0.1f, 0.3f, 1};
const glm::vec4 kBlack{0, 0, 0, 1};

// The map's shader assets, as the packer finds them in the demo's bundle sources.
std::shared_ptr<render::Material> MapMaterial(const std::string& file) {
  const char* source = std::getenv("ASHEN_SOURCE_DIR");
  std::ifstream in(std::string(source == nullptr ? "." : source) + "/demo/bundles/Assets/BundleResources/Map/" + file);
  std::stringstream text;
  text << in.rdbuf();
  auto shader = render::Shader::Parse(file, text.str());
  EXPECT_NE(shader, nullptr) << file;
  return std::make_shared<render::Material>(shader ? shader : render::Shader::Error());
}

std::shared_ptr<render::Mesh> Quad(float half, float z = 0) {
  auto mesh = std::make_shared<render::Mesh>("quad");
  mesh->SetVertices({{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}});
  mesh->SetUVs(0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return mesh;
}

class MapRender : public ::testing::Test {
 protected:
  void SetUp() override { ASHEN_SKIP_WITHOUT_GL(); }
  void TearDown() override {
    EXPECT_TRUE(render::testing::TemporaryPoolIsEmpty());
    EXPECT_TRUE(render::RenderContext::CheckErrors("the test"));
  }

  render::Camera& AddCamera(const glm::vec3& position, float halfHeight, const glm::quat& rotation = {1, 0, 0, 0},
                            int size = kPicture) {
    auto& object = Keep(engine::GameObject::Create("Camera"));
    object.transform().localPosition = position;
    object.transform().localRotation = rotation;
    auto* camera = object.AddComponent<render::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = halfHeight;
    camera->backgroundColor = kBlack;
    camera->targetTexture = std::make_shared<render::RenderTexture>(size, size, 24);
    return *camera;
  }
  engine::GameObject& AddMesh(const std::shared_ptr<render::Mesh>& mesh, std::shared_ptr<render::Material> material) {
    auto& object = Keep(engine::GameObject::Create("Mesh"));
    object.AddComponent<render::MeshFilter>()->mesh = mesh;
    object.AddComponent<render::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return object;
  }
  engine::GameObject& Keep(std::shared_ptr<engine::GameObject> object) {
    objects_.push_back(std::move(object));
    return *objects_.back();
  }
  ReadBack Draw(render::Camera& camera, const std::string& pngName) {
    frame_.RenderFrame();
    ReadBack pixels(*camera.targetTexture);
    pixels.KeepAsPng(*camera.targetTexture, pngName);
    return pixels;
  }
  // The picture pixel at the centre of fog cell (col, row) of an 8 x 8 grid over the picture.
  static glm::ivec2 CellCentre(int col, int row) { return {col * 8 + 4, kPicture - (row * 8 + 4)}; }

  engine::Engine engine_;
  render::FrameRenderer frame_;
  std::vector<std::shared_ptr<engine::GameObject>> objects_;
};

TEST_F(MapRender, FogGridDrawsFoggedCellsOverTheGroundAndClearsThemGradually) {
  render::Camera& camera = AddCamera({0, 0, -10}, 2);
  auto ground = std::make_shared<render::Material>(render::Shader::Find("Unlit/Color"));
  ground->SetColor("_Color", kGround);
  AddMesh(Quad(2, 1), ground);
  auto fogMaterial = MapMaterial("Fog.shader");
  fogMaterial->SetColor("_FogColor", kFogColor);
  auto* fog = AddMesh(Quad(2), fogMaterial).AddComponent<CreateFogTexture>();
  fog->disappearCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
  fog->InitData(8, 8, 4, 1);
  fog->ShowFog({3 + 3 * 8});

  const ReadBack shown = Draw(camera, "map_fog_grid");
  const auto at = [&](const ReadBack& pixels, int col, int row) {
    const glm::ivec2 p = CellCentre(col, row);
    return pixels.At(p.x, p.y);
  };
  EXPECT_TRUE(ColorNear(at(shown, 4, 4), kFogColor)) << "a fogged cell";
  EXPECT_TRUE(ColorNear(at(shown, 3, 3), kGround)) << "a cell listed clear";
  EXPECT_TRUE(ColorNear(at(shown, 0, 5), kGround)) << "a cell of the outer ring";

  fog->PlayFogAnim({4, 5}, {4, 5}, nullptr);
  engine_.RunFor(0.85, 0.05);  // three of five paints, one step apart after a first wait: the curve at 0.5
  const ReadBack clearing = Draw(camera, "map_fog_clearing");
  EXPECT_TRUE(ColorNear(at(clearing, 4, 4), (kFogColor + kGround) * 0.5f, 0.03f)) << "half way";
  EXPECT_TRUE(ColorNear(at(clearing, 6, 6), kFogColor)) << "not in the animation";
}

TEST_F(MapRender, BorderStripIsDrawnInsideTheOutlineOnly) {
  RunStateOwner<MapState> state;
  TerritoryGen::SetParams(10, 0, 0, 30, {0.5f, 0.5f, 0.5f, 1}, {1, 0, 0, 1});
  // Looking down at the ground plane: x to the right, z up the picture; the view spans -10..130.
  render::Camera& camera = AddCamera({60, 50, 60}, 70, glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
  auto white = render::Texture::Create("border", 1, 1, render::TextureFormat::RGBA32);
  white->SetPixel(0, 0, {1, 1, 1, 1});
  white->Apply();
  auto border = MapMaterial("Border.shader");
  border->SetTexture("_MainTex", white);
  auto mesh = std::make_shared<render::Mesh>("borders");
  const std::vector<std::int32_t> square{10001, 50001, 50005, 10005, 10001};  // (0,0) (4,0) (4,4) (0,4)
  TerritoryGen::GenMesh(*mesh, {{}, {square}, {}}, 1, 0.8f, 0);
  AddMesh(mesh, border);

  const ReadBack pixels = Draw(camera, "map_border_strip");
  const auto at = [&](float x, float z) {
    return pixels.At(static_cast<int>((x + 10) / 140 * kPicture), static_cast<int>((130 - z) / 140 * kPicture));
  };
  const glm::vec4 owner{1, 0.8f, 0, 1};
  EXPECT_TRUE(ColorNear(at(5, 60), owner)) << "strip along the left edge";
  EXPECT_TRUE(ColorNear(at(60, 115), owner)) << "strip along the top edge";
  EXPECT_TRUE(ColorNear(at(60, 60), kBlack)) << "inside the strip";
  EXPECT_TRUE(ColorNear(at(-6, 60), kBlack)) << "outside the outline";
}

class PostProcessRender : public MapRender {
 protected:
  // A bright square in the middle of a dark picture; bloom's smallest level is a sixteenth of
  // the picture, so its picture is larger than the others.
  render::Camera& BrightSquareScene(int size = kPicture) {
    render::Camera& camera = AddCamera({0, 0, -10}, 2, {1, 0, 0, 0}, size);
    auto bright = std::make_shared<render::Material>(render::Shader::Find("Unlit/Color"));
    bright->SetColor("_Color", {1, 1, 1, 1});
    AddMesh(Quad(0.5f), bright);
    return camera;
  }
};

TEST_F(PostProcessRender, BloomSpreadsLightPastTheSquareAndReleasesEveryLevel) {
  render::Camera& camera = BrightSquareScene(kBloomPicture);
  auto* bloom = camera.gameObject().AddComponent<PostProcess_Bloom>();
  bloom->_material = MapMaterial("PostProcess.shader");
  bloom->_material->SetFloat("_Threshold", 0.5f);
  bloom->_material->SetFloat("_OffsetBloom", 1);
  bloom->_material->SetFloat("_Intensity", 1);
  const ReadBack pixels = Draw(camera, "map_bloom");
  EXPECT_TRUE(ColorNear(pixels.At(128, 128), {1, 1, 1, 1})) << "the square";
  EXPECT_GT(pixels.At(84, 128).r, 0.05f) << "glow just outside the square";
  EXPECT_TRUE(ColorNear(pixels.At(4, 4), kBlack, 0.03f)) << "far corner";
}

TEST_F(PostProcessRender, BlurSoftensTheEdgeAndReleasesEveryLevel) {
  render::Camera& camera = BrightSquareScene();
  auto* blur = camera.gameObject().AddComponent<PostProcess_Blur>();
  blur->_material = MapMaterial("PostProcess.shader");
  blur->_material->SetFloat("_OffsetBlur", 1.5f);
  const ReadBack pixels = Draw(camera, "map_blur");
  // Blurred at a quarter of the size, the square is a soft blob: brightest in the middle,
  // fading past its edge, dark in the corners.
  const float middle = pixels.At(32, 32).r;
  const float pastEdge = pixels.At(20, 32).r;
  EXPECT_GT(middle, 0.2f);
  EXPECT_LT(middle, 0.95f);
  EXPECT_GT(pastEdge, 0.02f);
  EXPECT_LT(pastEdge, middle);
  EXPECT_TRUE(ColorNear(pixels.At(2, 2), kBlack, 0.03f)) << "far corner";
}

TEST_F(PostProcessRender, FogMaskBlurGoesThroughItsTwoPasses) {
  render::Camera& camera = BrightSquareScene();
  auto* blur = camera.gameObject().AddComponent<FogMaskBlur>();
  blur->PostprocessMaterial = MapMaterial("FogMaskBlur.shader");
  const ReadBack pixels = Draw(camera, "map_fog_mask_blur");
  EXPECT_TRUE(ColorNear(pixels.At(32, 32), {1, 1, 1, 1})) << "the middle of the mask";
  const float edge = pixels.At(24, 32).r;
  EXPECT_GT(edge, 0.1f);
  EXPECT_LT(edge, 0.9f);
}

}  // namespace
}  // namespace ashen
