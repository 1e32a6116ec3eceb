// Ray and box casts against colliders on scene objects: order, filters, and colliders that
// follow their objects, change shape, go inactive or are destroyed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/physics2d/circle_collider_2d.h"
#include "platform/physics2d/physics_2d.h"

namespace ashen::physics2d {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using engine::GameObject;
using engine::LayerMask;

constexpr glm::vec2 kRight{1.0f, 0.0f};
// Box casts stop within Box2D's contact skin of the exact contact.
constexpr float kBoxCastTolerance = 0.02f;

// Builds a small scene in a fresh engine for each test. The helpers return references into objects
// that `objects_` keeps alive, so those references must not be used after the object is destroyed
// or the vector cleared.
class Physics2DTest : public ::testing::Test {
 protected:
  // The reference survives later growth of the vector, which moves the shared pointers and not the
  // objects. The position is local, so it counts from the parent when there is one.
  GameObject& object(const std::string& name, glm::vec2 position, GameObject* parent = nullptr) {
    objects_.push_back(GameObject::Create(name, parent));
    objects_.back()->transform().localPosition = glm::vec3(position, 0.0f);
    return *objects_.back();
  }

  BoxCollider2D& box(const std::string& name, glm::vec2 position, glm::vec2 size = {1.0f, 1.0f},
                     GameObject* parent = nullptr) {
    auto* collider = object(name, position, parent).AddComponent<BoxCollider2D>();
    collider->SetSize(size);
    return *collider;
  }

  CircleCollider2D& circle(const std::string& name, glm::vec2 position, float radius) {
    auto* collider = object(name, position).AddComponent<CircleCollider2D>();
    collider->SetRadius(radius);
    return *collider;
  }

  // Needs a collider in each hit: it is dereferenced unchecked, so a default-made RaycastHit2D
  // must not get in here.
  static std::vector<std::string> names(const std::vector<RaycastHit2D>& hits) {
    std::vector<std::string> result;
    for (const RaycastHit2D& hit : hits) result.push_back(hit.collider->name());
    return result;
  }

  // The names of what a ray from the origin along +x finds.
  static std::vector<std::string> alongX(float distance = Physics2D::kUnlimited,
                                         int layerMask = LayerMask::kEverything) {
    return names(Physics2D::RaycastAll({0.0f, 0.0f}, kRight, distance, layerMask));
  }

