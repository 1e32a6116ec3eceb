/*
 * Pulls the mix out of a render callback, on SDL's audio thread or on a thread paced by the clock,
 * and stores samples as WAV. OpenPlaybackDevice tries SDL first and gives the same callback to the
 * null device when that fails. Either device may run the callback until its destructor returns, so
 * whatever the callback captures must outlive the device. WavCapture is independent of both: its
 * caller hands it samples, and it rewrites the header after each block.
 */
#include "platform/audio/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "platform/audio/audio_types.h"

namespace ashen::audio {
namespace {

constexpr int kDeviceFrames = 512;

class SdlDevice final : public PlaybackDevice {
 public:
  // The callback comes by reference because it moves into the device before SDL is asked to open.
  // On failure it moves back, so OpenPlaybackDevice can still pass it to NullDevice.
  static std::unique_ptr<PlaybackDevice> Open(RenderCallback& render) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    auto device = std::unique_ptr<SdlDevice>(new SdlDevice(std::move(render)));
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = kMixChannels;
    want.samples = kDeviceFrames;
    want.callback = &SdlDevice::Fill;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // SDL converts when the hardware wants another format: the mixer always renders its own.
    device->id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->id_ == 0) {
      render = std::move(device->render_);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    // SDL opens devices paused, so Fill first runs after this call.
    SDL_PauseAudioDevice(device->id_, 0);
    return device;
  }

  ~SdlDevice() override {
    // A zero id means Open failed and has already released the subsystem; a second quit would
    // unbalance SDL's count.
    if (id_ == 0) return;
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  std::string name() const override { return "sdl"; }

 private:
  explicit SdlDevice(RenderCallback render) : render_(std::move(render)) {}

  static void Fill(void* self, Uint8* stream, int bytes) {
    const auto count = static_cast<std::size_t>(bytes) / sizeof(float);
    static_cast<SdlDevice*>(self)->render_(std::span<float>(reinterpret_cast<float*>(stream), count));
  }

  RenderCallback render_;
  SDL_AudioDeviceID id_ = 0;
};

// Renders 10 ms at a time on the wall clock's pace, so that sounds end and their callbacks
// arrive as they would with speakers.
class NullDevice final : public PlaybackDevice {
 public:
  explicit NullDevice(RenderCallback render) : render_(std::move(render)), thread_([this] { Run(); }) {}
  ~NullDevice() override {
    running_.store(false);
    thread_.join();
  }
  std::string name() const override { return "null"; }

 private:
  static constexpr int kFrames = kMixRate / 100;

  void Run() {
    std::array<float, kFrames * kMixChannels> buffer{};
    auto next = std::chrono::steady_clock::now();
    while (running_.load()) {
      render_(buffer);
      // The deadline advances from the previous deadline, not from the present time, so rendering
      // time adds no drift. After a stall the sleeps return at once until the schedule is caught
      // up.
      next += std::chrono::milliseconds(10);
      std::this_thread::sleep_until(next);
    }
  }

  RenderCallback render_;
  // Must stay declared before thread_: members are built in declaration order, and Run uses
  // render_ and this flag as soon as the thread starts.
  std::atomic<bool> running_{true};
  std::thread thread_;
};

void PutU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::unique_ptr<PlaybackDevice> OpenPlaybackDevice(RenderCallback render) {
  if (auto device = SdlDevice::Open(render)) return device;
  return std::make_unique<NullDevice>(std::move(render));
}

std::unique_ptr<WavCapture> WavCapture::Open(const std::filesystem::path& file) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return nullptr;
  auto capture = std::unique_ptr<WavCapture>(new WavCapture(file, out));
  capture->WriteHeader();
  return capture;
}

WavCapture::WavCapture(std::filesystem::path file, std::FILE* out) : file_(std::move(file)), out_(out) {}

WavCapture::~WavCapture() { std::fclose(out_); }

void WavCapture::Write(std::span<const float> samples) {
  // The header's sizes are 32-bit, so data stops growing before they would overflow. Rounding down
  // keeps whole 8-byte frames: an empty file has room for 4294967237 bytes, of which 4294967232
  // are usable.
  const std::size_t room = std::numeric_limits<std::uint32_t>::max() - kHeaderBytes - dataBytes_;
  const std::size_t bytes = std::min(samples.size_bytes(), room - room % (sizeof(float) * kMixChannels));
  // WriteHeader leaves the position just behind the header, so appending has to seek to the end
  // first.
  std::fseek(out_, 0, SEEK_END);
  std::fwrite(samples.data(), 1, bytes, out_);
  dataBytes_ += static_cast<std::uint32_t>(bytes);
  WriteHeader();
}

// RIFF; an 18-byte "fmt " chunk of IEEE float stereo at the mix rate; the "fact" chunk with
// the frame count that float WAV files carry; and the "data" chunk's size.
void WavCapture::WriteHeader() {
  constexpr std::uint32_t kFrameBytes = sizeof(float) * kMixChannels;
  std::array<std::uint8_t, kHeaderBytes> header{};
  const auto tag = [&](std::size_t at, const char (&fourCc)[5]) { std::copy(fourCc, fourCc + 4, &header[at]); };
  tag(0, "RIFF");
  PutU32(&header[4], kHeaderBytes - 8 + dataBytes_);
  tag(8, "WAVE");
  tag(12, "fmt ");
  PutU32(&header[16], 18);
  header[20] = 3;  // IEEE float
  header[22] = kMixChannels;
  PutU32(&header[24], kMixRate);
  PutU32(&header[28], kMixRate * kFrameBytes);
  header[32] = kFrameBytes;
  header[34] = 32;
  tag(38, "fact");
  PutU32(&header[42], 4);
  // After 480 frames dataBytes_ is 3840, so this field holds 480, the data size 3840 and the RIFF
  // size 58 - 8 + 3840 = 3890.
  PutU32(&header[46], dataBytes_ / kFrameBytes);
  tag(50, "data");
  PutU32(&header[54], dataBytes_);
  std::fseek(out_, 0, SEEK_SET);
  std::fwrite(header.data(), 1, header.size(), out_);
  std::fflush(out_);
}

}  // namespace ashen::audio
