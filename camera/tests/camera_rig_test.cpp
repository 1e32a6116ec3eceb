// The rig as Lua sees it: event slots assigned from Lua (a raising handler is logged and the next
// event still arrives), the tuning record field by field, Main's handles; and the rig's two
// camera components: the copy and the client's virtual camera on a transition.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/main.h"
#include "camera/camera_controller.h"
#include "camera/camera_copy.h"
#include "camera/camera_rig.h"
#include "camera/camera_setting.h"
#include "camera/custom_virtual_camera.h"
#include "lua/tests/lua_host_fixture.h"
#include "platform/bundle/codecs/data_asset_codec.h"
#include "platform/engine/input.h"
#include "platform/engine/input_touch_script.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "platform/vcam/virtual_camera_brain.h"

namespace ashen::testing {
namespace {

// The value is exact in binary, so adding up frame times brings no rounding, and 32 such frames
// make the one second that Play runs.
constexpr double kFrame = 1.0 / 32;

// Each test gets a newly built rig that has been through one frame and InitCamera, reachable from
// C++ as the controller member and from Lua as the global of the same name.
class CameraRigLuaTest : public LuaHostTest {
 protected:
  CameraRigLuaTest() {
    engine::Screen::SetSize(1600, 900);
    auto& map = makeObject("MapCamera");
    controller = &BuildCameraRig(*map.AddComponent<render::Camera>());
    // The fixture's list gets a weak reference, so being listed does not keep the controller's
    // object alive.
    objects.push_back(controller->gameObject().weak_from_this());
    engine.Step(kFrame);
    controller->InitCamera(glm::vec3(0.0f));
    lua().Env().Globals().Set("controller", controller);
  }
  // This body runs before the base fixture is torn down, so the global is dropped while the Lua
  // state still exists.
  ~CameraRigLuaTest() override { lua().DoString("controller = nil"); }

  // Script times count from the moment of the call. The constructor has already stepped the
  // engine, so each event is moved on by the current unscaled time; an event at 0.5 arrives half a
  // second after Play begins.
  void Play(const std::string& script) {
    const double start = engine.time().unscaledTime();
    auto events = engine::ParseTouchScript(script).events;
    for (auto& event : events) event.time += start;
    engine::Input::AddSource(std::make_unique<engine::TouchScriptSource>(std::move(events)));
    // One second is simulated whatever the script holds, so a gesture has to finish within that
    // time to be seen whole. The drag used below takes 0.5 seconds and ends halfway through.
    engine.RunFor(1.0, kFrame);
  }

