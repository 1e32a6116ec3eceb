// EffectAdapter: which layers an effect asks for by its level and the device's, the paths they
// come from, layers that arrive after the effect was turned off, and the timeline rebinding.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "resource/res_mgr.h"
#include "sdk/sdk_state.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "timeline/effect_adapter.h"
#include "timeline/fx_dissolve_ctrl.h"
#include "timeline/particle_system_ext.h"
#include "timeline/tests/timeline_test_support.h"

namespace ashen::timelinetest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Replaces the resource loader with one that only records each path and keeps its answer callback,
// so a test decides when, or whether, a layer arrives.
class EffectAdapterTest : public TimelineTest {
 protected:
  // The loader callback captures this, so it must not be called once the fixture is gone.
  EffectAdapterTest() {
    ResMgr::InitDownTask();
    ResMgr::SetLuaLoadResFun([this](const std::string& path, const std::function<void(const std::string&)>& answer,
                                    const std::function<void(const std::string&)>&) {
      requested.push_back(path);
      answers.push_back(answer);
    });
  }
  ~EffectAdapterTest() override { ResMgr::ClearDownloadMgr(); }

  // An effect object "Fire(Clone)" with a "Main" child, made on a device of gpuLevel.
  EffectAdapter& MakeEffect(std::int32_t confLv, std::int32_t gpuLevel, PathEnum path = PathEnum::Common) {
    // Set before the component is added, because the adapter has already asked for its layers by
    // the time MakeEffect returns.
    sdkState().GpuLevel = gpuLevel;
    effect = engine::GameObject::Create("Fire(Clone)");
    engine::GameObject::Create("Main", effect.get());
    return *effect->AddComponent<EffectAdapter>(EffectAdapterSettings{confLv, "Fire", path, 1});
  }

  // Holds the latest effect only; each MakeEffect replaces it. The two lists below keep growing
  // over a test unless it clears them, so answers[1] belongs to the second request made.
  std::shared_ptr<engine::GameObject> effect;
  std::vector<std::string> requested;
  std::vector<std::function<void(const std::string&)>> answers;
};

// The lower level decides: 1 asks for nothing, 2 for mid, 3 for mid and high. An effect of level 3
// on a device of level 2 gives 2, so only mid is asked for; level 4 on 4 adds nothing beyond high.
TEST_F(EffectAdapterTest, TheLayersAskedForGoUpToTheLowerOfTheEffectsAndTheDevicesLevel) {
  struct Case {
    std::int32_t confLv;
    std::int32_t gpuLevel;
    std::vector<std::string> layers;
  };
  const std::string mid = "Effect/Common/Fire_mid/Fire_mid";
  const std::string high = "Effect/Common/Fire_high/Fire_high";
  for (const Case& c : {Case{3, 2, {mid}}, Case{1, 3, {}}, Case{3, 1, {}}, Case{3, 3, {mid, high}}, Case{4, 4, {mid, high}}}) {
    // The cases share the list, so paths from the previous effect must go first.
    requested.clear();
    auto& adapter = MakeEffect(c.confLv, c.gpuLevel);
    EXPECT_THAT(requested, ElementsAreArray(c.layers)) << c.confLv << " on " << c.gpuLevel;
    // High is only expected together with mid, so the number of layers tells which paths are set:
    // one means mid, two means both.
    EXPECT_EQ(adapter.midPath.has_value(), c.layers.size() >= 1);
    EXPECT_EQ(adapter.highPath.has_value(), c.layers.size() >= 2);
    // The adapter also takes the "(Clone)" ending off the object's name.
    EXPECT_EQ(effect->name(), "Fire");
  }
}

// Level 1 keeps the adapter from asking for layers, so only the direct call to GetEffectPath
// matters here.
TEST_F(EffectAdapterTest, EffectPathsFollowTheFolderTable) {
  struct Case {
    PathEnum path;
    std::string expected;
  };
  // AnyDynRes puts the effect's own name, "Fire", where the others have a fixed folder. The values
  // 10 and -1 have no folder and must give an empty path.
  for (const Case& c : {Case{PathEnum::Common, "Effect/Common/Fire_mid/Fire_mid"},
                        Case{PathEnum::IdleShow, "DisplayHeroEffect/Fire_mid/Fire_mid"},
                        Case{PathEnum::DynPrefab, "DynamicRes/Prefabs/Fire_mid/Fire_mid"},
                        Case{PathEnum::AnyDynRes, "Fire/Fire_mid/Fire_mid"}, Case{static_cast<PathEnum>(10), ""},
                        Case{static_cast<PathEnum>(-1), ""}}) {
    auto& adapter = MakeEffect(1, 1, c.path);
    EXPECT_EQ(adapter.GetEffectPath("Fire_mid", "Fire_mid"), c.expected) << static_cast<int>(c.path);
  }
}

