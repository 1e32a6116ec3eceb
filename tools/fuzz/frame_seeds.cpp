// Writes the seed corpus of the frame splitter fuzz target into the folder given: well-formed
// streams of every body kind, plain and compressed, and the malformed ones the client refuses.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/gameserver/server_frames.h"

namespace gs = ashen::gameserver;

namespace {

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

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const std::vector<gs::Record> records = {{1, 2, {'a', 'b'}}, {3, 4, {}}, {5, 6, gs::Bytes(300, 'x')}};
  const gs::Bytes plain = gs::Frame(gs::Body(gs::kWithPacketId, 9, records));
  const gs::Bytes gzip = gs::Frame(gs::Body(gs::kPacketIdZero, 77, records), true);
  const gs::Bytes discard = gs::Frame(gs::Body(gs::kDiscardBody, 1, records));
  const gs::Bytes all[] = {plain, gzip, discard};
  const std::vector<std::pair<std::string, gs::Bytes>> seeds = {
      {"plain", withCuts({}, plain)},
      {"gzip_cut", withCuts({3, 7}, gzip)},
      {"three_frames_cut", withCuts({1, 1, 4, 200}, gs::Concat(all))},
      {"length_zero", withCuts({}, gs::BadLength(0, gs::Bytes(8, 0)))},
      {"record_past_body", withCuts({}, gs::Frame(gs::RecordPastBody(2)))},
      {"record_length_7", withCuts({}, gs::Frame(gs::BodyWithRecordLength(7, 10)))},
      {"corrupt_gzip", withCuts({}, gs::CorruptGzipFrame(gs::Body(gs::kWithPacketId, 2, records)))},
      {"large_frame", withCuts({4000, 4000}, gs::Frame(gs::Body(gs::kWithPacketId, 3, std::vector<gs::Record>{{1, 1, gs::Bytes(9000, 7)}})))},
  };
  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}
