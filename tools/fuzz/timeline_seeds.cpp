// Seeds of timeline_reader_fuzz: a small tutorial in its readable form and as bundle bytes.
#include <string>

#include "platform/bundle/codecs/timeline_asset_codec.h"
#include "platform/timeline/timeline_source.h"
#include "tools/fuzz/fuzz_seeds.h"

namespace ashen::fuzzseeds {
namespace {

// timeline_reader_fuzz's first byte: even reads the rest as bundle bytes, odd as the source form.
constexpr std::uint8_t kPayload = 0;
constexpr std::uint8_t kSource = 1;

constexpr const char* kTutorial = R"({"duration": 6, "wrapMode": "Hold",
  "tracks": [
    {"name": "Pauce", "kind": "Custom", "clips": [
      {"name": "one", "kind": "PauceClip", "start": 1, "duration": 0.5, "fields": {"Id": 1}},
      {"name": "two", "kind": "PauceClip", "start": 3, "duration": 0.5, "fields": {"Id": 2, "finishGuideStep": true}}]},
    {"name": "Cam", "kind": "Custom", "clips": [
      {"name": "shake", "kind": "ShakeClip", "start": 0, "duration": 1,
       "fields": {"target": "Cam", "strength": [1, 0.5, 0], "vibrato": 10}}]},
    {"name": "Fx", "kind": "Activation", "clips": [{"name": "on", "kind": "", "start": 2, "duration": 1}]}],
  "outputs": [{"stream": "Pauce", "track": "Pauce"}, {"stream": "Fx", "track": "Fx"}, {"stream": "Mix", "track": null}]})";

Bytes withMode(std::uint8_t mode, const Bytes& rest) {
  Bytes seed{mode};
  seed.insert(seed.end(), rest.begin(), rest.end());
  return seed;
}

}  // namespace

Seeds TimelineReaderSeeds(const SeedInputs& /*inputs*/) {
  const std::string source = kTutorial;
  return {{"tutorial_payload", withMode(kPayload, bundle::TimelineAssetCodec::Encode(timeline::ParseTimelineSource(source)))},
          {"tutorial_source", withMode(kSource, Bytes(source.begin(), source.end()))}};
}

}  // namespace ashen::fuzzseeds
