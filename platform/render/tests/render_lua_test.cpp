// The render types seen from a script against a fresh scene: cameras, render textures, meshes,
// renderers, lights and particle systems read and written through their Lua members, and the
// handles of a destroyed object.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/lua/lua_env.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_lua_classes.h"
#include "platform/render/render_texture.h"
#include "platform/render/sprite_renderer.h"
#include "tests/support/log_capture.h"

namespace ashen::render {
namespace {

using ::testing::HasSubstr;

// Fixture with one object that carries every component under test. Each component is also a Lua
// global, so a test acts through script text and reads the result back through Eval.
class RenderLua : public ::testing::Test {
 protected:
  RenderLua() {
    for (const lua::ClassOfFunction classOf : RenderLuaClasses()) env_.RegisterClass(classOf());
    Camera* camera = object_->AddComponent<Camera>();
    // The 200 x 100 target sets both the camera's default aspect (200 / 100 = 2) and the pixel
    // range that the screen conversions work in.
    camera->targetTexture = std::make_shared<RenderTexture>(200, 100);
    object_->transform().localPosition = {0, 0, -10};
    auto* filter = object_->AddComponent<MeshFilter>();
    filter->mesh = std::make_shared<Mesh>("quad");
    env_.Globals().Set("camera", camera);
    env_.Globals().Set("filter", filter);
    env_.Globals().Set("meshRenderer", object_->AddComponent<MeshRenderer>());
    env_.Globals().Set("sprite", object_->AddComponent<SpriteRenderer>());
    env_.Globals().Set("light", object_->AddComponent<Light>());
    particles_ = object_->AddComponent<ParticleSystem>();
    // With no emission over time, the only particles are those a test asks for with Emit, so
    // counts can be compared exactly.
    particles_->emission.rateOverTime = 0;
    env_.Globals().Set("particles", particles_);
  }
  // Runs while engine_ and env_ are still alive, since members go after the destructor's body.
  // object_ is empty when a test has already destroyed the object itself.
  ~RenderLua() override {
    if (object_) engine::GameObject::DestroyImmediate(object_.get());
  }

  // Prefixes "return " and converts the first result, so the text must be an expression, not a
  // statement; statements go to env_.DoString directly.
  template <typename T>
  T Eval(const std::string& expression) {
    return env_.DoString("return " + expression).at(0).As<T>();
  }
  // pcall yields false and the message, and select(2, ...) drops the false. If the expression does
  // not fail, its own value comes back instead, so callers must match the text of the message.
  std::string ErrorOf(const std::string& expression) {
    return Eval<std::string>("select(2, pcall(function() return " + expression + " end))");
  }

