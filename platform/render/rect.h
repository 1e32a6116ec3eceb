// An axis-aligned rectangle in pixels (sprites) or world units (skeleton bounds); y grows upwards.
#pragma once

namespace ashen::render {

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  bool operator==(const Rect&) const = default;
};

}  // namespace ashen::render
