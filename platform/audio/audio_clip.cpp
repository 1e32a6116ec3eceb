/*
 * Keeps a clip's format and sample bytes together and derives its length from both, giving zero
 * where the frame size or the sample rate is zero instead of dividing by it.
 */
#include "platform/audio/audio_clip.h"

namespace ashen::audio {

AudioClip::AudioClip(std::string name, AudioFormat format, std::vector<std::uint8_t> sampleData)
    : BundleObject(std::move(name), kType), format_(format), sampleData_(std::move(sampleData)) {}

std::uint64_t AudioClip::frameCount() const {
  const int frameBytes = format_.bytesPerFrame();
  return frameBytes == 0 ? 0 : sampleData_.size() / static_cast<std::size_t>(frameBytes);
}

double AudioClip::lengthSeconds() const {
  return format_.sampleRate == 0 ? 0.0 : static_cast<double>(frameCount()) / format_.sampleRate;
}

}  // namespace ashen::audio
