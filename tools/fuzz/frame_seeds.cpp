// Seeds of the frame splitter fuzz target, written from the game server's own frames: well-formed
// streams of every body kind, plain and compressed, and the malformed ones the client refuses.
#include "tools/fuzz/fuzz_seeds.h"
#include "tools/gameserver/server_frames.h"

namespace ashen::fuzzseeds {
namespace {

namespace gs = gameserver;

// The target's input: the number of cuts, two bytes per receive size less one, then the stream.
gs::Bytes withCuts(std::vector<std::uint16_t> receiveSizes, const gs::Bytes& stream) {
  gs::Bytes input{static_cast<std::uint8_t>(receiveSizes.size())};
  for (const std::uint16_t cut : receiveSizes) {
    input.push_back(static_cast<std::uint8_t>((cut - 1) >> 8));
    input.push_back(static_cast<std::uint8_t>(cut - 1));
  }
  input.insert(input.end(), stream.begin(), stream.end());
  return input;
}

}  // namespace

Seeds FrameSplitterSeeds(const SeedInputs&) {
  const std::vector<gs::Record> records = {{1, 2, {'a', 'b'}}, {3, 4, {}}, {5, 6, gs::Bytes(300, 'x')}};
  const gs::Bytes plain = gs::Frame(gs::Body(gs::kWithPacketId, 9, records));
  const gs::Bytes gzip = gs::Frame(gs::Body(gs::kPacketIdZero, 77, records), true);
  const gs::Bytes discard = gs::Frame(gs::Body(gs::kDiscardBody, 1, records));
  const gs::Bytes all[] = {plain, gzip, discard};
  const std::vector<gs::Record> large = {{1, 1, gs::Bytes(9000, 7)}};
  const std::vector<gs::Record> inflatesFar = {{1, 1, gs::Bytes(200000, 0)}};
  return {
      {"plain", withCuts({}, plain)},
      {"gzip_cut", withCuts({3, 7}, gzip)},
      {"three_frames_cut", withCuts({1, 1, 4, 200}, gs::Concat(all))},
      {"length_zero", withCuts({}, gs::BadLength(0, gs::Bytes(8, 0)))},
      {"record_past_body", withCuts({}, gs::Frame(gs::RecordPastBody(2)))},
      {"record_length_7", withCuts({}, gs::Frame(gs::BodyWithRecordLength(7, 10)))},
      {"corrupt_gzip", withCuts({}, gs::CorruptGzipFrame(gs::Body(gs::kWithPacketId, 2, records)))},
      {"large_frame", withCuts({4000, 4000}, gs::Frame(gs::Body(gs::kWithPacketId, 3, large)))},
      {"gzip_inflates_far", withCuts({}, gs::Frame(gs::Body(gs::kWithPacketId, 4, inflatesFar), true))},
  };
}

}  // namespace ashen::fuzzseeds
