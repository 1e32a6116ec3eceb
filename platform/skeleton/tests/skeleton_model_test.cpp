// Reading skeletons and posing them on the CPU: bones in any order come out parents first, every
// malformed asset is refused with one line naming the fault, and poses follow the keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/skeleton/skeleton_model.h"
#include "platform/skeleton/skeleton_pose.h"
#include "tests/support/log_capture.h"

namespace ashen::skeleton {
namespace {

constexpr float kTolerance = 1e-4f;

// An arm: a shoulder at (10, 0), an elbow 5 further along it; the animation swings the shoulder
// a quarter turn over a second, stretches it to double, and fades the hand's slot out.
constexpr const char* kArm = R"({
  "bones": [
    {"name": "elbow", "parent": "shoulder", "x": 5},
    {"name": "shoulder", "parent": "root", "x": 10},
    {"name": "root"}
  ],
  "attachments": {"hand": {"region": "hand", "width": 2, "height": 2}},
  "slots": [{"name": "hand", "bone": "elbow", "attachment": "hand", "color": [1, 1, 1, 1]}],
  "animations": {
    "swing": {
      "bones": {"shoulder": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}],
                             "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 2, "y": 1}]}},
      "slots": {"hand": {"color": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}]}}
    }
  }
})";

std::shared_ptr<const SkeletonModel> Arm() { return ReadSkeletonModelText(kArm, "arm"); }

TEST(SkeletonModel, BonesInAnyOrderComeOutParentsFirst) {
  const auto model = Arm();
  ASSERT_NE(model, nullptr);
  std::vector<std::string> names;
  for (const BoneSetup& bone : model->bones) {
    names.push_back(bone.name);
    if (bone.parent >= 0) {
      EXPECT_LT(bone.parent, static_cast<int>(names.size()) - 1) << bone.name;
    }
  }
  EXPECT_THAT(names, ::testing::ElementsAre("root", "shoulder", "elbow"));
  EXPECT_EQ(model->bones[static_cast<std::size_t>(model->FindBone("elbow"))].parent, model->FindBone("shoulder"));
  ASSERT_NE(model->FindAnimation("swing"), nullptr);
  EXPECT_FLOAT_EQ(model->FindAnimation("swing")->duration, 1.0f);
}

TEST(SkeletonModel, MalformedSkeletonsAreRefusedWithOneLine) {
  struct Case {
    std::string json;
    std::string fault;
  };
  const std::string tooMany = [] {
    nlohmann::json bones = nlohmann::json::array();
    for (std::size_t i = 0; i <= kMaxBones; ++i) bones.push_back({{"name", "b" + std::to_string(i)}});
    return nlohmann::json{{"bones", bones}}.dump();
  }();
  const Case cases[] = {
      {R"({"bones": [{"name": "a", "parent": "ghost"}]})", "the bone \"a\" names the missing parent \"ghost\""},
      {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})", "is its own ancestor"},
      {R"({"bones": [{"name": "a", "parent": "a"}]})", "the bone \"a\" is its own ancestor"},
      {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "the bone name \"a\" is repeated"},
      {R"({"bones": []})", "no bones"},
      {R"({"bones": [{"name": "a", "x": "far"}]})", "\"x\" is not a number"},
      {R"({"bones": [{"name": "a", "x": 1e300}]})", "\"x\" is out of range"},
      {R"({"bones": [{"name": ")" + std::string(kMaxNameLength + 1, 'n') + R"("}]})", "of bad length"},
      {tooMany, "more bones than 512"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})",
       "the slot \"s\" names the missing bone \"b\""},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachment": "x"}]})",
       "names the missing attachment \"x\""},
      {R"({"bones": [{"name": "a"}], "animations": {"m": {"bones": {"a": {"rotate": [{"time": 1}, {"time": 0}]}}}}})",
       "keys out of time order"},
      {R"({"bones": [{"name": "a"}], "animations": {"m": {"bones": {"z": {}}}}})",
       "the animation \"m\" names the missing bone \"z\""},
      {R"({"bones": {"name": "a"}})", "\"bones\" of the wrong kind"},
      {R"([1, 2])", "an entry that is not an object"},
      {R"({"bones": [)", "the data is not JSON"},
  };
  for (const Case& c : cases) {
    ashen::testing::LogCapture log;
    EXPECT_EQ(ReadSkeletonModelText(c.json, "bad"), nullptr) << c.fault;
    ASSERT_EQ(log.errors().size(), 1u) << c.fault;
    EXPECT_THAT(log.errors()[0], ::testing::StartsWith("Skeleton bad cannot be read: "));
    EXPECT_THAT(log.errors()[0], ::testing::HasSubstr(c.fault));
  }
}

TEST(SkeletonPose, TheSetupPoseChainsEachBoneOntoItsParent) {
  SkeletonPose pose(Arm());
  const auto& world = pose.world();
  const glm::vec2 elbow = world[static_cast<std::size_t>(pose.model().FindBone("elbow"))].Apply({0, 0});
  EXPECT_NEAR(elbow.x, 15.0f, kTolerance);
  EXPECT_NEAR(elbow.y, 0.0f, kTolerance);
}

TEST(SkeletonPose, AnimationKeysInterpolateWrapAndHold) {
  struct Case {
    float time;
    bool loop;
    glm::vec2 elbow;  // the shoulder at (10, 0) turned by the key's angle, the elbow 5 * scale along it
    float handAlpha;
  };
  const Case cases[] = {
      {0.0f, false, {15.0f, 0.0f}, 1.0f},
      {0.5f, false, {10.0f + 7.5f * 0.70710678f, 7.5f * 0.70710678f}, 0.5f},
      {1.0f, false, {10.0f, 10.0f}, 0.0f},
      {3.0f, false, {10.0f, 10.0f}, 0.0f},                                       // held at the end
      {1.5f, true, {10.0f + 7.5f * 0.70710678f, 7.5f * 0.70710678f}, 0.5f},      // wrapped
      {-0.5f, false, {15.0f, 0.0f}, 1.0f},                                       // held at the start
  };
  SkeletonPose pose(Arm());
  const Animation& swing = *pose.model().FindAnimation("swing");
  const auto elbowBone = static_cast<std::size_t>(pose.model().FindBone("elbow"));
  for (const Case& c : cases) {
    pose.SetToSetupPose();
    pose.Apply(swing, c.time, c.loop);
    pose.UpdateWorldTransforms();
    const glm::vec2 elbow = pose.world()[elbowBone].Apply({0, 0});
    EXPECT_NEAR(elbow.x, c.elbow.x, kTolerance) << c.time;
    EXPECT_NEAR(elbow.y, c.elbow.y, kTolerance) << c.time;
    EXPECT_NEAR(pose.slotColors()[0].a, c.handAlpha, kTolerance) << c.time;
  }
}

}  // namespace
}  // namespace ashen::skeleton
