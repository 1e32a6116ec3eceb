// The blurred captures behind dialogs and focused buildings, drawn by the GPU: the pass sizes,
// one-shot and continuous captures and what they leave in the temporary pool, the blur material
// through the resource facade, and a picture of a blurred checkerboard whose contrast must drop.
// Skipped where no EGL display exists; with ASHEN_RENDER_PNG_DIR set the pictures are kept.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "camera/building_screen_blur.h"
#include "camera/camera_scene_lua_classes.h"
#include "camera/capture_screen_blur.h"
#include "camera/screen_blur.h"
#include "camera/stage_camera.h"
#include "platform/engine/engine_lua_classes.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/lua/lua_env.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_lua_classes.h"
#include "platform/render/shader.h"
#include "platform/render/tests/render_test_support.h"
#include "platform/render/texture.h"
#include "resource/resource_module.h"
#include "resource/tests/bundle_manager_fixture.h"

namespace ashen {
namespace {

using render::RenderTexture;

// Tests run against real packed bundles and a small square screen, with the capture component
// sitting on the main camera's object. Whatever a test takes from the temporary pool must be back
// once that object is destroyed, because TearDown counts what is still in use.
class CaptureScreenBlurTest : public testing::BundleManagerTest {
 protected:
  void SetUp() override {
    BundleManagerTest::SetUp();
    // A skip leaves SetUp at this point, with camera_ still null. GoogleTest calls TearDown all
    // the same, which is why the pointer is tested there.
    ASHEN_SKIP_WITHOUT_GL();
    start("Windows", testing::PackedFiles(ASHEN_DEMO_BUNDLES, "Windows"));
    engine::Screen::SetSize(256, 256);
    auto cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->transform().localPosition = {0, 0, -10};
    camera_ = cameraObject->AddComponent<render::Camera>();
    camera_->orthographic = true;
    // The size is half the view's height, so on a square screen the view runs from -1 to 1 both
    // ways, matching the corners of the checkerboard's square.
    camera_->orthographicSize = 1.0f;
    capture_ = cameraObject->AddComponent<CaptureScreenBlur>();
  }
  void TearDown() override {
    if (camera_ != nullptr) {
      // The capture component goes with the camera's object, so anything it still held is released
      // before the count. A result that a test kept for itself has to be recycled by that test, or
      // this check fails.
      engine::GameObject::DestroyImmediate(&camera_->gameObject());
      EXPECT_EQ(RenderTexture::temporariesInUse(), 0u);
    }
    BundleManagerTest::TearDown();
  }

  // One frame of the scripts, then one of the renderer.
  void Frame() {
    frame();
    renderer_.RenderFrame();
  }

