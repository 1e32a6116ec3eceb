// Timelines from their source form to bundle bytes and back, and what the reader refuses or
// drops: damaged bytes, lengths beyond their limits, clips outside the timeline, outputs without
// a track.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/bundle/byte_reader.h"
#include "platform/bundle/byte_writer.h"
#include "platform/bundle/codecs/timeline_asset_codec.h"
#include "platform/timeline/timeline_source.h"
#include "tests/support/log_capture.h"

namespace ashen::timeline {
namespace {

using bundle::TimelineAssetCodec;

constexpr const char* kSource = R"({
  "duration": 4, "wrapMode": "Loop",
  "tracks": [
    {"name": "Pauce", "kind": "Custom", "clips": [
      {"name": "one", "kind": "PauceClip", "start": 1, "duration": 0.5,
       "fields": {"Id": 1, "finishGuideStep": true, "target": "Cam", "strength": [1, 2, 3]}}]},
    {"name": "Fx", "kind": "Activation"}],
  "outputs": [{"stream": "Pauce", "track": "Pauce"}, {"stream": "Listener", "track": null}]
})";

TEST(TimelineAssetCodecTest, TheSourceFormSurvivesTheBundleBytes) {
  const TimelineDefinition source = ParseTimelineSource(kSource);
  const auto asset = TimelineAssetCodec::Decode("t", TimelineAssetCodec::Encode(source));
  EXPECT_EQ(asset->definition(), source);
  const auto& clip = asset->tracks()[0].clips[0];
  EXPECT_EQ(clip.fields.Number("Id"), 1.0);
  EXPECT_EQ(clip.fields.Number("finishGuideStep"), 1.0);
  EXPECT_EQ(clip.fields.Text("target"), "Cam");
  EXPECT_EQ(clip.fields.Vector("strength"), glm::vec3(1, 2, 3));
  EXPECT_EQ(asset->wrapMode(), WrapMode::Loop);
  EXPECT_EQ(asset->SourceTrackOf(asset->outputs()[1]), nullptr);
}

TEST(TimelineAssetCodecTest, BadSourcesAreRefusedWithTheReason) {
  for (const char* text : {"[]", R"({"tracks": []})", R"({"duration": 1, "tracks": [{"name": "a", "kind": "Odd"}]})",
                           R"({"duration": 1, "outputs": [{"stream": "s", "track": "missing"}]})",
                           R"({"duration": 1, "tracks": [{"name": "a", "kind": "Custom", "clips": [
                               {"name": "c", "kind": "K", "start": 0, "duration": 1, "fields": {"f": [1]}}]}]})"}) {
    EXPECT_THROW(ParseTimelineSource(text), std::runtime_error) << text;
  }
}

std::vector<std::uint8_t> Header(std::uint16_t tracks) {
  bundle::ByteWriter out;
  out.U64(0x4010000000000000);  // 4.0
  out.U8(0);
  out.U16(tracks);
  return out.Take();
}

TEST(TimelineAssetCodecTest, DamagedOrOversizedPayloadsAreRefused) {
  auto valid = TimelineAssetCodec::Encode(ParseTimelineSource(kSource));
  auto truncated = valid;
  truncated.resize(valid.size() - 3);
  auto trailing = valid;
  trailing.push_back(0);
  auto badWrap = valid;
  badWrap[8] = 9;
  auto hugeClipCount = Header(1);
  for (const int byte : {0, 0, 5, 0xff, 0xff, 0xff, 0x7f}) hugeClipCount.push_back(static_cast<std::uint8_t>(byte));
  auto longName = Header(1);
  for (const int byte : {0xff, 0xff}) longName.push_back(static_cast<std::uint8_t>(byte));
  for (const auto& payload : {truncated, trailing, badWrap, Header(257), hugeClipCount, longName}) {
    EXPECT_THROW(TimelineAssetCodec::Decode("t", payload), bundle::BundleDataError);
  }
}

TEST(TimelineAssetCodecTest, ClipsOutsideTheTimelineAndOutputsWithoutATrackAreDroppedAndLogged) {
  testing::LogCapture logs;
  const TimelineDefinition definition{
      2.0, WrapMode::Hold,
      {{"t", TrackKind::Custom,
        {{"late", 1.5, 1.0, "K", {}}, {"fine", 0.0, 1.0, "K", {}}, {"empty", 0.5, 0.0, "K", {}}}}},
      {{"ok", 0}, {"lost", 3}}};
  const auto asset = TimelineAssetCodec::Decode("cut", TimelineAssetCodec::Encode(definition));
  ASSERT_EQ(asset->tracks()[0].clips.size(), 1u);
  EXPECT_EQ(asset->tracks()[0].clips[0].name, "fine");
  ASSERT_EQ(asset->outputs().size(), 1u);
  EXPECT_TRUE(logs.contains("Timeline cut: clip late of track t lies outside the timeline; dropped"));
  EXPECT_TRUE(logs.contains("Timeline cut: clip empty of track t lies outside the timeline; dropped"));
  EXPECT_TRUE(logs.contains("Timeline cut: output lost names a track that does not exist; dropped"));
}

}  // namespace
}  // namespace ashen::timeline
