// Digest and inflate speed of the utilities against the bare library loops they wrap, measured in
// the same run: md5file on a 256 MiB file against an OpenSSL EVP loop over the same file, and
// UnzipBytes of a gzip stream of 64 MiB of content against a zlib inflate loop. Each pair prints
// the ratio baseline time / utility time (1.0 = as fast as the bare loop).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/support/median_reporter.h"
#include "platform/codec/gzip.h"
#include "resource/util.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMd5FileSize = std::size_t{256} << 20;
constexpr std::size_t kInflatedSize = std::size_t{64} << 20;
constexpr std::size_t kReadBlock = 65536;

// Text-like content: words from a small vocabulary with random numbers, which deflates about
// as well as the game's Lua and configuration files.
std::vector<std::uint8_t> contentOf(std::size_t size) {
  static const char* const kWords[] = {"local ", "function ", "end\n", "return ", "self.", "= ", "{", "}, ", "\"id\":",
                                       "nil ", "if ", "then\n", "for i = 1, #t do\n", "Ashen", "Crowns "};
  std::mt19937 random(42);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(size + 32);
  while (bytes.size() < size) {
    const std::string word = random() % 4 == 0 ? std::to_string(random() % 100000) + " " : kWords[random() % 15];
    bytes.insert(bytes.end(), word.begin(), word.end());
  }
  bytes.resize(size);
  return bytes;
}

const fs::path& md5File() {
  static const fs::path file = [] {
    const fs::path path = fs::temp_directory_path() / ("ashen-bench-md5-" + std::to_string(::getpid()) + ".bin");
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 random(7);
    std::vector<std::uint64_t> block(1 << 17);
    for (std::size_t written = 0; written < kMd5FileSize; written += block.size() * sizeof(std::uint64_t)) {
      for (auto& word : block) word = random();
      out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
    }
    return path;
  }();
  return file;
}

const std::vector<std::uint8_t>& gzipStream() {
  static const std::vector<std::uint8_t> stream = ashen::codec::GzipCompress(contentOf(kInflatedSize));
  return stream;
}

void BM_Md5File_Util(benchmark::State& state) {
  const fs::path& file = md5File();
  for (auto _ : state) benchmark::DoNotOptimize(ashen::Util::md5file(file));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kMd5FileSize));
}

void BM_Md5File_BareEvp(benchmark::State& state) {
  const fs::path& file = md5File();
  std::vector<unsigned char> block(kReadBlock);
  for (auto _ : state) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_md5(), nullptr);
    for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;) {
      EVP_DigestUpdate(context, block.data(), static_cast<std::size_t>(got));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context, digest, &size);
    EVP_MD_CTX_free(context);
    ::close(fd);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kMd5FileSize));
}

void BM_UnzipBytes_Util(benchmark::State& state) {
  const auto& stream = gzipStream();
  for (auto _ : state) benchmark::DoNotOptimize(ashen::Util::UnzipBytes(stream));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kInflatedSize));
}

// The bare loop knows the inflated size in advance, which the utility has to work out.
void BM_UnzipBytes_BareZlib(benchmark::State& state) {
  const auto& stream = gzipStream();
  for (auto _ : state) {
    std::vector<std::uint8_t> out(kInflatedSize);
    z_stream z{};
    inflateInit2(&z, 15 + 16);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    benchmark::DoNotOptimize(inflate(&z, Z_FINISH));
    inflateEnd(&z);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kInflatedSize));
}

BENCHMARK(BM_Md5File_BareEvp)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Md5File_Util)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_UnzipBytes_BareZlib)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_UnzipBytes_Util)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Prints the console report, then one ratio line per pair from the medians.
class RatioReporter : public ashen::bench::MedianReporter {
 public:
  void Finalize() override {
    MedianReporter::Finalize();
    PrintRatio("BM_Md5File_BareEvp", "BM_Md5File_Util", " (goal >= 0.95)");
    PrintRatio("BM_UnzipBytes_BareZlib", "BM_UnzipBytes_Util", " (goal >= 0.95)");
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::error_code ec;
  fs::remove(md5File(), ec);
  benchmark::Shutdown();
  return 0;
}
