// Picking a tapped object: the naming rules weighed in order over every hit on the "Building"
// layer, and registration only once the game's engine module exists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "camera/camera_scene_state.h"
#include "camera/touchable_controller.h"
#include "camera/touchable_controller_owner.h"
#include "camera/touchable_object.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/physics2d/box_collider_2d.h"

namespace ashen {
namespace {

// Stands in for the game's engine module: it owns the controller and announces itself on waking.
class ModuleStandIn : public engine::Component, public TouchableControllerOwner {
 public:
  // Made on the first call and then kept, so the fixture and each touchable that asks through the
  // owner slot get the same controller.
  TouchableController* touchableController() override {
    if (!controller_) controller_ = TouchableController::Make();
    return controller_.get();
  }

 protected:
  // Until this has run, a touchable that is enabled finds no owner and joins no registry. The slot
  // is weak, so it does not keep the module alive.
  void Awake() override { CameraSceneState::Current().touchableOwner = weak<ModuleStandIn>(); }

 private:
  std::shared_ptr<TouchableController> controller_;
};

// A ray along the view axis through (x, y), as an orthographic map camera casts it.
render::Ray TapAt(float x, float y) { return {{x, y, -10.0f}, {0.0f, 0.0f, 1.0f}}; }

class TouchPicking : public ::testing::Test {
 protected:
  // Each test chooses when to call this, because touchables enabled earlier stay unregistered.
  // Until then controller_ is null, so Picked must not be called before it.
  void StartModule() {
    module_ = engine::GameObject::Create("KSGame");
    controller_ = module_->AddComponent<ModuleStandIn>()->touchableController();
  }

  engine::GameObject& Object(const std::string& name, engine::GameObject* parent = nullptr) {
    return *engine::GameObject::Create(name, parent);
  }

  // A unit box collider at x on the "Building" layer (or another).
  physics2d::BoxCollider2D& Collider(engine::GameObject& object, float x, const char* layer = "Building") {
    object.transform().SetPosition({x, 0.0f, 0.0f});
    object.SetLayer(engine::LayerMask::NameToLayer(layer));
    return *object.AddComponent<physics2d::BoxCollider2D>();
  }

  TouchableObject& Touchable(engine::GameObject& object) { return *object.AddComponent<TouchableObject>(); }

  // Taps at height 0, where Collider places its boxes, and turns a null pick into "none" so that
  // expectations compare plain names.
  std::string Picked(float x) {
    const TouchableObject* picked = controller_->RayCast(TapAt(x, 0.0f));
    return picked != nullptr ? picked->gameObject().name() : "none";
  }

