#include "platform/engine/layer_mask.h"

#include <array>

namespace ashen::engine {
namespace {

// Layer 0 is where every new object starts. The others are the layers the game's content and
// scripts name; a layer added here keeps its number for good, since content stores numbers.
constexpr std::array<std::string_view, LayerMask::kLayerCount> kLayerNames = {
    "Default",
    "Building",
};

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  for (int layer = 0; layer < kLayerCount; ++layer) {
    if (kLayerNames[static_cast<std::size_t>(layer)] == name) return layer;
  }
  return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return kLayerNames[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (const std::string_view name : names) {
    if (const int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

}  // namespace ashen::engine