  // Declared before `objects_` so that the objects are released while the engine still exists. The
  // shutdown test at the end covers the opposite order.
  engine::Engine engine_;
  std::vector<std::shared_ptr<GameObject>> objects_;
};

TEST_F(Physics2DTest, RaycastAllReportsHitsNearestFirstWhateverTheOrderAdded) {
  box("far", {8.0f, 0.0f});
  circle("round", {5.0f, 0.0f}, 0.5f);
  box("near", {2.0f, 0.0f});
  box("above", {5.0f, 3.0f});

  // The direction has length 2, yet distances stay in world units: the near face is at 2 - 0.5 =
  // 1.5, with fraction 1.5 / 10 = 0.15. The box "above" spans y 2.5 to 3.5 and is missed.
  const std::vector<RaycastHit2D> hits = Physics2D::RaycastAll({0.0f, 0.0f}, {2.0f, 0.0f}, 10.0f);
  ASSERT_THAT(names(hits), ElementsAre("near", "round", "far"));
  const float distances[] = {1.5f, 4.5f, 7.5f};
  for (std::size_t i = 0; i < hits.size(); ++i) {
    SCOPED_TRACE(names(hits)[i]);
    EXPECT_NEAR(hits[i].distance, distances[i], 1e-4f);
    EXPECT_NEAR(hits[i].fraction, distances[i] / 10.0f, 1e-5f);
    EXPECT_NEAR(hits[i].point.x, distances[i], 1e-4f);
    EXPECT_NEAR(hits[i].point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hits[i].normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(hits[i].normal.y, 0.0f, 1e-4f);
  }

  const RaycastHit2D first = Physics2D::Raycast({0.0f, 0.0f}, kRight, 10.0f);
  ASSERT_TRUE(first);
  // Compared exactly, without a tolerance: the single cast has to agree with the first entry of
  // the full list.
  EXPECT_EQ(first.collider, hits.front().collider);
  EXPECT_EQ(first.distance, hits.front().distance);
  // From x = 10 backwards the right-hand faces count: 8.5, 5.5 and 2.5 give distances 1.5, 4.5 and
  // 7.5, so the order turns round.
  EXPECT_THAT(names(Physics2D::RaycastAll({10.0f, 0.0f}, -kRight)), ElementsAre("far", "round", "near"));
}

// All three left faces are at x = 2.5 and all three boxes cross y = 0, so only the order of adding
// can break the tie. The names disagree with that order on purpose, so that sorting by name would
// fail.
TEST_F(Physics2DTest, CollidersAtOneDistanceComeInTheOrderTheyWereAdded) {
  box("second", {3.0f, 0.0f});
  box("first", {3.0f, 0.2f});
  box("third", {3.0f, -0.2f});
  EXPECT_THAT(alongX(), ElementsAre("second", "first", "third"));
  EXPECT_EQ(Physics2D::Raycast({0.0f, 0.0f}, kRight).collider->name(), "second");
}

TEST_F(Physics2DTest, DistanceLimitsTheRayAndAnUnlimitedRayReachesEverything) {
  box("near", {2.0f, 0.0f});
  box("far", {1000.0f, 0.0f});
  EXPECT_THAT(alongX(1.4f), IsEmpty()) << "the near box's face is at 1.5";
  // The limit is inclusive: a ray 1.5 long still reaches a face at exactly 1.5.
  EXPECT_THAT(alongX(1.5f), ElementsAre("near"));
  const std::vector<RaycastHit2D> all = Physics2D::RaycastAll({0.0f, 0.0f}, kRight);
  ASSERT_THAT(names(all), ElementsAre("near", "far"));
  // The tolerance is wider here because neighbouring floats near 1000 are about 0.00006 apart,
  // which leaves little room within the 1e-4 used elsewhere.
  EXPECT_NEAR(all[1].distance, 999.5f, 1e-2f);
  EXPECT_EQ(all[1].fraction, 0.0f) << "no limit, no fraction of it";
}

// The origin lies inside "around" (x -1 to 1) and "aroundToo" (x -0.5 to 1.5). Both hit at
// distance 0 and keep their order of adding, while "ahead", added between them, sorts last at 4 -
// 1 = 3.
TEST_F(Physics2DTest, RayStartingInsideAColliderHitsItAtTheOrigin) {
  box("around", {0.0f, 0.0f}, {2.0f, 2.0f});
  circle("ahead", {4.0f, 0.0f}, 1.0f);
  circle("aroundToo", {0.5f, 0.0f}, 1.0f);

  const std::vector<RaycastHit2D> hits = Physics2D::RaycastAll({0.0f, 0.0f}, kRight, 10.0f);
  ASSERT_THAT(names(hits), ElementsAre("around", "aroundToo", "ahead"));
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(hits[i].distance, 0.0f);
    EXPECT_EQ(hits[i].point, glm::vec2(0.0f));
    EXPECT_EQ(hits[i].normal, -kRight);
  }
  EXPECT_EQ(Physics2D::Raycast({0.0f, 0.0f}, kRight).collider->name(), "around");
  EXPECT_THAT(names(Physics2D::RaycastAll({0.0f, 0.0f}, {0.0f, 0.0f})), ElementsAre("around", "aroundToo"))
      << "a ray without a direction finds what contains its origin";
  // A zero limit is a valid cast: it starts at the centre of "ahead" and finds only that, since
  // "aroundToo" ends at x = 1.5.
  EXPECT_THAT(names(Physics2D::RaycastAll({4.0f, 0.0f}, kRight, 0.0f)), ElementsAre("ahead"));
}

TEST_F(Physics2DTest, LayerMaskFiltersByTheObjectsCurrentLayer) {
  const int building = LayerMask::NameToLayer("Building");
  box("plain", {2.0f, 0.0f});
  box("house", {4.0f, 0.0f}).gameObject().SetLayer(building);
  box("tower", {6.0f, 0.0f}).gameObject().SetLayer(building);
  // A 32-bit mask has no bit for layer 40, so this box is missing from the results below even with
  // kEverything.
  box("stray", {8.0f, 0.0f}).gameObject().SetLayer(40);

  struct Case {
    int mask;
    std::vector<std::string> hits;
  };
  const Case cases[] = {
      {LayerMask::kEverything, {"plain", "house", "tower"}},
      {LayerMask::GetMask({"Building"}), {"house", "tower"}},
      {LayerMask::GetMask({"Default"}), {"plain"}},
      {LayerMask::GetMask({"Default", "Building"}), {"plain", "house", "tower"}},
      {0, {}},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(alongX(Physics2D::kUnlimited, each.mask), each.hits) << "mask " << each.mask;
  }
  EXPECT_EQ(Physics2D::Raycast({0.0f, 0.0f}, kRight, 10.0f, LayerMask::GetMask({"Building"})).collider->name(),
            "house");

  // Nothing is synced and no frame is run between this change and the cast, so the mask has to be
  // checked against the layer the object has at that moment.
  GameObject::Find("house")->SetLayer(0);
  EXPECT_THAT(alongX(Physics2D::kUnlimited, LayerMask::GetMask({"Building"})), ElementsAre("tower"))
      << "a change of layer is seen by the next cast";
}

// Each case switches the same box off in a different way and back on. The box behind it shows that
// an ignored collider does not block the ray, and the last check shows that the target returns to
// its place in front.
TEST_F(Physics2DTest, DisabledCollidersAndInactiveObjectsAreIgnoredUntilBack) {
  struct Case {
    const char* what;
    std::function<void(BoxCollider2D&, bool)> set;
  };
  const Case cases[] = {
      {"collider disabled", [](BoxCollider2D& collider, bool on) { collider.SetEnabled(on); }},
      {"object inactive", [](BoxCollider2D& collider, bool on) { collider.gameObject().SetActive(on); }},
      {"parent inactive", [](BoxCollider2D& collider, bool on) { collider.gameObject().parent()->SetActive(on); }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    GameObject& group = object("group", {0.0f, 0.0f});
    BoxCollider2D& target = box("target", {2.0f, 0.0f}, {1.0f, 1.0f}, &group);
    box("behind", {5.0f, 0.0f});
    each.set(target, false);
    EXPECT_THAT(alongX(), ElementsAre("behind"));
    EXPECT_EQ(Physics2D::Raycast({0.0f, 0.0f}, kRight).collider->name(), "behind");
    each.set(target, true);
    EXPECT_THAT(alongX(), ElementsAre("target", "behind"));
    // Without this, the boxes of one case would still lie on the ray of the next. The shared
    // pointers keep each object in memory until the clear, so an object that went with its parent
    // can still be passed here.
    for (const auto& made : objects_) GameObject::DestroyImmediate(made.get());
    objects_.clear();
  }
}

TEST_F(Physics2DTest, CollidersFollowTheirObjectsTransform) {
  struct Case {
    const char* what;
    std::function<void(GameObject& parent, GameObject& self)> move;
    // A negative value stands for a miss.
    float distance;  // of the ray's hit on the bar, which starts at x = 2, 1 wide and 0.2 tall
  };
  // The expected distance is the bar's centre minus its half-width along x. Scaled by 3 that is
  // 2.5 - 1.5 = 1; under a parent scaled by 2 the centre moves as well, giving 5 - 1 = 4. Turned
  // by 90 degrees, the 0.2 height lies along x, giving 2.5 - 0.1 = 2.4.
  const Case cases[] = {
      {"moved", [](GameObject&, GameObject& self) { self.transform().localPosition.x = 4.0f; }, 3.5f},
      {"parent moved", [](GameObject& parent, GameObject&) { parent.transform().localPosition.x = 1.0f; }, 3.0f},
      {"scaled", [](GameObject&, GameObject& self) { self.transform().localScale = glm::vec3(3.0f, 1.0f, 1.0f); },
       1.0f},
      {"parent scaled", [](GameObject& parent, GameObject&) { parent.transform().localScale = glm::vec3(2.0f); },
       4.0f},
      {"turned about z",
       [](GameObject&, GameObject& self) {
         self.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
       },
       2.4f},
      {"moved off the ray", [](GameObject&, GameObject& self) { self.transform().localPosition.y = 2.0f; }, -1.0f},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    GameObject& parent = object("parent", {0.0f, 0.0f});
    BoxCollider2D& bar = box("bar", {2.5f, 0.0f}, {1.0f, 0.2f}, &parent);
    // This cast sees the bar in its first place before the move, so an old placement that lingers
    // would show up in the casts below.
    ASSERT_NEAR(Physics2D::Raycast({0.0f, 0.0f}, kRight).distance, 2.0f, 1e-4f);

    each.move(parent, bar.gameObject());
    // Makes the move visible to a cast in the same frame. The second cast, one frame later, must
    // give the same answer.
    Physics2D::SyncTransforms();
    const RaycastHit2D synced = Physics2D::Raycast({0.0f, 0.0f}, kRight);
    engine_.RunFrames(1);
    const RaycastHit2D nextFrame = Physics2D::Raycast({0.0f, 0.0f}, kRight);
    for (const RaycastHit2D& hit : {synced, nextFrame}) {
      if (each.distance < 0.0f) {
        EXPECT_FALSE(hit);
      } else {
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit.distance, each.distance, 1e-4f);
      }
    }
    GameObject::DestroyImmediate(&parent);
    objects_.clear();
  }
}

// Unlike the test above, this one never calls SyncTransforms: the start of a new frame alone has
// to bring the move across. The first cast makes sure that the old position had been in use.
TEST_F(Physics2DTest, AMoveIsSeenByTheFirstCastOfTheNextFrame) {
  BoxCollider2D& target = box("target", {2.0f, 0.0f});
  ASSERT_TRUE(Physics2D::Raycast({0.0f, 0.0f}, kRight));
  target.transform().localPosition.y = 5.0f;
  engine_.RunFrames(1);
  EXPECT_FALSE(Physics2D::Raycast({0.0f, 0.0f}, kRight));
}

TEST_F(Physics2DTest, ShapeChangesAreSeenByTheNextCast) {
  BoxCollider2D& wall = box("wall", {3.0f, 0.0f});
  CircleCollider2D& ball = circle("ball", {8.0f, 0.0f}, 0.5f);
  ASSERT_THAT(alongX(), ElementsAre("wall", "ball"));

  // Shape setters need neither SyncTransforms nor a new frame. The wall's face goes to 3 - 1.5 =
  // 1.5 and the ball's edge to 8 - 2 = 6.
  wall.SetSize({3.0f, 1.0f});
  ball.SetRadius(2.0f);
  std::vector<RaycastHit2D> hits = Physics2D::RaycastAll({0.0f, 0.0f}, kRight);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_NEAR(hits[0].distance, 1.5f, 1e-4f);
  EXPECT_NEAR(hits[1].distance, 6.0f, 1e-4f);

  // The offset lifts the wall to y 2.5 to 3.5, off the ray, and brings the ball's centre to x = 7,
  // so its edge is at 7 - 2 = 5.
  wall.SetOffset({0.0f, 3.0f});
  ball.SetOffset({-1.0f, 0.0f});
  hits = Physics2D::RaycastAll({0.0f, 0.0f}, kRight);
  ASSERT_THAT(names(hits), ElementsAre("ball"));
  EXPECT_NEAR(hits[0].distance, 5.0f, 1e-4f);
}

TEST_F(Physics2DTest, ADestroyedColliderIsGoneAndItsPlaceReused) {
  box("immediate", {2.0f, 0.0f});
  box("endOfFrame", {3.0f, 0.0f});
  BoxCollider2D& componentOnly = box("componentOnly", {4.0f, 0.0f});
  box("kept", {5.0f, 0.0f});

  GameObject::DestroyImmediate(GameObject::Find("immediate"));
  // Destroys the component alone, and its object lives on without a collider. The call above
  // destroys a whole object; both take effect before the next cast.
  GameObject::DestroyImmediate(&componentOnly);
  EXPECT_THAT(alongX(), ElementsAre("endOfFrame", "kept"));
  GameObject::Destroy(GameObject::Find("endOfFrame"));
  EXPECT_THAT(alongX(), ElementsAre("endOfFrame", "kept")) << "destruction waits for the end of the frame";
  engine_.RunFrames(1);
  EXPECT_THAT(alongX(), ElementsAre("kept"));

  box("newcomer", {1.0f, 0.0f});
  // Its face is at 4.5 like that of "kept", so the tie goes to the one added first. Colliders
  // added after others were destroyed must still count as the newer ones.
  box("latecomer", {5.0f, 0.2f});
  EXPECT_THAT(alongX(), ElementsAre("newcomer", "kept", "latecomer"));
}

// A zero width, radius or scale leaves nothing to hit. Negative sizes and scales count by their
// magnitude, so the last two boxes behave like unit boxes with faces at 5.5 and 7.5.
TEST_F(Physics2DTest, CollidersWithoutExtentAreNeverHit) {
  box("flat", {2.0f, 0.0f}, {0.0f, 1.0f});
  circle("dot", {3.0f, 0.0f}, 0.0f);
  box("squashed", {4.0f, 0.0f}).transform().localScale = glm::vec3(1.0f, 0.0f, 1.0f);
  box("mirrored", {6.0f, 0.0f}).transform().localScale = glm::vec3(-1.0f, 1.0f, 1.0f);
  box("negative", {8.0f, 0.0f}, {-1.0f, -1.0f});
  EXPECT_THAT(alongX(), ElementsAre("mirrored", "negative"));
}

// The target lies within reach of an ordinary cast along +x, so an empty result comes from the
// argument at fault in each row. An infinite direction cannot be normalised, since infinity over
// infinity is NaN, and NaN fails ordered comparisons, so neither can be left to a plain range
// check.
TEST_F(Physics2DTest, CastsThatNoRayCanAnswerFindNothing) {
  box("target", {2.0f, 0.0f});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    glm::vec2 origin;
    glm::vec2 direction;
    float distance;
  };
  const Case cases[] = {
      {{nan, 0.0f}, kRight, 10.0f},
      {{0.0f, 0.0f}, {inf, 0.0f}, 10.0f},
      {{0.0f, 0.0f}, {nan, nan}, 10.0f},
      {{0.0f, 0.0f}, kRight, -1.0f},
      {{0.0f, 0.0f}, kRight, nan},
  };
  for (const Case& each : cases) {
    EXPECT_FALSE(Physics2D::Raycast(each.origin, each.direction, each.distance));
    EXPECT_THAT(Physics2D::RaycastAll(each.origin, each.direction, each.distance), IsEmpty());
    EXPECT_FALSE(Physics2D::BoxCast(each.origin, {1.0f, 1.0f}, 0.0f, each.direction, each.distance));
  }
  EXPECT_FALSE(Physics2D::BoxCast({0.0f, 0.0f}, {nan, 1.0f}, 0.0f, kRight));
  EXPECT_FALSE(Physics2D::BoxCast({0.0f, 0.0f}, {1.0f, 1.0f}, inf, kRight));
}