  // Declared first so that it is built before object_ is created and destroyed after everything
  // else here.
  engine::Engine engine_;
  std::shared_ptr<engine::GameObject> object_ = engine::GameObject::Create("view");
  ParticleSystem* particles_ = nullptr;
  lua::LuaEnv env_;
};

TEST_F(RenderLua, CameraSettingsAndPointConversions) {
  // The numbers are whole or exact binary fractions, so the == comparisons in Lua hold even after
  // a trip through float.
  env_.DoString("camera.orthographic = true; camera.orthographicSize = 5; camera.nearClipPlane = 0.5; "
                "camera.farClipPlane = 50; camera.depth = 3; camera.cullingMask = 6; camera.fieldOfView = 40");
  EXPECT_TRUE(Eval<bool>("camera.orthographic and camera.orthographicSize == 5 and camera.nearClipPlane == 0.5 and "
                         "camera.farClipPlane == 50 and camera.depth == 3 and camera.cullingMask == 6 and "
                         "camera.fieldOfView == 40 and camera.enabled"));
  EXPECT_FLOAT_EQ(Eval<float>("camera.aspect"), 2.0f);  // the 200 x 100 target's
  EXPECT_EQ(Eval<int>("camera.targetTexture.width"), 200);

  // Half the height is 5 and the aspect is 2, so half the width is 10: x = 10 lies on the right
  // edge, pixel 200.
  EXPECT_NEAR(Eval<float>("camera:WorldToScreenPoint({x=10, y=5, z=0}).x"), 200.0f, 1e-3f);
  // y = 2.5 in a view from -5 to 5 is (2.5 + 5) / 10 = 0.75 of the height.
  EXPECT_NEAR(Eval<float>("camera:WorldToViewportPoint({x=-5, y=2.5, z=3}).y"), 0.75f, 1e-4f);
  EXPECT_NEAR(Eval<float>("camera:ScreenToViewportPoint({x=50, y=80, z=7}).x"), 0.25f, 1e-4f);
  // Pixel x 150 of 200 is halfway from the centre to the right edge, world x 5. The ray starts on
  // the near plane, z = -10 + 0.5 = -9.5, and an orthographic ray runs straight along z.
  env_.DoString("ray = camera:ScreenPointToRay({x=150, y=25, z=0}); vray = camera:ViewportPointToRay({x=0.5, y=0.5, z=0})");
  EXPECT_NEAR(Eval<float>("ray.origin.x"), 5.0f, 1e-4f);
  EXPECT_NEAR(Eval<float>("ray.origin.z"), -9.5f, 1e-4f);
  EXPECT_NEAR(Eval<float>("ray.direction.z"), 1.0f, 1e-5f);
  EXPECT_NEAR(Eval<float>("vray.origin.y"), 0.0f, 1e-4f);

  // An aspect set by hand wins over the 2 that the target gives.
  env_.DoString("camera.aspect = 1.5; camera.enabled = false");
  EXPECT_FLOAT_EQ(Eval<float>("camera.aspect"), 1.5f);
  EXPECT_FALSE(Eval<bool>("camera.enabled"));
  // A missing coordinate is an error that names it, not a silent zero.
  EXPECT_THAT(ErrorOf("camera:WorldToScreenPoint({x=1, y=2})"), HasSubstr("its z is not a number"));
}

TEST_F(RenderLua, TemporaryRenderTexturesAreBorrowedAndGivenBack) {
  // The count is static, shared by the whole process, so the test compares against its starting
  // value rather than zero.
  const std::size_t before = RenderTexture::temporariesInUse();
  env_.DoString("rt = Client.RenderTexture.GetTemporary(64, 32, 16); camera.targetTexture = rt");
  EXPECT_TRUE(Eval<bool>("rt.width == 64 and rt.height == 32 and rt.depth == 16 and camera.targetTexture == rt"));
  EXPECT_EQ(RenderTexture::temporariesInUse(), before + 1);
  // The camera lets go of the texture before it returns to the pool, so it does not keep drawing
  // into one that could be lent out again.
  env_.DoString("camera.targetTexture = nil; Client.RenderTexture.ReleaseTemporary(rt)");
  EXPECT_EQ(RenderTexture::temporariesInUse(), before);
  EXPECT_TRUE(Eval<bool>("camera.targetTexture == nil"));
}

TEST_F(RenderLua, MeshesTakeArraysOfVerticesAndTriangles) {
  testing::LogCapture log;
  env_.DoString("mesh = filter.mesh; mesh.vertices = {{x=0, y=0, z=0}, {x=1, y=0, z=0}, {x=0, y=1, z=0}}; "
                "mesh.triangles = {0, 1, 2}");
  // Lua arrays start at 1 while the indices stored in them stay zero-based: vertices[2] is the
  // second vertex and triangles[3] is the third index, whose value is 2.
  EXPECT_TRUE(Eval<bool>("mesh.name == 'quad' and mesh.vertexCount == 3 and #mesh.triangles == 3 and "
                         "mesh.vertices[2].x == 1 and mesh.triangles[3] == 2"));
  env_.DoString("mesh.triangles = {0, 1, 7}");  // outside the vertices: refused, the old ones kept
  EXPECT_EQ(Eval<int>("mesh.triangles[3]"), 2);
  // The refused assignment is reported as exactly one logged error.
  EXPECT_EQ(log.errors().size(), 1u);
  env_.DoString("mesh:Clear()");
  EXPECT_TRUE(Eval<bool>("mesh.vertexCount == 0 and #mesh.triangles == 0"));
}

TEST_F(RenderLua, ScriptsMakeTheirOwnMeshesWithTextureCoordinates) {
  testing::LogCapture log;
  // The vertices are set first because the uv array is checked against their number: two vertices,
  // two coordinates.
  env_.DoString("made = Client.Mesh.New('strip'); made.vertices = {{x=0, y=0, z=0}, {x=1, y=0, z=0}}; "
                "made.uv = {{x=0, y=0}, {x=1, y=0.5}}; filter.mesh = made");
  EXPECT_EQ(object_->GetComponent<MeshFilter>()->mesh->name(), "strip");
  EXPECT_EQ(object_->GetComponent<MeshFilter>()->mesh->uv().at(1), glm::vec2(1, 0.5f));
  env_.DoString("made.uv = {{x=0, y=0}}");  // not one per vertex: refused, the old ones kept
  EXPECT_EQ(log.errors().size(), 1u);
  EXPECT_TRUE(Eval<bool>("#made.uv == 2 and made.uv[2].y == 0.5"));
}

TEST_F(RenderLua, RenderersAndLightsKeepTheirValuesInRange) {
  env_.DoString("sprite.color = {r=1, g=0.5, b=0.25, a=0.5}; sprite.sortingOrder = 7; sprite.sortingLayer = 2; "
                "meshRenderer.enabled = false");
  EXPECT_TRUE(Eval<bool>("sprite.color.g == 0.5 and sprite.color.a == 0.5 and sprite.sortingOrder == 7 and "
                         "sprite.sortingLayer == 2 and sprite.sprite == nil and not sprite.isVisible"));
  EXPECT_TRUE(Eval<bool>("not meshRenderer.enabled and meshRenderer.material == nil and sprite.enabled"));

  // Each out-of-range case follows a valid one on the same light, which tells clamping from
  // refusal: -1 must read 0, not the earlier 2.5, and 4 must read 1, not 0.3.
  const struct {
    const char* set;
    const char* read;
    float expected;
  } kCases[] = {
      {"light.intensity = 2.5", "light.intensity", 2.5f},    {"light.intensity = -1", "light.intensity", 0.0f},
      {"light.shadowStrength = 0.3", "light.shadowStrength", 0.3f}, {"light.shadowStrength = 4", "light.shadowStrength", 1.0f},
      {"light.color = {r=0.2, g=0.4, b=0.6, a=1}", "light.color.b", 0.6f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.set);
    env_.DoString(c.set);
    EXPECT_FLOAT_EQ(Eval<float>(c.read), c.expected);
  }
}

TEST_F(RenderLua, ParticleSystemsPlayPauseStopAndClear) {
  // Emit works before Play, and its four particles are there at once.
  env_.DoString("particles:Emit(4)");
  EXPECT_EQ(Eval<int>("particles.particleCount"), 4);
  env_.DoString("particles:Play()");
  EXPECT_TRUE(Eval<bool>("particles.isPlaying"));
  env_.DoString("particles:Pause()");
  EXPECT_TRUE(Eval<bool>("particles.isPaused and not particles.isPlaying"));
  env_.DoString("particles:Stop(true, 0)");  // stop emitting and clear
  EXPECT_TRUE(Eval<bool>("particles.isStopped and particles.particleCount == 0"));
  // Simulate moves the stopped system forward half a second and leaves it paused there, not
  // playing.
  env_.DoString("particles:Simulate(0.5)");
  EXPECT_TRUE(Eval<bool>("particles.isPaused and math.abs(particles.time - 0.5) < 1e-4"));
  env_.DoString("particles:Emit(2); particles:Clear()");
  EXPECT_EQ(Eval<int>("particles.particleCount"), 0);
}

TEST_F(RenderLua, ADestroyedObjectsComponentsAreNull) {
  // The script takes its own reference to the mesh now, because filter can no longer be read once
  // the object is gone.
  env_.DoString("mesh = filter.mesh");
  engine::GameObject::DestroyImmediate(object_.get());
  // Drops the test's own reference as well, which also tells the destructor that there is nothing
  // left to destroy.
  object_.reset();
  EXPECT_TRUE(Eval<bool>("Client.IsNull(camera) and Client.IsNull(sprite) and Client.IsNull(particles)"));
  // Client.IsNull may be asked about a dead handle, but reading a member through one raises an
  // error that names the component's type.
  EXPECT_THAT(ErrorOf("camera.depth"), HasSubstr("attempt to use a destroyed Camera"));
  EXPECT_THAT(ErrorOf("light.intensity"), HasSubstr("attempt to use a destroyed Light"));
  // The mesh is an asset the script still holds: it outlives the object that showed it.
  EXPECT_TRUE(Eval<bool>("Client.IsNull(filter) and not Client.IsNull(mesh) and mesh.name == 'quad'"));
}

}  // namespace
}  // namespace ashen::render
