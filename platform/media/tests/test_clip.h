// Video clips made by the tests themselves, never committed: each picture a flat grey whose level
// grows with its number under a white band across its top quarter, so a read-back shows both
// which picture arrived and which way up.
#pragma once

#include <filesystem>
#include <string>

namespace ashen::media::testing {

struct TestClipShape {
  int width = 64;
  int height = 96;
  int pictures = 8;
  int frameRate = 10;
};

// Writes MPEG-4 video of that shape in the container the file's extension names (.mp4, .mkv);
// false (with a test failure) when the encoder refuses.
bool WriteTestClip(const std::filesystem::path& path, const TestClipShape& shape);

// The grey level (0..255, as RGB shows it) of picture `index` below the band.
int TestClipGrey(const TestClipShape& shape, int index);

}  // namespace ashen::media::testing
