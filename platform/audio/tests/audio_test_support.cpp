#include "platform/audio/tests/audio_test_support.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <numbers>

namespace ashen::audio::testing {

std::string ReadFixture(std::string_view name) {
  std::ifstream in(std::filesystem::path(ASHEN_AUDIO_FIXTURES) / name, std::ios::binary);
  if (!in) throw std::runtime_error("no fixture " + std::string(name));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ashen-audio-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::Write(const std::filesystem::path& relative, std::string_view text) const {
  Write(relative, Bytes(text.begin(), text.end()));
}

void ScratchFolder::Write(const std::filesystem::path& relative, const Bytes& bytes) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {

// The frame range of the times, clamped to the mix.
std::pair<std::size_t, std::size_t> FramesOf(const PcmMedia& mix, double fromMs, double toMs) {
  const auto at = [&](double ms) {
    return std::min(mix.frames(), static_cast<std::size_t>(std::max(0.0, ms) * mix.sampleRate / 1000.0));
  };
  return {at(fromMs), at(toMs)};
}

}  // namespace

Levels RmsOf(const PcmMedia& mix, double fromMs, double toMs) {
  const auto [from, to] = FramesOf(mix, fromMs, toMs);
  double left = 0.0, right = 0.0;
  for (std::size_t i = from; i < to; ++i) {
    const double l = mix.samples[2 * i], r = mix.samples[2 * i + 1];
    left += l * l;
    right += r * r;
  }
  const double count = std::max<double>(1.0, static_cast<double>(to - from));
  return {std::sqrt(left / count), std::sqrt(right / count)};
}

double FrequencyOf(const PcmMedia& mix, double fromMs, double toMs) {
  const auto [from, to] = FramesOf(mix, fromMs, toMs);
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if ((mix.samples[2 * (i - 1)] < 0.0f) != (mix.samples[2 * i] < 0.0f)) ++crossings;
  }
  return crossings / 2.0 / ((toMs - fromMs) / 1000.0);
}

}  // namespace ashen::audio::testing