// Covers both ways an effect can be gone when its layer arrives: turned off but still there, and
// destroyed.
TEST_F(EffectAdapterTest, ALayerThatArrivesAfterTheEffectWasTurnedOffOrDestroyedIsNotAttached) {
  auto& adapter = MakeEffect(2, 2);
  // Level 2 on 2 asks for mid alone, so exactly one answer is waiting.
  ASSERT_EQ(answers.size(), 1u);
  adapter.SetEnabled(false);
  answers[0]("Effect/Common/Fire_mid/Fire_mid");
  EXPECT_EQ(adapter.midObj(), nullptr);
  EXPECT_EQ(adapter.root()->childCount(), 0);
  // The second effect's request is answers[1]. Its callback runs after the object is destroyed and
  // must neither touch it nor log an error.
  MakeEffect(2, 2);
  engine::GameObject::DestroyImmediate(effect.get());
  answers[1]("Effect/Common/Fire_mid/Fire_mid");
  EXPECT_TRUE(logs.errors().empty());
}

// Track names are matched to objects below "Main", not to direct children of the effect itself.
TEST_F(EffectAdapterTest, BindTimelineBindsTheChildrenOfRootByTrackAndStreamNameAndNeedsADirector) {
  // This effect has no director below it, so the call must simply return.
  MakeEffect(1, 1).BindTimeline();
  effect = engine::GameObject::Create("Aura");
  const auto main = engine::GameObject::Create("Main", effect.get());
  const auto glow = engine::GameObject::Create("Glow", main.get());
  const auto sparks = engine::GameObject::Create("Sparks", main.get());
  // Each pair at the end gives a stream name and the index of its track: "Sparks" is track 1, and
  // its clip "burst" is clip 0 of that track.
  auto& director = MakeDirector("Timeline",
                                {2.0,
                                 timeline::WrapMode::Hold,
                                 {{"Glow", timeline::TrackKind::Activation, {}},
                                  {"Sparks", timeline::TrackKind::Control, {Clip("burst", 0.0, 1.0, "")}},
                                  {"Missing", timeline::TrackKind::Activation, {}}},
                                 {{"Glow", 0}, {"Sparks", 1}, {"Missing", 2}}},
                                effect.get());
  effect->AddComponent<EffectAdapter>()->BindTimeline();
  EXPECT_EQ(director.GetGenericBinding(0), glow.get());
  // A control track gets the object twice: as the source of its clip and as the binding of the
  // track.
  EXPECT_EQ(director.GetControlSource(1, 0), sparks.get());
  EXPECT_EQ(director.GetGenericBinding(1), sparks.get());
  // No child is called "Missing", so track 2 stays unbound while the others are bound.
  EXPECT_EQ(director.GetGenericBinding(2), nullptr);
}

// The rate works as a percentage between the two ends given for each object.
TEST_F(EffectAdapterTest, TheDissolveRateSetsEachRenderersValueBetweenItsEnds) {
  const auto body = engine::GameObject::Create("Body");
  const auto cape = engine::GameObject::Create("Cape");
  auto* bodyRenderer = body->AddComponent<render::MeshRenderer>();
  auto* capeRenderer = cape->AddComponent<render::MeshRenderer>();
  auto* dissolve = engine::GameObject::Create("Fx")->AddComponent<FX_DissolveCtrl>(std::vector<FX_DissolveCtrl::_prop>{
      {body->weak_from_this(), 0.0f, 10.0f, {}}, {cape->weak_from_this(), 1.0f, -1.0f, {}}});
  // Set while _enable is still false, so the first frame must leave the renderer without a
  // property block.
  dissolve->_rate = 50;
  RunFrames(1);
  EXPECT_FALSE(bodyRenderer->HasPropertyBlock());
  dissolve->_enable = true;
  RunFrames(1);
  // At 50 the body gets 0 + (10 - 0) * 0.5 = 5 and the cape 1 + (-1 - 1) * 0.5 = 0, so an end
  // below the start works too.
  EXPECT_FLOAT_EQ(bodyRenderer->propertyBlock().GetFloat("_DissolveRate"), 5.0f);
  EXPECT_FLOAT_EQ(capeRenderer->propertyBlock().GetFloat("_DissolveRate"), 0.0f);
}

TEST_F(EffectAdapterTest, ParticleSystemsBelowTheEffectPlayTogetherAndOneAliveIsEnough) {
  const auto root = engine::GameObject::Create("Burst");
  auto* ext = root->AddComponent<ParticleSystemExt>();
  // Asked while there is no system yet, so the stored list is empty. A and B are added later and
  // are found only because an empty list is collected again.
  EXPECT_FALSE(ext->IsAllParticlesAlive());
  auto* first = engine::GameObject::Create("A", root.get())->AddComponent<render::ParticleSystem>();
  auto* second = engine::GameObject::Create("B", root.get())->AddComponent<render::ParticleSystem>();
  ext->Play();
  EXPECT_TRUE(first->isPlaying());
  EXPECT_TRUE(second->isPlaying());
  EXPECT_TRUE(ext->IsAllParticlesAlive());
  ext->SetParticleSimulationWorld();
  EXPECT_EQ(second->main.simulationSpace, render::ParticleSystemSimulationSpace::World);
  ext->Stop();
  ext->Clear();
  // Asked after both Stop and Clear, so it does not show what either does alone.
  EXPECT_FALSE(ext->IsAllParticlesAlive());
}

}  // namespace
}  // namespace ashen::timelinetest
