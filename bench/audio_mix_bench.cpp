// The mixer at work: 64 voices of stereo media, each panned by its emitter's place and always
// inside a fade, rendered a second of audio at a time on the calling thread (the audio thread
// of the stepped output). Beside it, a bare loop summing the same samples into the same buffer
// size: the ratio is the cost of interpolation, gains, fades and panning. The mix also counts
// the heap allocations made while rendering, which should be none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "bench/support/median_reporter.h"
#include "platform/audio/audio_engine.h"
#include "platform/bundle/codecs/audio_clip_codec.h"

namespace {

namespace fs = std::filesystem;
using namespace ashen::audio;

constexpr int kVoices = 64;
constexpr std::size_t kSecond = kMixRate;
constexpr std::size_t kBlock = 1024;  // the stepped output's render block

fs::path Scratch() { return fs::temp_directory_path() / "ashen-audio-mix-bench"; }

// One second of a stereo tone as 16-bit samples.
std::vector<std::int16_t> ToneSamples() {
  std::vector<std::int16_t> samples(kSecond * 2);
  for (std::size_t i = 0; i < kSecond; ++i) {
    const double t = static_cast<double>(i) / kMixRate;
    samples[2 * i] = static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * 220 * t));
    samples[2 * i + 1] = static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * 330 * t));
  }
  return samples;
}

void WriteBank() {
  fs::create_directories(Scratch());
  const auto samples = ToneSamples();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
  const auto wav = ashen::bundle::AudioClipCodec::EncodeWav({SampleFormat::Pcm, 2, kMixRate, 16},
                                                            {bytes, samples.size() * sizeof(std::int16_t)});
  std::ofstream(Scratch() / "tone.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  std::ofstream(Scratch() / "Mix.json") << R"({"name": "Mix",
    "attenuations": [{"name": "Near", "curve": [[0, 0], [100, -30]]}],
    "media": [{"name": "tone", "file": "tone.wav"}],
    "sounds": [{"name": "Loop", "media": "tone", "plays": 0, "positioned": true, "attenuation": "Near"}],
    "events": [{"name": "Play_Loop", "actions": [{"type": "play", "target": "Loop"}]}]})";
}

void BM_Mix64PannedFadingVoices(benchmark::State& state) {
  WriteBank();
  AudioEngine engine;
  AudioSettings settings;
  settings.output = AudioSettings::Output::Stepped;
  engine.Init(settings);
  engine.AddBasePath(Scratch());
  engine.LoadBank("Mix");
  engine.RegisterGameObject(1, "Listener");
  engine.AddListener(1, 1, true);
  for (GameObjectId object = 2; object < 2 + kVoices; ++object) {
    engine.RegisterGameObject(object, "Emitter");
    engine.PostEvent("Play_Loop", object);
  }
  const AudioId event = AudioIdOf("Play_Loop");
  std::size_t allocations = 0;
  bool fadingOut = true;
  int round = 0;
  for (auto _ : state) {
    // Every frame of the second is inside a fade (out, then back in) and every voice moves.
    state.PauseTiming();
    engine.ExecuteActionOnEvent(event, fadingOut ? EventAction::Pause : EventAction::Resume, kNoObject, 1000,
                                FadeCurve::Sine);
    fadingOut = !fadingOut;
    ++round;
    for (GameObjectId object = 2; object < 2 + kVoices; ++object) {
      const float angle = static_cast<float>(object * 7 + static_cast<GameObjectId>(round)) * 0.1f;
      engine.SetPosition(object, {10 * std::sin(angle), 0, 10 * std::cos(angle)}, {0, 0, 1}, {0, 1, 0});
    }
    state.ResumeTiming();
    const std::size_t before = ashen::bench::AllocationCount();
    engine.Step(kSecond);
    allocations += ashen::bench::AllocationCount() - before;
    state.PauseTiming();
    engine.RenderAudio();
    state.ResumeTiming();
  }
  state.counters["voices"] = static_cast<double>(engine.voiceCount());
  state.counters["allocs_per_audio_second"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Mix64PannedFadingVoices)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same samples of 64 voices summed into a stereo buffer of the same block size, with nothing else.
void BM_BareSum64Voices(benchmark::State& state) {
  std::vector<float> media(kSecond * 2);
  const auto samples = ToneSamples();
  for (std::size_t i = 0; i < media.size(); ++i) media[i] = samples[i] / 32768.0f;
  std::vector<float> out(kBlock * 2);
  for (auto _ : state) {
    for (std::size_t done = 0; done < kSecond; done += kBlock) {
      const std::size_t frames = std::min(kBlock, kSecond - done);
      std::fill(out.begin(), out.end(), 0.0f);
      for (int voice = 0; voice < kVoices; ++voice) {
        const float* source = media.data() + 2 * done;
        for (std::size_t i = 0; i < 2 * frames; ++i) out[i] += source[i];
      }
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
    }
  }
}
BENCHMARK(BM_BareSum64Voices)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

class MixReporter : public ashen::bench::MedianReporter {
 public:
  void Finalize() override {
    MedianReporter::Finalize();
    PrintRatio("BM_BareSum64Voices", "BM_Mix64PannedFadingVoices");
    const auto mix = medians_.find("BM_Mix64PannedFadingVoices");
    if (mix != medians_.end()) {
      std::printf("BM_Mix64PannedFadingVoices: %.2f ms of CPU per second of audio, real-time factor %.1f\n",
                  mix->second, 1000.0 / mix->second);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MixReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::error_code ec;
  fs::remove_all(Scratch(), ec);
  benchmark::Shutdown();
  return 0;
}
