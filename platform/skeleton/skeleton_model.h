// A 2D skeleton as the animation runtime reads it from a skeleton data asset: bones with parents,
// slots that show one image attachment each (a region of an atlas), and animations of keys that
// rotate, move and scale bones and tint slots.
//
// The asset's runtime data is JSON:
//   bones        [{name, parent?, x, y, rotation (degrees), scaleX, scaleY, length}], any order
//   slots        [{name, bone, attachment?, color [r, g, b, a]}], in drawing order
//   attachments  {name: {region, x, y, rotation, width, height}}, in the bone's space
//   animations   {name: {bones: {bone: {rotate [{time, angle}], translate [{time, x, y}],
//                                        scale [{time, x, y}]}},
//                        slots: {slot: {color [{time, color}]}}}}
// Keys are relative to the setup pose (angles and offsets add, scales multiply; colours replace)
// and are met in time order; between two keys values are interpolated linearly.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/render/rect.h"

namespace ashen::skeleton {

// The largest counts a skeleton may have: far above any figure of the game, low enough that a
// damaged asset cannot make the runtime allocate without limit.
inline constexpr std::size_t kMaxBones = 512;
inline constexpr std::size_t kMaxSlots = 512;
inline constexpr std::size_t kMaxAnimations = 256;
inline constexpr std::size_t kMaxKeys = 4096;
inline constexpr std::size_t kMaxNameLength = 256;

struct BoneSetup {
  std::string name;
  int parent = -1;  // always a bone before this one
  glm::vec2 position{0.0f};
  float rotation = 0;
  glm::vec2 scale{1.0f};
  float length = 0;
};

struct Attachment {
  std::string name;
  std::string region;
  glm::vec2 position{0.0f};
  float rotation = 0;
  glm::vec2 size{0.0f};
};

struct SlotSetup {
  std::string name;
  int bone = 0;
  int attachment = -1;  // none
  glm::vec4 color{1.0f};
};

template <typename Value>
struct Key {
  float time = 0;
  Value value{};
};

struct BoneTimeline {
  int bone = 0;
  std::vector<Key<float>> rotate;
  std::vector<Key<glm::vec2>> translate;
  std::vector<Key<glm::vec2>> scale;
};

struct SlotTimeline {
  int slot = 0;
  std::vector<Key<glm::vec4>> color;
};

struct Animation {
  std::string name;
  float duration = 0;  // the time of its last key
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;
};

struct SkeletonModel {
  std::vector<BoneSetup> bones;  // parents before children
  std::vector<SlotSetup> slots;
  std::vector<Attachment> attachments;
  std::vector<Animation> animations;
  render::Rect bounds;

  int FindBone(std::string_view name) const;
  int FindSlot(std::string_view name) const;
  const Animation* FindAnimation(std::string_view name) const;
};

// The model of that runtime data; null, with one log line naming the skeleton and the fault, when
// the data is malformed: a missing or repeated name, a bone whose parent is missing or that is
// its own ancestor, a count or name beyond the limits above, keys out of time order.
std::shared_ptr<const SkeletonModel> ReadSkeletonModel(const nlohmann::json& data, const render::Rect& bounds,
                                                      std::string_view skeletonName);
// The same from JSON text (the reader's fuzz target starts here).
std::shared_ptr<const SkeletonModel> ReadSkeletonModelText(std::string_view text, std::string_view skeletonName);

}  // namespace ashen::skeleton