  // Members are destroyed in reverse order: the fixture lets go of the module before the run state
  // its Awake wrote to, and the engine goes last.
  engine::Engine engine_;
  RunStateOwner<CameraSceneState> state_;
  std::shared_ptr<engine::GameObject> module_;
  TouchableController* controller_ = nullptr;
};

// One three-level chain of objects. The lowest one carries the collider and is never registered
// itself; the flags say which of the two above it are.
struct NamingCase {
  const char* grandparent;
  const char* parent;
  const char* collider;
  bool parentRegistered;
  bool grandparentRegistered;
  const char* picked;
};

// A rule that matches but finds nothing registered still replaces the earlier answer. For
// building_7/house/Collider with only house registered, the "Collider" rule gives house, then the
// grandparent rule looks up building_7, finds nothing and leaves "none".
TEST_F(TouchPicking, TheLastMatchingNamingRuleDecides) {
  const NamingCase kCases[] = {
      {"map", "house", "Collider", true, false, "house"},
      {"building_7", "house", "Collider", true, false, "none"},  // the grandparent rule overrides
      {"building_7", "house", "Collider", true, true, "building_7"},
      {"building_7", "house", "LockTouch_1", true, true, "house"},  // the lock rule comes last
      {"map", "slot_3", "Box", true, false, "slot_3"},
      {"map", "slot_3", "Box", false, false, "none"},
      {"map", "house", "Box", true, false, "none"},  // no rule names it
  };
  StartModule();
  float x = 0.0f;
  for (const NamingCase& c : kCases) {
    // Objects of earlier rows stay in the scene, so each row gets its own spot ten units on, out
    // of reach of the other rows' unit boxes.
    x += 10.0f;
    engine::GameObject& grandparent = Object(c.grandparent);
    engine::GameObject& parent = Object(c.parent, &grandparent);
    Collider(Object(c.collider, &parent), x);
    if (c.parentRegistered) Touchable(parent);
    if (c.grandparentRegistered) Touchable(grandparent);
    EXPECT_EQ(Picked(x), c.picked) << c.grandparent << "/" << c.parent << "/" << c.collider;
  }
}

TEST_F(TouchPicking, EveryHitIsWeighedAndTheRayIsKept) {
  StartModule();
  // Two colliders at the tap: the one added later is reported later and decides.
  engine::GameObject& house = Object("house");
  Touchable(house);
  Collider(Object("Collider", &house), 0.0f);
  engine::GameObject& lot = Object("building_2");
  // The box sits two levels below building_2 because that rule looks up the grandparent; neither
  // "Box" nor "yard" matches a rule of its own.
  Collider(Object("Box", &Object("yard", &lot)), 0.0f);
  // The first hit gives house, but the second hit's rule looks up the unregistered building_2 and
  // clears it.
  EXPECT_EQ(Picked(0.0f), "none");
  EXPECT_EQ(controller_->testRay.origin, TapAt(0.0f, 0.0f).origin);

  Touchable(lot);
  EXPECT_EQ(Picked(0.0f), "building_2");
}

TEST_F(TouchPicking, OnlyTheBuildingLayerIsPicked) {
  StartModule();
  engine::GameObject& house = Object("house");
  Touchable(house);
  // The name matches and house is registered, so the layer alone keeps this from being picked.
  Collider(Object("Collider", &house), 0.0f, "Default");
  EXPECT_EQ(Picked(0.0f), "none");
  EXPECT_EQ(Picked(50.0f), "none") << "nothing there at all";
}

// Registration happens only at the moment a touchable is enabled, and a module that starts later
// does not go back for those it missed.
TEST_F(TouchPicking, ATouchableEnabledBeforeTheModuleExistsIsNeverRegistered) {
  engine::GameObject& house = Object("house");
  Collider(Object("Collider", &house), 0.0f);
  TouchableObject& touchable = Touchable(house);
  StartModule();
  EXPECT_EQ(controller_->registeredCount(), 0u);
  EXPECT_EQ(Picked(0.0f), "none");

  // Switching off and on runs OnEnable again, which now finds the owner.
  touchable.SetEnabled(false);
  touchable.SetEnabled(true);
  EXPECT_EQ(Picked(0.0f), "house") << "enabled again once the module exists";
  touchable.SetEnabled(false);
  EXPECT_EQ(controller_->registeredCount(), 0u);
}

TEST_F(TouchPicking, TheCollidersStateIsTheTouchablesEnabledState) {
  StartModule();
  engine::GameObject& house = Object("house");
  TouchableObject& touchable = Touchable(house);
  EXPECT_FALSE(touchable.touchEnabled()) << "no collider";
  auto& collider = Collider(Object("Collider", &house), 0.0f);
  touchable.mTouchCollider = collider.weak<physics2d::Collider2D>();
  // This switches the collider, not the component: house stays registered, and the tap misses
  // because the ray no longer reports a hit.
  touchable.SetTouchEnabled(false);
  EXPECT_FALSE(collider.enabled());
  EXPECT_EQ(Picked(0.0f), "none");
  touchable.SetTouchEnabled(true);
  EXPECT_TRUE(touchable.touchEnabled());
  EXPECT_EQ(Picked(0.0f), "house");
}

TEST_F(TouchPicking, TheFirstControllerMadeIsTheInstance) {
  EXPECT_EQ(TouchableController::instance(), nullptr);
  StartModule();
  // Held in a local so that both controllers are alive when the instance is compared; the slot is
  // only refilled once its controller is gone.
  const auto later = TouchableController::Make();
  EXPECT_EQ(TouchableController::instance(), controller_);
  EXPECT_EQ(controller_->distance, 10000.0f);
}

}  // namespace
}  // namespace ashen