  CameraController* controller = nullptr;
};

TEST_F(CameraRigLuaTest, LuaHandlersHearDragsAndOneThatRaisesDoesNotStopTheNext) {
  // The drag handler stores its count and position before it raises, so even the failing first
  // call leaves a trace. It raises only when steps is 1.
  lua().DoString(R"(
    steps, last = 0, nil
    controller.OnDragStartEvent = function(v) controller.IsDragging = true end
    controller.OnDragingEvent = function(v)
      steps = steps + 1
      last = v.x
      if steps == 1 then error("first step fails") end
    end
    controller.OnDragEndEvent = function(v) ended, endedX = v.touchCount, v.x end
  )");
  EXPECT_TRUE(eval<bool>("controller.OnDragingEvent ~= nil"));
  Play("0 drag 0 100 100 400 100 0.5\n");
  // A count above one shows that the handler was called again after it had raised.
  EXPECT_GT(eval<int>("steps"), 1);
  // The finger goes from x 100 to x 400, so a last value above 300 means steps kept arriving until
  // late in the drag, not just once more after the error.
  EXPECT_GT(eval<float>("last"), 300);
  EXPECT_FLOAT_EQ(eval<float>("endedX"), 400);
  EXPECT_EQ(eval<int>("ended"), 1);
  // Exactly one error is expected, since only the first step raises. The fatal form also guards
  // the index into the list on the next line.
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_THAT(errors()[0], ::testing::HasSubstr("first step fails"));
  // Assigning nil from Lua empties a slot, and reading the slot afterwards gives nil again.
  lua().DoString("controller.OnDragingEvent = nil controller.OnDragStartEvent = nil controller.OnDragEndEvent = nil");
  EXPECT_TRUE(eval<bool>("controller.OnDragingEvent == nil"));
}

TEST_F(CameraRigLuaTest, ClearingTheEventsLetsTheEnvironmentGo) {
  lua().DoString(R"(
    controller.OnPinchEvent = function(d) end
    controller.OnTouchUpEvent = function() end
    controller.MapMoveEvent = function(moving) end
  )");
  // Each assigned function is held from the C++ side and counted as a live callable. ClearEvents
  // has to drop all three without any help from Lua.
  EXPECT_EQ(lua().Env().LiveCallables().size(), 3u);
  controller->ClearEvents();
  EXPECT_THAT(lua().Env().LiveCallables(), ::testing::IsEmpty());
}

TEST_F(CameraRigLuaTest, LuaReadsAndWritesTheSettingFieldByFieldAndCallsTheGeometry) {
  // The script writes boxRange twice, first as a table and then through SetDragLimit, so the value
  // checked below is the second one, in argument order. The screen point is the centre of the 1600
  // by 900 screen, and its world position comes back as three results.
  lua().DoString(R"(
    local s = controller.mCameraSetting
    s.dragDeltaLimit = 3
    s.boxRange = {1, 2, 3, 4}
    s.innerZoomRangeValue = {x = 2, y = 30}
    speed = s.InnerDragSpeed
    controller:SetDragLimit(-5, 5, 5, -5)
    ox, oy, oz = controller:ScreenToWorldPos(800, 450)
    bro = controller.VCamera
  )");
  // The checks read the controller's own record, which proves that the script's writes went
  // through to it and not into a copy.
  const CameraSetting& setting = *controller->mCameraSetting;
  EXPECT_FLOAT_EQ(setting.dragDeltaLimit, 3);
  EXPECT_EQ(setting.innerZoomRangeValue, glm::vec2(2, 30));
  EXPECT_THAT(setting.boxRange, ::testing::ElementsAre(-5, 5, 5, -5));
  // Nothing in the script writes this field; the check is that a vector field can be read from Lua
  // by component.
  EXPECT_FLOAT_EQ(eval<float>("speed.y"), 0.438f);
  EXPECT_FLOAT_EQ(eval<float>("oy"), 0);
  EXPECT_EQ(eval<int>("bro.Priority"), 10);
  // The script's handle to the virtual camera is let go here, as the fixture does for the
  // controller global.
  lua().DoString("bro = nil");
}

TEST(CameraSettingAsset, ADocumentGivesEveryFieldAndALeftOutOneKeepsItsDefault) {
  CameraSetting original;
  // The changed fields cover a plain number, pairs and a curve made of keys, which are stored
  // differently in the document.
  original.dragDeltaLimit = 4;
  original.farClicp = {300, 2000};
  original.CameraFOV = {12, 35};
  original.autoScrollDampCurve = {{0, 1}, {1, 0}};
  const auto back = CameraSetting::FromJson(original.ToJson());
  // The comparison is between whole documents, so a new field is covered as soon as ToJson writes
  // it.
  EXPECT_EQ(back->ToJson(), original.ToJson());
  const auto partial = CameraSetting::FromJson(nlohmann::json{{"InnerZoomSpeed", 2.5}});
  EXPECT_FLOAT_EQ(partial->InnerZoomSpeed, 2.5f);
  EXPECT_EQ(partial->vtl, glm::vec3(0, 1, 0));
  // A value of the wrong shape is refused with the JSON library's own exception; it is not treated
  // like a field left out, which would keep its default.
  EXPECT_THROW(CameraSetting::FromJson(nlohmann::json{{"vmd", {1, 2}}}), nlohmann::json::exception);

  // As packed into a bundle: a data asset of its kind.
  const auto asset = bundle::DataAssetCodec::Decode("Map/CameraSetting.asset",
                                                    bundle::DataAssetCodec::Encode("CameraSetting", original.ToJson()));
  EXPECT_EQ(CameraSetting::FromAsset(*asset)->ToJson(), original.ToJson());
  const auto other = bundle::DataAssetCodec::Decode("Other.asset", bundle::DataAssetCodec::Encode("Other", nlohmann::json::object()));
  // An asset of another kind gives null and does not throw, so callers have to check the result.
  EXPECT_EQ(CameraSetting::FromAsset(*other), nullptr);
}

class CameraPartsTest : public ::testing::Test {
 protected:
  engine::Engine engine;
};

TEST_F(CameraPartsTest, ACopyWithoutSyncTransformTakesTheLensButNotThePlacement) {
  struct Case {
    bool sync;
    glm::vec3 expectedPosition;
  };
  // The source stands at (1, 2, 3) and the follower at the origin. Without sync the follower must
  // stay at the origin, while the lens values arrive in both cases.
  for (const Case c : {Case{false, {0, 0, 0}}, Case{true, {1, 2, 3}}}) {
    auto source = engine::GameObject::Create("Source");
    auto* copied = source->AddComponent<render::Camera>();
    source->transform().localPosition = {1, 2, 3};
    copied->orthographicSize = 7;
    copied->farClipPlane = 123;
    auto follower = engine::GameObject::Create("Follower");
    follower->AddComponent<render::Camera>();
    auto* copy = follower->AddComponent<CameraCopy>();
    copy->SyncTransform = c.sync;
    copy->SetCamera(copied);
    engine.Step(kFrame);
    const auto* own = follower->GetComponent<render::Camera>();
    EXPECT_FLOAT_EQ(own->orthographicSize, 7);
    EXPECT_FLOAT_EQ(own->farClipPlane, 123);
    EXPECT_EQ(follower->transform().position(), c.expectedPosition) << "sync " << c.sync;
    // Switching the source camera off must switch the follower's camera off on the next step, with
    // or without sync.
    copied->SetEnabled(false);
    engine.Step(kFrame);
    EXPECT_FALSE(own->enabled());
  }
}

TEST_F(CameraPartsTest, TheClientsCameraInheritsPlacementExceptBetweenMainCamerasAndLensWhenAsked) {
  struct Case {
    bool bothMain;
    bool inheritPosition;
    bool inheritLens;
    bool orthographic;
    glm::vec3 expectedPosition;
    float expectedSize;
    float expectedFov;
  };
  // The cameras stand at x 1 (outgoing) and x 9 (incoming). Only the second row takes over the
  // position; the first asks for it too, but both cameras carry the main tag. With lens
  // inheritance an orthographic camera takes just the size, 6 for 2, and a perspective one just
  // the field of view, 25 for 40.
  const Case cases[] = {
      {true, true, false, true, {9, 0, 0}, 2, 40},
      {false, true, false, true, {1, 0, 0}, 2, 40},
      {false, false, true, true, {9, 0, 0}, 6, 40},
      {false, false, true, false, {9, 0, 0}, 2, 25},
  };
  for (const Case& c : cases) {
    auto real = engine::GameObject::Create("Real");
    auto* camera = real->AddComponent<render::Camera>();
    camera->orthographic = c.orthographic;
    // A cut of zero length leaves no blend in progress, so one step after the priority change is
    // enough to see the result.
    real->AddComponent<vcam::VirtualCameraBrain>()->defaultBlend = {vcam::BlendStyle::Cut, 0};
    auto from = engine::GameObject::Create("From");
    auto to = engine::GameObject::Create("To");
    auto* outgoing = from->AddComponent<CustomVirtualCamera>();
    auto* incoming = to->AddComponent<CustomVirtualCamera>();
    if (c.bothMain) {
      from->SetTag(CustomVirtualCamera::kMainTag);
      to->SetTag(CustomVirtualCamera::kMainTag);
    }
    from->transform().localPosition = {1, 0, 0};
    to->transform().localPosition = {9, 0, 0};
    outgoing->priority = 10;
    outgoing->lens = {6, 25, 0.1f, 100, vcam::LensOverride::None};
    incoming->priority = 0;
    incoming->lens = {2, 40, 0.1f, 100, vcam::LensOverride::None};
    incoming->custom_M_InheritPosition = c.inheritPosition;
    incoming->custom_M_InheritLens = c.inheritLens;
    // This step makes the outgoing camera live, with priority 10 against 0. Without it the raise
    // to 20 would not be a transition from one camera to the other.
    engine.Step(kFrame);
    incoming->priority = 20;
    engine.Step(kFrame);
    EXPECT_EQ(to->transform().position(), c.expectedPosition);
    EXPECT_FLOAT_EQ(incoming->lens.orthographicSize, c.expectedSize);
    EXPECT_FLOAT_EQ(incoming->lens.fieldOfView, c.expectedFov);
    // The objects go at the end of each case. A camera left over with priority 20 would outrank
    // the next case's outgoing camera, which has 10.
    engine::GameObject::DestroyImmediate(real.get());
    engine::GameObject::DestroyImmediate(from.get());
    engine::GameObject::DestroyImmediate(to.get());
  }
}

}  // namespace
}  // namespace ashen::testing