  // A square filling the view, with a checkerboard of 4 x 4 screen pixels a square.
  void AddCheckerboard() {
    constexpr int kSquares = 64;
    auto texture = render::Texture::Create("checks", kSquares, kSquares, render::TextureFormat::RGBA32);
    for (int y = 0; y < kSquares; ++y) {
      for (int x = 0; x < kSquares; ++x) texture->SetPixel(x, y, (x + y) % 2 == 0 ? glm::vec4(1) : glm::vec4(0, 0, 0, 1));
    }
    // Point sampling keeps the edges between squares hard. Smooth filtering would mix black and
    // white in the source picture and lower its contrast before any blur.
    texture->SetFilterMode(render::FilterMode::Point);
    texture->Apply();
    auto mesh = std::make_shared<render::Mesh>("square");
    // The corners lie at the edges of the camera's view, so 64 squares are spread over 256 pixels,
    // 4 for each.
    mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    mesh->SetUVs(0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    auto object = engine::GameObject::Create("Checks");
    object->AddComponent<render::MeshFilter>()->mesh = mesh;
    auto material = std::make_shared<render::Material>(render::Shader::Find("Unlit/Texture"));
    material->SetTexture("_MainTex", texture);
    object->AddComponent<render::MeshRenderer>()->SetSharedMaterial(material);
  }

  // The mesh renderer is added here because the blur components show their result through its
  // property block. The reference outlives the local pointer, so callers rely on the engine
  // keeping the object until they destroy it.
  engine::GameObject& Backdrop(engine::GameObject* parent) {
    auto object = engine::GameObject::Create("Backdrop", parent);
    object->AddComponent<render::MeshRenderer>();
    return *object;
  }

  render::FrameRenderer renderer_;
  render::Camera* camera_ = nullptr;
  CaptureScreenBlur* capture_ = nullptr;
};

// Luminance spread of the picture's inner part (the edges clamp), and its mean.
struct Contrast {
  double mean = 0;
  double deviation = 0;
};
// An eighth is cut from every side: a height of 256 leaves rows 32 to 223, and one of 63 leaves
// rows 7 to 54. The green channel alone is read, which is enough for a grey picture. Equal parts
// of 0 and 1 give a mean of 0.5 and a deviation of 0.5.
Contrast ContrastOf(const render::testing::ReadBack& pixels) {
  std::vector<double> values;
  for (int y = pixels.height() / 8; y < pixels.height() * 7 / 8; ++y) {
    for (int x = pixels.width() / 8; x < pixels.width() * 7 / 8; ++x) values.push_back(pixels.At(x, y).g);
  }
  Contrast contrast;
  for (const double v : values) contrast.mean += v / static_cast<double>(values.size());
  // The deviation needs the finished mean, hence the second loop over the stored values.
  for (const double v : values) contrast.deviation += (v - contrast.mean) * (v - contrast.mean) / static_cast<double>(values.size());
  contrast.deviation = std::sqrt(contrast.deviation);
  return contrast;
}

TEST(CaptureScreenBlurSizes, EachPassDividesTheSidesByTheBlurFactorAndTruncates) {
  struct Case {
    float blur;
    int width, height, firstWidth, firstHeight, secondWidth, secondHeight;
  };
  // The factor is a little over two and grows with the blur. At blur 1 a width of 1920 becomes 955
  // and then 475; at blur 2 it becomes 935 and then 455.
  const Case kCases[] = {
      {1.0f, 1920, 1080, 955, 537, 475, 267},
      {2.0f, 1920, 1080, 935, 526, 455, 256},
  };
  for (const Case& c : kCases) {
    const double f = CaptureScreenBlur::ShrinkFactor(c.blur);
    const int w1 = CaptureScreenBlur::Shrunk(c.width, f);
    const int h1 = CaptureScreenBlur::Shrunk(c.height, f);
    EXPECT_EQ(w1, c.firstWidth) << c.blur;
    EXPECT_EQ(h1, c.firstHeight) << c.blur;
    // The second pass starts from the already truncated size of the first, not from the original
    // side.
    EXPECT_EQ(CaptureScreenBlur::Shrunk(w1, f), c.secondWidth) << c.blur;
    EXPECT_EQ(CaptureScreenBlur::Shrunk(h1, f), c.secondHeight) << c.blur;
  }
}

TEST_F(CaptureScreenBlurTest, AFullHdScreenGivesTheListenerTheSecondPass) {
  engine::Screen::SetSize(1920, 1080);
  std::vector<std::pair<int, int>> sizes;
  std::shared_ptr<RenderTexture> shown;
  // The second argument names the owner of the listener. The callback keeps the texture it is
  // given, which makes this test responsible for returning it.
  capture_->SetOnBlurAction(
      [&](const std::shared_ptr<RenderTexture>& rt) {
        sizes.emplace_back(rt->width(), rt->height());
        shown = rt;
      },
      this);
  // A size of 5 is cut down to 2. It is then set back to 1, so the expected result is that of the
  // first row in the size table.
  capture_->SetBlurSize(5);
  EXPECT_EQ(capture_->blur, 2.0f);
  capture_->SetBlurSize(1);
  capture_->StartCapture(true);
  Frame();
  // The list holds one entry, so the one-shot capture reported once, and only the second pass
  // reached the listener.
  ASSERT_EQ(sizes, (std::vector<std::pair<int, int>>{{475, 267}}));
  ASSERT_NE(capture_->_material, nullptr) << "Materials/BlurMat/BlurRT through the resource facade";
  EXPECT_EQ(capture_->_material->shaderName(), "Hidden/ScreenBlur");
  EXPECT_EQ(capture_->_material->GetFloat("_Offset"), 1.0f);
  // Without this the texture would still count as in use when TearDown looks.
  capture_->RecycleRenderTexture(shown);
}

TEST_F(CaptureScreenBlurTest, AOneShotCaptureWithoutAListenerTurnsItselfOff) {
  capture_->StartCapture(true);
  // The capture happens in this frame, and canCapture is already false after it. The component's
  // own enabled state and the camera hook are checked after one more frame.
  Frame();
  EXPECT_FALSE(capture_->canCapture);
  EXPECT_EQ(capture_->_rt, nullptr) << "a result nobody listens to goes back at once";
  EXPECT_EQ(RenderTexture::temporariesInUse(), 0u);
  Frame();
  EXPECT_FALSE(capture_->enabled());
  EXPECT_FALSE(camera_->postProcess) << "the camera draws straight to its target again";
}

TEST_F(CaptureScreenBlurTest, AnotherHookOnTheCameraIsLeftAloneUntilACaptureStarts) {
  // A second camera is needed because the fixture's camera already carries a capture component.
  // The empty hook only has to be non-null to show whether it was replaced.
  auto object = engine::GameObject::Create("Effects Camera");
  auto* camera = object->AddComponent<render::Camera>();
  camera->postProcess = [](const std::shared_ptr<RenderTexture>&, const std::shared_ptr<RenderTexture>&) {};
  object->AddComponent<CaptureScreenBlur>();
  EXPECT_TRUE(camera->postProcess) << "the capture starts off without touching the camera";
  engine::GameObject::DestroyImmediate(object.get());
}

TEST_F(CaptureScreenBlurTest, AContinuousCaptureKeepsOnlyTheNewestAndItsBackdropGivesThatBack) {
  // The backdrop sits two levels under the map camera's object, beside its "Mask".
  engine::GameObject& focus = *engine::GameObject::Create("Focus", &camera_->gameObject());
  engine::GameObject& backdrop = Backdrop(&focus);
  engine::GameObject::Create("Mask", &focus)->AddComponent<render::MeshRenderer>();
  auto* blur = backdrop.AddComponent<BuildingScreenBlur>();
  int events = 0;
  blur->BlurEvent = [&] {
    // The counter goes up before the throw, so the failing call is counted too and three frames
    // give three events.
    if (++events == 1) throw std::runtime_error("a script's handler failed");
  };
  blur->StartCapture(camera_);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(events, 3) << "a raising handler is logged and the next result still arrives";
  EXPECT_EQ(log_.count("Exception: a script's handler failed"), 1u);
  // Three results were made in three frames, yet only the newest may remain in use.
  EXPECT_EQ(RenderTexture::temporariesInUse(), 1u) << "each result released the one before";
  EXPECT_EQ(blur->blurCamera.lock().get(), camera_);
  EXPECT_EQ(backdrop.GetComponent<render::MeshRenderer>()->propertyBlock().HasProperty("_MainTex"), true);

  blur->SetMaskTexture(render::Texture::Create("mask", 1, 1, render::TextureFormat::RGBA32));
  const auto& mask = blur->mask.lock()->GetComponent<render::MeshRenderer>()->propertyBlock();
  // The mask object is found by the component itself and tinted with an alpha of 150 out of 255,
  // about 0.588.
  EXPECT_NEAR(mask.GetColor("_Color").a, 150.0 / 255.0, 1e-6);

  // Stopping hides the backdrop and ends its listening, but the last texture stays with the
  // backdrop. It goes back to the pool only when the backdrop is destroyed.
  blur->StopCapture();
  EXPECT_FALSE(backdrop.activeSelf());
  EXPECT_FALSE(capture_->IsListener(blur));
  EXPECT_EQ(RenderTexture::temporariesInUse(), 1u) << "the backdrop still shows the last one";
  engine::GameObject::DestroyImmediate(&backdrop);
  EXPECT_EQ(RenderTexture::temporariesInUse(), 0u);
}

TEST_F(CaptureScreenBlurTest, ABrokenDocumentCopyOfTheMaterialsBundleIsDeletedAndTheLoadTriedAgain) {
  // The path is built from the material's own bundle name, so the broken file lands exactly where
  // the capture's load will meet it.
  const std::string bundleFile = ResourceModule::BundlesPathRelative() + ResMgr::GetBundleName(CaptureScreenBlur::kMaterialPath);
  writeDoc(bundleFile, "not a bundle");
  capture_->StartCapture(true);
  Frame();
  EXPECT_NE(capture_->_material, nullptr);
  // The material alone would not prove much, since it could have come straight from the packed
  // files. The missing file shows that the broken copy was met and removed on the way. There is no
  // listener here, so no texture needs recycling.
  EXPECT_FALSE(docExists(bundleFile));
}

TEST_F(CaptureScreenBlurTest, TheDialogBackdropShowsOneBlurredCaptureAndFadesToWhite) {
  // The dialog's component is given no camera or capture of its own; the one set here is what it
  // listens to.
  StageCamera::SetScreenBlur(capture_);
  engine::GameObject& dialog = Backdrop(nullptr);
  auto* renderer = dialog.GetComponent<render::MeshRenderer>();
  auto material = std::make_shared<render::Material>(render::Shader::Find("Unlit/Texture"));
  material->SetColor("_MainColor", {0.2f, 0.2f, 0.2f, 1});
  renderer->SetSharedMaterial(material);
  // The component is added while the object is inactive, so it comes to life on the SetActive call
  // below, with its renderer and material already in place.
  dialog.SetActive(false);
  auto* blur = dialog.AddComponent<ScreenBlur>();
  dialog.SetActive(true);
  Frame();
  ASSERT_NE(blur->_rt, nullptr);
  EXPECT_TRUE(renderer->propertyBlock().HasProperty("_MainTex"));

  blur->DoColorTween();
  // The value of endColor is the material's own grey, while the colour shown after the fade is
  // white. The white is written to the renderer's property block.
  EXPECT_EQ(blur->endColor, glm::vec4(0.2f, 0.2f, 0.2f, 1));
  engine_.RunFor(0.2);
  EXPECT_EQ(renderer->propertyBlock().GetColor("_MainColor"), glm::vec4(1));
  // Destroying the dialog must end its listening and also return its texture, which TearDown
  // counts.
  engine::GameObject::DestroyImmediate(&dialog);
  EXPECT_FALSE(capture_->IsListener(blur));
}

TEST_F(CaptureScreenBlurTest, ScriptsListenWithTheirOwnFunctionsAndARaisingHandlerIsLogged) {
  // The environment is local and ends before TearDown, so the test has to clear every Lua function
  // held by the components before it returns.
  lua::LuaEnv env;
  // The classes are registered before any object is handed over as a global, because the script
  // calls their methods.
  for (const lua::ClassList list : {engine::EngineLuaClasses(), render::RenderLuaClasses(), CameraSceneLuaClasses()}) {
    for (const lua::ClassOfFunction classOf : list) env.RegisterClass(classOf());
  }
  engine::GameObject& focus = *engine::GameObject::Create("Focus", &camera_->gameObject());
  auto* blur = Backdrop(&focus).AddComponent<BuildingScreenBlur>();
  env.Globals().Set("capture", capture_);
  env.Globals().Set("blur", blur);
  env.Globals().Set("camera", camera_);
  env.DoString(R"(
    events = 0
    blur.BlurEvent = function()
      events = events + 1
      if events == 1 then error("the first handler call fails") end
    end
    assert(blur.BlurEvent)
    blur:StartCapture(camera)
  )");
  // The first frame's handler call raises and the second succeeds, so events reaches 2 with one
  // error logged.
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(env.DoString("return events").at(0).As<int>(), 2);
  EXPECT_EQ(log_.errors().size(), 1u);

  // The listener is a global function so that the very same function can be named again for
  // removal. It recycles each texture itself, as the C++ listeners do. Removing a different
  // function in between must leave it in place.
  env.DoString(R"(
    blur:StopCapture()
    shown = 0
    function listener(rt) shown = shown + 1; capture:RecycleRenderTexture(rt) end
    capture:SetOnBlurAction(listener)
    capture:RemoveBlurAction(function() end)
    capture:StartCapture(true)
  )");
  Frame();
  EXPECT_EQ(env.DoString("return shown").at(0).As<int>(), 1) << "another function does not remove it";
  // Both kinds of Lua function are let go here while the environment still exists.
  env.DoString("capture:RemoveBlurAction(listener); assert(not capture.OnCaptureBlur); blur.BlurEvent = nil");
  // The blur component still holds its last texture after StopCapture; destroying the parent
  // releases it.
  engine::GameObject::DestroyImmediate(&focus);
}

TEST_F(CaptureScreenBlurTest, ABlurredCheckerboardLosesItsContrast) {
  AddCheckerboard();
  Frame();  // not capturing: the picture as the screen shows it
  // The screen is read back before the capture frame, because the next frame draws over the same
  // target.
  const render::testing::ReadBack source(*renderer_.screenTarget());
  source.KeepAsPng(*renderer_.screenTarget(), "blur_source_checkerboard");

  std::shared_ptr<RenderTexture> blurred;
  capture_->SetOnBlurAction([&](const std::shared_ptr<RenderTexture>& rt) { blurred = rt; }, this);
  capture_->StartCapture(true);
  Frame();
  ASSERT_NE(blurred, nullptr);
  // A side of 256 shrinks to 127 and then to 63. That leaves about one pixel for each of the 64
  // squares, so shrinking alone would not be sure to even them out.
  EXPECT_EQ(blurred->width(), 63);
  const render::testing::ReadBack pixels(*blurred);
  pixels.KeepAsPng(*blurred, "blur_result_checkerboard");
  const Contrast before = ContrastOf(source);
  const Contrast after = ContrastOf(pixels);
  // A sharp checkerboard has a deviation near 0.5. This check makes sure the source was really
  // drawn, since an empty picture would meet the next one as well.
  EXPECT_GT(before.deviation, 0.45);
  EXPECT_LT(after.deviation, 0.1) << "the squares are blurred together";
  // An all-black result would have no contrast either; comparing the means rules that out.
  EXPECT_NEAR(after.mean, before.mean, 0.1) << "and the picture keeps its brightness";
  capture_->RecycleRenderTexture(blurred);
}

}  // namespace
}  // namespace ashen
