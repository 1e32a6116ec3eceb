// One decoded picture on its way from the decoding thread to the player, or a mark: the clip has
// reached its end, or the decoding thread has ended by itself and nothing more will come. Buffers are reused: the player gives each back once its pixels are uploaded.
#pragma once

#include <cstdint>
#include <vector>

namespace ashen::media {

struct VideoFrame {
  enum class Kind : std::uint8_t { Picture, EndOfClip, Exhausted };

  Kind kind = Kind::Picture;
  // RGBA bytes, rows top to bottom, at the size the decoder scales to.
  std::vector<std::uint8_t> rgba;
  int width = 0;
  int height = 0;
  // Seconds from the start of the clip: when a picture is due; for the end mark, the clip's length;
  // 0 for the last mark.
  double time = 0;
  // The picture's number in the clip, from 0.
  std::int64_t index = 0;
};

}  // namespace ashen::media
