// What the GPU draws, read back with a tolerance: a textured quad, an orthographic and a
// perspective camera over a known mesh, blits, post-processing, sprites in drawing order and in
// batches, and the error shader. Skipped where no EGL display exists. With ASHEN_RENDER_PNG_DIR
// set, each scene is also written there as a PNG.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/codec/image.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/capture.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/tests/render_test_support.h"
#include "platform/render/texture.h"
#include "tests/support/log_capture.h"

namespace ashen::render {
namespace {

using testing::ColorNear;
using testing::ReadBack;
using testing::TemporaryPoolIsEmpty;

const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kGreen{0, 1, 0, 1};
const glm::vec4 kBlue{0, 0, 1, 1};
const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kBackground{0, 0, 0, 1};

// A square of side 2 * half in the xy plane, centred on its origin, with uv (0, 0) at the bottom
// left. The two triangles share the diagonal from vertex 0 to vertex 2.
std::shared_ptr<Mesh> SquareMesh(float half) {
  auto mesh = std::make_shared<Mesh>("square");
  mesh->SetVertices({{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}});
  mesh->SetUVs(0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return mesh;
}

// Makes a new material on each call, so a colour changed on one mesh does not reach another.
std::shared_ptr<Material> ColorMaterial(const glm::vec4& color) {
  auto material = std::make_shared<Material>(Shader::Find("Unlit/Color"));
  material->SetColor("_Color", color);
  return material;
}

// Fixture for tests that build a small scene, draw it through frame_ and probe single pixels of
// the camera's target. The Add functions return references that stay good for the whole test
// because objects_ keeps the objects alive.
class RenderScene : public ::testing::Test {
 protected:
  void SetUp() override { ASHEN_SKIP_WITHOUT_GL(); }
  // Every test must give back the temporaries it borrowed and leave no GL error behind. GoogleTest
  // calls this after a skipped SetUp too.
  void TearDown() override {
    EXPECT_TRUE(TemporaryPoolIsEmpty());
    EXPECT_TRUE(RenderContext::CheckErrors("the test"));
  }

  // An orthographic size of 2 shows 4 x 4 units, so the default 64 pixels give 16 per unit. Rows
  // read back count from the top: for a camera at x = y = 0, pixel (px, py) shows world (px / 16 -
  // 2, 2 - py / 16).
  Camera& AddCamera(const glm::vec3& position, int size = 64) {
    auto object = engine::GameObject::Create("Camera");
    object->transform().localPosition = position;
    auto* camera = object->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 2.0f;
    camera->backgroundColor = kBackground;
    camera->targetTexture = std::make_shared<RenderTexture>(size, size, 24);
    objects_.push_back(object);
    return *camera;
  }

  MeshRenderer& AddMesh(const std::shared_ptr<Mesh>& mesh, std::shared_ptr<Material> material,
                        const glm::vec3& position) {
    auto object = engine::GameObject::Create("Mesh");
    object->transform().localPosition = position;
    object->AddComponent<MeshFilter>()->mesh = mesh;
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(std::move(material));
    objects_.push_back(object);
    return *renderer;
  }

  SpriteRenderer& AddSprite(const std::shared_ptr<Sprite>& sprite, const glm::vec3& position, float scale) {
    auto object = engine::GameObject::Create("Sprite");
    object->transform().localPosition = position;
    object->transform().localScale = glm::vec3(scale);
    auto* renderer = object->AddComponent<SpriteRenderer>();
    renderer->sprite = sprite;
    objects_.push_back(object);
    return *renderer;
  }

  // RenderFrame draws the whole scene, not just this camera, so a test with several cameras
  // disables those it has finished with. The pixels are copied afterwards from this camera's
  // target alone.
  ReadBack Draw(Camera& camera, const std::string& pngName) {
    frame_.RenderFrame();
    ReadBack pixels(*camera.targetTexture);
    pixels.KeepAsPng(*camera.targetTexture, pngName);
    return pixels;
  }

  // Members are destroyed in reverse order, so the scene's objects go first, while the renderer
  // and the engine still exist.
  engine::Engine engine_;
  FrameRenderer frame_;
  std::vector<std::shared_ptr<engine::GameObject>> objects_;
};

TEST_F(RenderScene, TexturedQuadShowsItsTexelsTheRightWayUp) {
  Camera& camera = AddCamera({0, 0, -10});
  auto texture = Texture::Create("quarters", 2, 2, TextureFormat::RGBA32);
  texture->SetPixel(0, 0, kRed);    // bottom left
  texture->SetPixel(1, 0, kGreen);  // bottom right
  texture->SetPixel(0, 1, kBlue);   // top left
  texture->SetPixel(1, 1, kWhite);  // top right
  // Point sampling keeps each quarter one flat colour; blending between texels would shift the
  // probed values.
  texture->SetFilterMode(FilterMode::Point);
  texture->Apply();
  auto material = std::make_shared<Material>(Shader::Find("Unlit/Texture"));
  material->SetTexture("_MainTex", texture);
  AddMesh(SquareMesh(2.0f), material, {0, 0, 0});

  const ReadBack pixels = Draw(camera, "textured_quad");
  // Texture rows count from the bottom and read-back rows from the top. Pixel (16, 16) is world
  // (-1, 1), the middle of the top left quarter, which was written as texel (0, 1).
  EXPECT_TRUE(ColorNear(pixels.At(16, 16), kBlue)) << "top left of the picture";
  EXPECT_TRUE(ColorNear(pixels.At(48, 16), kWhite));
  EXPECT_TRUE(ColorNear(pixels.At(16, 48), kRed));
  EXPECT_TRUE(ColorNear(pixels.At(48, 48), kGreen));
  // Four SetPixel calls, a filter change, Apply and the draw cost one upload between them.
  EXPECT_EQ(texture->uploadCount(), 1u);
}

TEST_F(RenderScene, TilingRepeatsOrClampsByTheWrapMode) {
  // A texture red on the left, green on the right, tiled twice across the quad.
  Camera& camera = AddCamera({0, 0, -10});
  auto texture = Texture::Create("halves", 2, 1, TextureFormat::RGBA32);
  texture->SetPixel(0, 0, kRed);
  texture->SetPixel(1, 0, kGreen);
  texture->SetFilterMode(FilterMode::Point);
  auto material = std::make_shared<Material>(Shader::Find("Unlit/Texture"));
  material->SetTexture("_MainTex", texture);
  // u now runs from 0 to 2 across the 64 pixels. Pixel 40 has u of about 1.25, which repeats to
  // 0.25 (red) or clamps to 1 (green). Pixel 56, at about 1.75, is green either way, so only the
  // third quarter tells the modes apart.
  material->SetTextureScale("_MainTex", {2.0f, 1.0f});
  AddMesh(SquareMesh(2.0f), material, {0, 0, 0});
  struct Case {
    TextureWrapMode wrap;
    glm::vec4 thirdQuarter;
  };
  for (const Case& c : {Case{TextureWrapMode::Repeat, kRed}, Case{TextureWrapMode::Clamp, kGreen}}) {
    // The texture is reused for both cases, so the second one also shows that a new wrap mode
    // takes effect after the texture has been drawn.
    texture->SetWrapMode(c.wrap);
    const ReadBack pixels = Draw(camera, c.wrap == TextureWrapMode::Repeat ? "wrap_repeat" : "wrap_clamp");
    EXPECT_TRUE(ColorNear(pixels.At(8, 32), kRed));
    EXPECT_TRUE(ColorNear(pixels.At(24, 32), kGreen));
    EXPECT_TRUE(ColorNear(pixels.At(40, 32), c.thirdQuarter));
    EXPECT_TRUE(ColorNear(pixels.At(56, 32), kGreen));
  }
}

TEST_F(RenderScene, OrthographicAndPerspectiveCamerasFrameTheSameMesh) {
  // A 2 x 2 red square at the origin and a small green one up and to the right. The orthographic
  // camera sees 4 x 4 units; the perspective one at 90 degrees, 2 units away, sees the same.
  struct Case {
    const char* name;
    bool orthographic;
    glm::vec3 position;
  };
  // At 90 degrees, half the visible height equals the distance: 2 * tan(45) = 2 units, the same as
  // the orthographic size. This holds only at z = 0, where both squares lie.
  const Case cases[] = {{"ortho_mesh", true, {0, 0, -10}}, {"perspective_mesh", false, {0, 0, -2}}};
  AddMesh(SquareMesh(1.0f), ColorMaterial(kRed), {0, 0, 0});
  AddMesh(SquareMesh(0.25f), ColorMaterial(kGreen), {1.5f, 1.5f, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Camera& camera = AddCamera(c.position);
    camera.orthographic = c.orthographic;
    camera.fieldOfView = 90.0f;
    const ReadBack pixels = Draw(camera, c.name);
    EXPECT_TRUE(ColorNear(pixels.At(32, 32), kRed));
    // Pixel (18, 46) is world (-0.875, -0.875), inside the square's edge at -1; pixel (14, 50) is
    // (-1.125, -1.125), outside it.
    EXPECT_TRUE(ColorNear(pixels.At(18, 46), kRed)) << "just inside the square's corner";
    EXPECT_TRUE(ColorNear(pixels.At(14, 50), kBackground)) << "just outside it";
    // The green square spans 1.25 to 1.75 on both axes, which is columns 52 to 60 and rows 4 to
    // 12; this probe is its centre.
    EXPECT_TRUE(ColorNear(pixels.At(56, 8), kGreen)) << "up and right in the world is top right in the picture";
    EXPECT_TRUE(ColorNear(pixels.At(8, 56), kBackground));
    // Disabled cameras stay in the scene, but the next case's frame then draws its own camera
    // only.
    camera.SetEnabled(false);
  }
}

TEST_F(RenderScene, CullingMaskAndVisibilityAgree) {
  Camera& camera = AddCamera({0, 0, -10});
  MeshRenderer& hidden = AddMesh(SquareMesh(2.0f), ColorMaterial(kRed), {0, 0, 0});
  hidden.gameObject().SetLayer(3);
  // All bits but bit 3, so the camera sees every layer except the one the red square was just put
  // on.
  camera.cullingMask = ~(1 << 3);
  // This one passes the mask but lies 20 units to the side, far beyond the 2 units visible, so it
  // is the view that rules it out.
  MeshRenderer& offView = AddMesh(SquareMesh(0.5f), ColorMaterial(kGreen), {20, 0, 0});
  const ReadBack pixels = Draw(camera, "culled");
  EXPECT_TRUE(ColorNear(pixels.At(32, 32), kBackground));
  EXPECT_FALSE(hidden.isVisible());
  EXPECT_FALSE(offView.isVisible());
  // -1 has every bit set and lets all layers through. The visibility flag reflects the last frame
  // drawn, so another frame is needed before it is read again.
  camera.cullingMask = -1;
  frame_.RenderFrame();
  EXPECT_TRUE(hidden.isVisible());
  EXPECT_TRUE(hidden.IsVisibleTo(camera));
}

TEST_F(RenderScene, TwoPassBlitIntoAHalfSizeTemporary) {
  // Pass one halves the source, pass two adds a quarter of green on top.
  auto shader = Shader::Parse("Test/HalveThenAddGreen", R"(#pass Halve
#vertex
out vec2 v_uv;
void main() { gl_Position = vec4(a_position.xy, 0.0, 1.0); v_uv = ac_TexCoord(a_uv, vec4(1, 1, 0, 0)); }
#fragment
uniform sampler2D _MainTex;
in vec2 v_uv;
void main() { ac_FragColor = vec4(texture(_MainTex, v_uv).rgb * 0.5, 1.0); }
#pass AddGreen
#blend additive
#vertex
void main() { gl_Position = vec4(a_position.xy, 0.0, 1.0); }
#fragment
uniform float _Amount;
void main() { ac_FragColor = vec4(0.0, _Amount, 0.0, 1.0); }
)");
  ASSERT_NE(shader, nullptr);
  Material material(shader);
  material.SetFloat("_Amount", 0.25f);
  Camera& camera = AddCamera({0, 0, -10});
  AddMesh(SquareMesh(1.0f), ColorMaterial(kWhite), {-1, 0, 0});  // the left half white
  frame_.RenderFrame();

  // Borrowed from the pool, so it must be released before TearDown checks that the pool is empty.
  const auto half = RenderTexture::GetTemporary(32, 32);
  // No pass is named, so both run, one after the other; the invert test names pass 0.
  Graphics::Blit(camera.targetTexture, half, &material);
  const ReadBack pixels(*half);
  pixels.KeepAsPng(*half, "two_pass_blit");
  // In the half-size picture the white square covers columns 0 to 16 and rows 8 to 24. White gives
  // 1 * 0.5 = 0.5 in each channel, and green then gains 0.25 to make 0.75; the black beside it
  // ends with the 0.25 alone.
  EXPECT_TRUE(ColorNear(pixels.At(8, 16), {0.5f, 0.75f, 0.5f, 1})) << "white halved plus green";
  EXPECT_TRUE(ColorNear(pixels.At(24, 16), {0, 0.25f, 0, 1})) << "black halved plus green";
  RenderTexture::ReleaseTemporary(half);
}

TEST_F(RenderScene, PostProcessHookDrawsTheCamerasPictureIntoItsTarget) {
  auto invert = Shader::Parse("Test/Invert", R"(#pass Invert
#vertex
out vec2 v_uv;
void main() { gl_Position = vec4(a_position.xy, 0.0, 1.0); v_uv = ac_TexCoord(a_uv, vec4(1, 1, 0, 0)); }
#fragment
uniform sampler2D _MainTex;
in vec2 v_uv;
void main() { ac_FragColor = vec4(1.0 - texture(_MainTex, v_uv).rgb, 1.0); }
)");
  Material material(invert);
  Camera& camera = AddCamera({0, 0, -10});
  AddMesh(SquareMesh(1.0f), ColorMaterial(kRed), {0, 0, 0});
  int calls = 0;
  // The hook holds the counter and the material by reference, so it may run only while this test's
  // locals exist, as it does in the single Draw below.
  camera.postProcess = [&](const std::shared_ptr<RenderTexture>& source,
                           const std::shared_ptr<RenderTexture>& destination) {
    ++calls;
    // They must be two textures: in GL, sampling the texture being drawn into gives undefined
    // results.
    EXPECT_NE(source, destination);
    Graphics::Blit(source, destination, &material, 0);
  };
  const ReadBack pixels = Draw(camera, "post_process");
  EXPECT_EQ(calls, 1);
  // Red (1, 0, 0) inverts to (0, 1, 1). The corner, outside the square, turns from black to white,
  // so the hook covers the whole picture and not just the mesh.
  EXPECT_TRUE(ColorNear(pixels.At(32, 32), {0, 1, 1, 1}));
  EXPECT_TRUE(ColorNear(pixels.At(4, 4), kWhite));
}

// Adds two sprites cut from one shared texture, so a test can choose whether neighbouring sprites
// may share a draw call.
class SpriteScene : public RenderScene {
 protected:
  void SetUp() override {
    RenderScene::SetUp();
    // A skip only returns from the base SetUp, it does not leave this one; without the check, the
    // atlas would be set up for a test that is not going to run.
    if (IsSkipped()) return;
    // An atlas of two 2 x 2 sprites: red on the left, green on the right.
    atlas_ = Texture::Create("atlas", 4, 2, TextureFormat::RGBA32);
    for (int x = 0; x < 4; ++x) {
      for (int y = 0; y < 2; ++y) atlas_->SetPixel(x, y, x < 2 ? kRed : kGreen);
    }
    atlas_->SetFilterMode(FilterMode::Point);
    // The rectangles are x, y, width and height in texels: columns 0 and 1 are red, columns 2 and
    // 3 green.
    red_ = MakeSprite("red", {0, 0, 2, 2}, atlas_);
    green_ = MakeSprite("green", {2, 0, 2, 2}, atlas_);
  }

  static std::shared_ptr<Sprite> MakeSprite(const std::string& name, Rect rect, std::shared_ptr<Texture> texture) {
    return std::make_shared<Sprite>(name, SpriteDefinition{texture->name(), rect, {}, {0.5f, 0.5f}}, texture);
  }

  std::shared_ptr<Texture> atlas_;
  std::shared_ptr<Sprite> red_;
  std::shared_ptr<Sprite> green_;
};

TEST_F(SpriteScene, SpritesOfOneAtlasAreDrawnInOneCall) {
  Camera& camera = AddCamera({0, 0, -10});
  for (int i = 0; i < 100; ++i) {
    // The sprites run from x = -1.9 to -1.9 + 0.038 * 99 = 1.862 and alternate in colour. Since
    // both colours come from one atlas, the alternation must not split the batch.
    AddSprite(i % 2 == 0 ? red_ : green_, {-1.9f + 0.038f * static_cast<float>(i), 0, 0}, 10.0f);
  }
  const ReadBack pixels = Draw(camera, "sprite_batch");
  EXPECT_EQ(frame_.lastFrameStats().spritesDrawn, 100);
  EXPECT_EQ(frame_.lastFrameStats().drawCalls, 1);
  // Neighbouring sprites overlap, so either colour is accepted here; the test is about the number
  // of calls, not about which sprite ends on top.
  EXPECT_TRUE(ColorNear(pixels.At(1, 32), kRed) || ColorNear(pixels.At(1, 32), kGreen));
  EXPECT_TRUE(ColorNear(pixels.At(32, 4), kBackground));
}

TEST_F(SpriteScene, ABatchBreaksWhereTheTextureOrThePropertyBlockChanges) {
  Camera& camera = AddCamera({0, 0, -10});
  auto other = Texture::Create("other", 2, 2, TextureFormat::RGBA32);
  for (int i = 0; i < 4; ++i) other->SetPixel(i % 2, i / 2, kBlue);
  auto blue = MakeSprite("blue", {0, 0, 2, 2}, other);
  // The sorting orders fix the sequence atlas, other, atlas with a block, atlas without one. No
  // two neighbours match in both texture and block, so nothing can be merged and four sprites take
  // four calls. The last two differ in the block alone.
  AddSprite(red_, {-1, 0, 0}, 50.0f).sortingOrder = 0;
  AddSprite(blue, {0, 0, 0}, 50.0f).sortingOrder = 1;
  SpriteRenderer& tinted = AddSprite(green_, {1, 0, 0}, 50.0f);
  tinted.sortingOrder = 2;
  MaterialPropertyBlock block;
  block.SetColor("_Color", {1, 1, 1, 0.5f});
  tinted.SetPropertyBlock(block);
  AddSprite(green_, {1, 1, 0}, 50.0f).sortingOrder = 3;
  Draw(camera, "sprite_batch_breaks");
  EXPECT_EQ(frame_.lastFrameStats().drawCalls, 4);
}

// The layer decides first, then the order within it, then the distance. The camera looks along +z
// from z = -10, so the smaller z is the nearer one.
TEST_F(SpriteScene, TransparentSpritesDrawByLayerThenOrderThenDistance) {
  // Two sprites over the same pixels; the one drawn later is seen.
  struct Case {
    const char* why;
    int redLayer, redOrder;
    float redZ;
    int greenLayer, greenOrder;
    float greenZ;
    glm::vec4 seen;
  };
  const Case cases[] = {
      {"higher order on top", 0, 1, 0, 0, 0, 0, kRed},
      {"layer beats order", 0, 5, 0, 1, 0, 0, kGreen},
      {"same layer and order: nearer on top", 0, 0, 1, 0, 0, -1, kGreen},
      {"same layer and order: nearer on top, other way", 0, 0, -1, 0, 0, 1, kRed},
  };
  Camera& camera = AddCamera({0, 0, -10});
  SpriteRenderer& red = AddSprite(red_, {0, 0, 0}, 100.0f);
  SpriteRenderer& green = AddSprite(green_, {0, 0, 0}, 100.0f);
  // Both sprites are reused, and every round sets all six values, so no case inherits anything
  // from the one before. Red is always created first, yet wins two of the cases, so creation order
  // does not decide them.
  for (const Case& c : cases) {
    red.sortingLayer = c.redLayer;
    red.sortingOrder = c.redOrder;
    red.transform().localPosition.z = c.redZ;
    green.sortingLayer = c.greenLayer;
    green.sortingOrder = c.greenOrder;
    green.transform().localPosition.z = c.greenZ;
    const ReadBack pixels = Draw(camera, "sprite_order");
    EXPECT_TRUE(ColorNear(pixels.At(32, 32), c.seen)) << c.why;
  }
}

TEST_F(SpriteScene, SpriteColourAndBlendTintTheTexture) {
  Camera& camera = AddCamera({0, 0, -10});
  camera.backgroundColor = kBlue;
  SpriteRenderer& sprite = AddSprite(green_, {0, 0, 0}, 100.0f);
  sprite.color = {1, 1, 1, 0.5f};
  const ReadBack pixels = Draw(camera, "sprite_half_alpha");
  // Half of the green sprite over half of the blue background gives (0, 0.5, 0.5). An 8-bit
  // channel cannot hold 0.5 exactly, and the tolerance of 0.03 leaves room for that rounding.
  EXPECT_TRUE(ColorNear(pixels.At(32, 32), {0, 0.5f, 0.5f, 1}, 0.03f));
}

TEST_F(RenderScene, AShaderThatFailsToCompileDrawsMagentaAfterOneLine) {
  // Parse only has to find the pass and its stages, so it succeeds; the bad GLSL comes to light
  // when the shader is compiled.
  auto broken =
      Shader::Parse("Test/Broken", "#pass P\n#vertex\nvoid main() { nonsense; }\n#fragment\nvoid main() {}\n");
  ASSERT_NE(broken, nullptr);
  Camera& camera = AddCamera({0, 0, -10});
  AddMesh(SquareMesh(1.0f), std::make_shared<Material>(broken), {0, 0, 0});
  ::ashen::testing::LogCapture log;
  // Drawn twice on purpose: the failure must be logged once, not again on each frame, while the
  // mesh still shows in magenta on the second.
  Draw(camera, "error_shader");
  const ReadBack pixels = Draw(camera, "error_shader");
  EXPECT_TRUE(ColorNear(pixels.At(32, 32), {1, 0, 1, 1}));
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("Shader Test/Broken pass 0 failed to compile (vertex stage: "), std::string::npos)
      << log.errors()[0];
}

TEST_F(RenderScene, CapturesWriteAPngOrSayWhyNot) {
  Camera& camera = AddCamera({0, 0, -10}, 32);
  AddMesh(SquareMesh(1.0f), ColorMaterial(kRed), {0, 0, 0});
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const auto folder = std::filesystem::temp_directory_path() / ("ashen_capture_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(CaptureToPng(frame_, camera, folder / "view.png"));
  std::vector<std::uint8_t> file(std::filesystem::file_size(folder / "view.png"));
  FILE* handle = std::fopen((folder / "view.png").c_str(), "rb");
  ASSERT_EQ(std::fread(file.data(), 1, file.size(), handle), file.size());
  std::fclose(handle);
  const auto image = codec::DecodeImage(file, 4);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 32);
  // Row 16, column 16 of a 32-pixel-wide picture with four bytes per pixel; the first of the four
  // is red.
  EXPECT_EQ(image->pixels[(16 * 32 + 16) * 4], 255) << "the red square in the middle";

  ::ashen::testing::LogCapture log;
  // The folder "missing" is never created, so the file cannot be opened. The capture must return
  // false and log one error; this overload takes the texture as already drawn instead of rendering
  // a camera.
  EXPECT_FALSE(CaptureToPng(*camera.targetTexture, folder / "missing" / "view.png"));
  EXPECT_EQ(log.errors().size(), 1u);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ashen::render
