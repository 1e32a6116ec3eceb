// The engine's layer table: 32 numbered layers, a few of them named, and the masks that ray
// casts and cameras take (bit n set = layer n included).
#pragma once

#include <initializer_list>
#include <string_view>

namespace ashen::engine {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  // Every layer: the mask of a query that filters nothing.
  static constexpr int kEverything = -1;

  // The layer's number; -1 for a name the table does not hold.
  static int NameToLayer(std::string_view name);
  // The layer's name; empty for an unnamed layer or a number outside 0..31.
  static std::string_view LayerToName(int layer);
  // The mask of the named layers. A name the table does not hold adds nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace ashen::engine
