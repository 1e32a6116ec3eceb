// Bank descriptions: what the reader takes from the text, and the faults it names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/sound_bank.h"

namespace ashen::audio {
namespace {

using ::testing::HasSubstr;

TEST(SoundBank, IdsAreTheFnv1aOfTheLowerCaseName) {
  EXPECT_EQ(AudioIdOf(""), 2166136261u);
  EXPECT_EQ(AudioIdOf("a"), 0xE40C292Cu);
  EXPECT_EQ(AudioIdOf("Play_Music"), AudioIdOf("play_music"));
  EXPECT_NE(AudioIdOf("Play_Music"), AudioIdOf("Play_Musi"));
}

TEST(SoundBank, CurvesAreLinearBetweenPointsAndFlatBeyond) {
  const Curve curve{{{0, -40}, {50, -10}, {100, 0}}};
  const std::pair<float, float> cases[] = {{-5, -40}, {0, -40}, {25, -25}, {50, -10}, {75, -5}, {100, 0}, {500, 0}};
  for (const auto& [x, y] : cases) EXPECT_FLOAT_EQ(curve.At(x), y) << x;
}

TEST(SoundBank, ADescriptionIsReadWithItsDefaults) {
  const BankParse parse = ParseBank(R"({
    "name": "Demo",
    "switch_groups": [{"name": "Surface", "values": ["Grass", "Stone"]}],
    "media": [{"name": "m", "file": "sub/m.ogg", "voice": true}],
    "sounds": [{"name": "S", "media": "m", "plays": 0,
                "parameters": [{"name": "Speed", "target": "pitch", "curve": [[10, 1200], [0, 0]]}],
                "markers": [{"at_ms": 20, "label": "b"}, {"at_ms": 10, "label": "a"}]}],
    "containers": [{"name": "C", "type": "switch", "switch_group": "Surface", "cases": {"Stone": "S"}, "default": "S"}],
    "events": [{"name": "E", "actions": [{"type": "stop", "target": "S", "fade_ms": 300, "curve": "s_curve"}]}]
  })");
  ASSERT_TRUE(std::holds_alternative<BankDescription>(parse)) << std::get<std::string>(parse);
  const auto& bank = std::get<BankDescription>(parse);
  EXPECT_EQ(bank.switchGroups.at(0).initial, AudioIdOf("Grass"));
  EXPECT_TRUE(bank.media.at(0).voice);
  const SoundDescription& sound = bank.sounds.at(0);
  EXPECT_EQ(sound.plays, 0u);
  EXPECT_FALSE(sound.positioned);
  EXPECT_EQ(sound.parameters.at(0).target, ParameterTarget::Pitch);
  EXPECT_FLOAT_EQ(sound.parameters.at(0).curve.At(5), 600);
  EXPECT_EQ(sound.markers.at(0).label, "a");
  const ContainerDescription& container = bank.containers.at(0);
  EXPECT_EQ(container.kind, ContainerKind::Switch);
  EXPECT_FALSE(container.byState);
  EXPECT_EQ(container.fallback, AudioIdOf("S"));
  const ActionDescription& action = bank.events.at(0).actions.at(0);
  EXPECT_EQ(action.kind, ActionDescription::Kind::Stop);
  EXPECT_EQ(action.fadeMs, 300u);
  EXPECT_EQ(action.curve, FadeCurve::SCurve);
}

TEST(SoundBank, FaultsAreNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "not valid JSON"},
      {"[1, 2]", "not a JSON object"},
      {"{}", "missing \"name\""},
      {R"({"name": ""})", "empty \"name\""},
      {R"({"name": 5})", "wrong type"},
      {R"({"name": "B", "events": {}})", "\"events\" is not a list"},
      {R"({"name": "B", "events": [{"name": "E", "actions": [{"type": "explode"}]}]})", "unknown action \"explode\""},
      {R"({"name": "B", "events": [{"name": "E", "actions": [{"type": "play"}]}]})", "missing \"target\""},
      {R"({"name": "B", "events": [{"name": "E", "actions": [{"type": "stop", "target": "S", "curve": "wobbly"}]}]})",
       "unknown curve \"wobbly\""},
      {R"({"name": "B", "switch_groups": [{"name": "G", "values": []}]})", "without values"},
      {R"({"name": "B", "state_groups": [{"name": "G", "values": ["a"], "default": "b"}]})", "a value it does not have"},
      {R"({"name": "B", "game_parameters": [{"name": "P", "min": 5, "max": 1}]})", "min above max"},
      {R"({"name": "B", "attenuations": [{"name": "A", "curve": []}]})", "without points"},
      {R"({"name": "B", "attenuations": [{"name": "A", "curve": [[1, 2, 3]]}]})", "not [x, y]"},
      {R"({"name": "B", "media": [{"name": "m", "file": "/etc/passwd"}]})", "outside the bank's folder"},
      {R"({"name": "B", "containers": [{"name": "C", "type": "random"}]})", "without children"},
      {R"({"name": "B", "containers": [{"name": "C", "type": "blend", "children": ["x"]}]})", "unknown container type"},
      {R"({"name": "B", "sounds": [{"name": "S", "media": "m", "markers": [{"at_ms": -1, "label": "x"}]}]})",
       "before the start"},
      {R"({"name": "B", "sounds": [{"name": "S", "media": "m", "plays": -1}]})", "\"plays\" is out of range"},
      {R"({"name": "B", "events": [{"name": "E", "actions": [{"type": "stop_all", "fade_ms": 1e12}]}]})", "\"fade_ms\" is out of range"},
  };
  for (const auto& [text, fault] : cases) {
    SCOPED_TRACE(text);
    const BankParse parse = ParseBank(text);
    ASSERT_TRUE(std::holds_alternative<std::string>(parse));
    EXPECT_THAT(std::get<std::string>(parse), HasSubstr(fault));
  }
}

}  // namespace
}  // namespace ashen::audio
