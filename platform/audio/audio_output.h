// Where the mix goes: the SDL2 audio device when one opens, else a null device that consumes
// the mix in real time, and, beside either or alone, a WAV capture of everything rendered.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace ashen::audio {

// Fills the span (interleaved stereo at the mix rate) with the next frames; called on the
// device's own thread.
using RenderCallback = std::function<void(std::span<float>)>;

class PlaybackDevice {
 public:
  virtual ~PlaybackDevice() = default;
  // "sdl" or "null", for the log.
  virtual std::string name() const = 0;
};

// The SDL2 device if one opens, else the null device. Rendering starts at once.
std::unique_ptr<PlaybackDevice> OpenPlaybackDevice(RenderCallback render);

// A stereo 32-bit float WAV file at the mix rate. The header's sizes are brought up to date
// after every write, so the file is whole whenever the writer stops.
class WavCapture {
 public:
  static std::unique_ptr<WavCapture> Open(const std::filesystem::path& file);
  ~WavCapture();
  WavCapture(const WavCapture&) = delete;
  WavCapture& operator=(const WavCapture&) = delete;

  void Write(std::span<const float> samples);
  const std::filesystem::path& file() const { return file_; }

 private:
  static constexpr std::size_t kHeaderBytes = 58;

  WavCapture(std::filesystem::path file, std::FILE* out);
  void WriteHeader();

  std::filesystem::path file_;
  std::FILE* out_;
  std::uint32_t dataBytes_ = 0;
};

}  // namespace ashen::audio
