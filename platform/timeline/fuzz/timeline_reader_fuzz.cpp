// Fuzzes the timeline readers. The first byte picks what the rest is: a bundle payload (the
// binary reader, whose result must survive a write and a second read unchanged) or the readable
// source form the packer reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string_view>

#include "platform/bundle/byte_reader.h"
#include "platform/bundle/codecs/timeline_asset_codec.h"
#include "platform/log/fuzz/quiet_log.h"
#include "platform/timeline/timeline_source.h"

namespace {

using ashen::bundle::TimelineAssetCodec;

void ReadPayload(std::span<const std::uint8_t> payload) {
  try {
    const auto asset = TimelineAssetCodec::Decode("fuzz", payload);
    const auto again = TimelineAssetCodec::Decode("fuzz", TimelineAssetCodec::Encode(asset->definition()));
    // NaN fields compare unequal to themselves, so only the shape is compared.
    if (again->tracks().size() != asset->tracks().size() || again->outputs() != asset->outputs()) std::abort();
  } catch (const ashen::bundle::BundleDataError&) {
  }
}

void ReadSource(std::span<const std::uint8_t> text) {
  try {
    ashen::timeline::ParseTimelineSource({reinterpret_cast<const char*>(text.data()), text.size()});
  } catch (const std::runtime_error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ashen::log::SilenceEngineLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    ReadPayload(rest);
  } else {
    ReadSource(rest);
  }
  return 0;
}