TEST_F(Physics2DTest, BoxCastFindsWhatTheMovingBoxFirstTouches) {
  box("wall", {5.0f, 0.0f});
  circle("post", {3.0f, 1.4f}, 0.5f);
  struct Case {
    const char* what;
    glm::vec2 size;
    float angle;
    const char* hit;
    float distance;
  };
  // The wall's face is at 4.5, less the half-extent of the moving box: 0.5 when straight, about
  // 0.707 when turned. The post's lowest point is at y = 0.9, above both of those boxes. The tall
  // box has its top at y = 1, which is 0.4 below the post's centre, so its corner touches at x = 3
  // - 0.3 = 2.7 and the box has moved 2.7 - 0.5 = 2.2.
  const Case cases[] = {
      {"unit box", {1.0f, 1.0f}, 0.0f, "wall", 4.0f},
      {"turned 45 degrees", {1.0f, 1.0f}, 45.0f, "wall", 4.5f - std::sqrt(0.5f)},
      {"tall enough to catch the post", {1.0f, 2.0f}, 0.0f, "post", 2.5f - std::sqrt(0.25f - 0.16f)},
      {"a point", {0.0f, 0.0f}, 0.0f, "wall", 4.5f},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    const RaycastHit2D hit = Physics2D::BoxCast({0.0f, 0.0f}, each.size, each.angle, kRight, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->name(), each.hit);
    EXPECT_NEAR(hit.distance, each.distance, kBoxCastTolerance);
    EXPECT_NEAR(hit.fraction, each.distance / 10.0f, kBoxCastTolerance / 10.0f);
  }
  const RaycastHit2D head = Physics2D::BoxCast({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, kRight, 10.0f);
  EXPECT_NEAR(head.normal.x, -1.0f, 1e-3f);
  EXPECT_NEAR(head.normal.y, 0.0f, 1e-3f);
  EXPECT_NEAR(head.point.x, 4.5f, kBoxCastTolerance);
  // Contact comes at 4, so a limit of 3.9 falls short by 0.1, well beyond the contact tolerance.
  EXPECT_FALSE(Physics2D::BoxCast({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, kRight, 3.9f));
}

TEST_F(Physics2DTest, BoxCastAllOrdersHitsAndHonoursOverlapAndLayers) {
  box("overlapped", {0.5f, 0.0f});
  box("building", {3.0f, 0.0f}).gameObject().SetLayer(LayerMask::NameToLayer("Building"));
  box("wall", {6.0f, 0.0f});
  // Its contact would come at 4 - 0.5 = 3.5, between the building and the wall, so it would show
  // in the middle of the list if it were not ignored.
  box("disabled", {4.5f, 0.0f}).SetEnabled(false);

  const std::vector<RaycastHit2D> hits = Physics2D::BoxCastAll({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, kRight, 10.0f);
  ASSERT_THAT(names(hits), ElementsAre("overlapped", "building", "wall"));
  EXPECT_EQ(hits[0].distance, 0.0f);
  EXPECT_EQ(hits[0].normal, -kRight);
  EXPECT_NEAR(hits[1].distance, 2.0f, kBoxCastTolerance);
  EXPECT_NEAR(hits[2].distance, 5.0f, kBoxCastTolerance);

  // The overlapped box is left out although it is at distance 0: the mask applies to overlaps too.
  EXPECT_THAT(names(Physics2D::BoxCastAll({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, kRight, 10.0f,
                                          LayerMask::GetMask({"Building"}))),
              ElementsAre("building"));
  EXPECT_THAT(names(Physics2D::BoxCastAll({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, {0.0f, 0.0f})), ElementsAre("overlapped"))
      << "a box that does not move finds what it overlaps";
}

// Does without the fixture because the engine has to end before the object does. The cast proves
// that the collider was in use by that engine, and the final reset then releases it with no engine
// left; the test passes by getting through that.
TEST(Physics2DShutdown, CollidersHeldFromOutsideOutliveTheirEngine) {
  std::shared_ptr<GameObject> kept;
  {
    engine::Engine engine;
    kept = GameObject::Create("kept");
    kept->AddComponent<BoxCollider2D>();
    ASSERT_TRUE(Physics2D::Raycast({-2.0f, 0.0f}, kRight));
  }
  kept.reset();
}

}  // namespace
}  // namespace ashen::physics2d
