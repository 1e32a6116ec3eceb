// make_fuzz_seeds <fuzz target> <folder>: writes the seed corpus of one fuzz target into the
// folder, replacing what was there. Every fuzz target of the build has a writer here; the build
// stops at a target without one.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "tools/fuzz/fuzz_seeds.h"

namespace ashen::fuzzseeds {

Bytes ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

namespace {

struct Writer {
  std::string_view target;
  Seeds (*seeds)(const SeedInputs&);
};

constexpr Writer kWriters[] = {
    {"frame_splitter_fuzz", FrameSplitterSeeds},
    {"bundle_reader_fuzz", BundleReaderSeeds},
    {"strip_fuzz", StripSeeds},
    {"zip_reader_fuzz", ZipReaderSeeds},
    {"gzip_fuzz", GzipSeeds},
    {"version_list_fuzz", VersionListSeeds},
    {"check_answer_fuzz", CheckAnswerSeeds},
    {"package_description_fuzz", PackageDescriptionSeeds},
    {"pb_load_fuzz", PbLoadSeeds},
    {"pb_decode_fuzz", PbDecodeSeeds},
    {"audio_media_fuzz", AudioMediaSeeds},
    {"sound_bank_fuzz", SoundBankSeeds},
    {"timeline_reader_fuzz", TimelineReaderSeeds},
    {"skeleton_reader_fuzz", SkeletonReaderSeeds},
};

// The build's fixture paths, set by tools/fuzz/CMakeLists.txt.
SeedInputs buildInputs() {
  return {ASHEN_FUZZ_FIXTURE_SOURCE,
          ASHEN_FUZZ_PACKED_BUNDLES,
          {ASHEN_FUZZ_PB_DESCRIPTOR_SET, ASHEN_FUZZ_GAME_DESCRIPTOR_SET},
          ASHEN_FUZZ_BUILTIN_PACKAGE,
          ASHEN_FUZZ_AUDIO_BANK,
          ASHEN_FUZZ_SCRATCH};
}

void writeSeeds(const Seeds& seeds, const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + (folder / name).string());
  }
}

}  // namespace
}  // namespace ashen::fuzzseeds

int main(int argc, char** argv) {
  using namespace ashen::fuzzseeds;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <fuzz target> <seed folder>\n", argv[0]);
    return 2;
  }
  const std::string_view target = argv[1];
  const std::filesystem::path folder = argv[2];
  for (const Writer& writer : kWriters) {
    if (writer.target != target) continue;
    try {
      const SeedInputs inputs = buildInputs();
      std::filesystem::create_directories(inputs.scratch);
      writeSeeds(writer.seeds(inputs), folder);
      return 0;
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "%s: %s\n", argv[1], failure.what());
      return 1;
    }
  }
  std::fprintf(stderr, "no seed writer for the fuzz target %s: add one to tools/fuzz\n", argv[1]);
  return 1;
}
