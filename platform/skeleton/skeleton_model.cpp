/*
 * Builds a SkeletonModel from JSON, or refuses the data as a whole. Helpers fetch one checked
 * value at a time; the bone, attachment, slot and animation readers built on them throw ReadError
 * at the first fault, and ReadSkeletonModel turns that into one log line and a null result. Read
 * fixes the order: bones and attachments come before the slots that refer to them, and animations
 * come last because their timelines look up bones and slots. Names serve these lookups; in the
 * result the links are indices.
 */
#include "platform/skeleton/skeleton_model.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/log/engine_log.h"

namespace ashen::skeleton {
namespace {

using nlohmann::json;

// A fault of the data, reported once for the whole skeleton.
struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A missing key and an explicit null both come back as a null value, so callers need one test for
// absent. The reference points into the document or to a static, and is good as long as the
// document lives.
const json& Member(const json& object, const char* key) {
  static const json kNull;
  if (!object.is_object()) throw ReadError("an entry that is not an object");
  const auto found = object.find(key);
  return found == object.end() ? kNull : *found;
}

float Number(const json& object, const char* key, float fallback) {
  const json& value = Member(object, key);
  if (value.is_null()) return fallback;
  if (!value.is_number()) throw ReadError(std::string("\"") + key + "\" is not a number");
  const double number = value.get<double>();
  // The range is checked on the double, before narrowing, so the float that comes back is finite.
  if (!std::isfinite(number) || std::fabs(number) > 1e9) throw ReadError(std::string("\"") + key + "\" is out of range");
  return static_cast<float>(number);
}

// Empty text is refused when the key is present, so an empty result means an optional name that
// was left out.
std::string Name(const json& object, const char* key, bool required) {
  const json& value = Member(object, key);
  if (value.is_null() && !required) return {};
  if (!value.is_string()) throw ReadError(std::string("an entry without a \"") + key + "\"");
  std::string name = value.get<std::string>();
  if (name.empty() || name.size() > kMaxNameLength) throw ReadError(std::string("a \"") + key + "\" of bad length");
  return name;
}

// Null stands for an empty list or object, so an absent section simply loops zero times. The size
// is checked before a caller copies entries, which bounds how much one section can make it
// allocate.
const json& Bounded(const json& value, bool array, std::size_t limit, const char* what) {
  static const json kEmptyArray = json::array();
  static const json kEmptyObject = json::object();
  if (value.is_null()) return array ? kEmptyArray : kEmptyObject;
  if (array ? !value.is_array() : !value.is_object()) throw ReadError(std::string("\"") + what + "\" of the wrong kind");
  if (value.size() > limit) throw ReadError(std::string("more ") + what + " than " + std::to_string(limit));
  return value;
}

// Absent means opaque white. Channels are clamped to 0..1 rather than refused, so 1.5 becomes 1.
glm::vec4 Color(const json& value) {
  if (value.is_null()) return glm::vec4(1.0f);
  if (!value.is_array() || value.size() != 4) throw ReadError("a colour that is not four numbers");
  glm::vec4 color;
  for (std::size_t channel = 0; channel < 4; ++channel) {
    if (!value[channel].is_number()) throw ReadError("a colour that is not four numbers");
    color[static_cast<int>(channel)] = std::clamp(value[channel].get<float>(), 0.0f, 1.0f);
  }
  return color;
}

// Each bone's depth below its root, walking parent links: a walk longer than the bone count
// has gone round a cycle.
std::vector<int> Depths(const std::vector<BoneSetup>& bones) {
  std::vector<int> depths(bones.size());
  for (std::size_t i = 0; i < bones.size(); ++i) {
    int depth = 0;
    for (int at = bones[i].parent; at >= 0; at = bones[static_cast<std::size_t>(at)].parent) {
      // A chain without a cycle has at most size - 1 links. With two bones that name each other
      // the count runs 1, 2, 3, and the third step exceeds 2.
      if (++depth > static_cast<int>(bones.size())) throw ReadError("the bone \"" + bones[i].name + "\" is its own ancestor");
    }
    depths[i] = depth;
  }
  return depths;
}

std::vector<BoneSetup> ReadBones(const json& data) {
  const json& entries = Bounded(Member(data, "bones"), true, kMaxBones, "bones");
  if (entries.empty()) throw ReadError("no bones");
  std::vector<BoneSetup> bones;
  std::vector<std::string> parents;
  std::map<std::string, int, std::less<>> byName;
  for (const json& entry : entries) {
    BoneSetup bone;
    bone.name = Name(entry, "name", true);
    bone.position = {Number(entry, "x", 0), Number(entry, "y", 0)};
    bone.rotation = Number(entry, "rotation", 0);
    bone.scale = {Number(entry, "scaleX", 1), Number(entry, "scaleY", 1)};
    bone.length = Number(entry, "length", 0);
    // emplace reports false when the name is already there, which is how a repeat shows. The
    // number stored is the bone's place in file order.
    if (!byName.emplace(bone.name, static_cast<int>(bones.size())).second) {
      throw ReadError("the bone name \"" + bone.name + "\" is repeated");
    }
    parents.push_back(Name(entry, "parent", false));
    bones.push_back(std::move(bone));
  }
  // Parents are resolved after the whole list is read, since a bone may stand before its parent. A
  // bone without one keeps parent -1 and is a root; several roots are accepted.
  for (std::size_t i = 0; i < bones.size(); ++i) {
    if (parents[i].empty()) continue;
    const auto parent = byName.find(parents[i]);
    if (parent == byName.end()) {
      throw ReadError("the bone \"" + bones[i].name + "\" names the missing parent \"" + parents[i] + "\"");
    }
    bones[i].parent = parent->second;
  }
  // Parents first, so one pass in order computes every world transform.
  const std::vector<int> depths = Depths(bones);
  std::vector<int> order(bones.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // A parent's depth is one less than its child's, so sorting by depth puts it first; the stable
  // sort keeps file order among bones of equal depth.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return depths[static_cast<std::size_t>(a)] < depths[static_cast<std::size_t>(b)];
  });
  std::vector<int> newIndex(bones.size());
  // order maps new places to old ones and newIndex is its inverse, needed because parent links
  // still hold old places. For arm (child of torso), root, torso (child of root) the depths are 2,
  // 0, 1, order is 1, 2, 0 and newIndex is 2, 0, 1; arm's parent 2 becomes 1 and torso's parent 1
  // becomes 0.
  for (std::size_t i = 0; i < order.size(); ++i) newIndex[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
  std::vector<BoneSetup> ordered;
  ordered.reserve(bones.size());
  for (const int old : order) {
    BoneSetup bone = std::move(bones[static_cast<std::size_t>(old)]);
    if (bone.parent >= 0) bone.parent = newIndex[static_cast<std::size_t>(bone.parent)];
    ordered.push_back(std::move(bone));
  }
  return ordered;
}

std::vector<Attachment> ReadAttachments(const json& data) {
  std::vector<Attachment> attachments;
  // A json object is walked in key order, so attachments are numbered by name and not by their
  // place in the file; slots find the number through the name.
  for (const auto& [name, entry] : Bounded(Member(data, "attachments"), false, kMaxSlots, "attachments").items()) {
    if (name.empty() || name.size() > kMaxNameLength) throw ReadError("an attachment name of bad length");
    Attachment attachment;
    attachment.name = name;
    attachment.region = Name(entry, "region", true);
    attachment.position = {Number(entry, "x", 0), Number(entry, "y", 0)};
    attachment.rotation = Number(entry, "rotation", 0);
    attachment.size = {Number(entry, "width", 0), Number(entry, "height", 0)};
    attachments.push_back(std::move(attachment));
  }
  return attachments;
}

std::vector<SlotSetup> ReadSlots(const json& data, const SkeletonModel& model) {
  std::vector<SlotSetup> slots;
  for (const json& entry : Bounded(Member(data, "slots"), true, kMaxSlots, "slots")) {
    SlotSetup slot;
    slot.name = Name(entry, "name", true);
    if (model.FindSlot(slot.name) >= 0 ||
        std::any_of(slots.begin(), slots.end(), [&](const SlotSetup& s) { return s.name == slot.name; })) {
      throw ReadError("the slot name \"" + slot.name + "\" is repeated");
    }
    const std::string bone = Name(entry, "bone", true);
    slot.bone = model.FindBone(bone);
    if (slot.bone < 0) throw ReadError("the slot \"" + slot.name + "\" names the missing bone \"" + bone + "\"");
    const std::string attachment = Name(entry, "attachment", false);
    // A slot may name no attachment; it then keeps -1, and a timeline can still refer to it.
    if (!attachment.empty()) {
      const auto found = std::find_if(model.attachments.begin(), model.attachments.end(),
                                      [&](const Attachment& a) { return a.name == attachment; });
      if (found == model.attachments.end()) {
        throw ReadError("the slot \"" + slot.name + "\" names the missing attachment \"" + attachment + "\"");
      }
      slot.attachment = static_cast<int>(found - model.attachments.begin());
    }
    slot.color = Color(Member(entry, "color"));
    slots.push_back(std::move(slot));
  }
  return slots;
}

// The tracks of one animation share duration, which can only grow here, so it ends as the latest
// key time: tracks ending at 0.5 and 2 give 2.
template <typename Value, typename ReadValue>
std::vector<Key<Value>> ReadKeys(const json& entries, float& duration, ReadValue readValue) {
  std::vector<Key<Value>> keys;
  for (const json& entry : Bounded(entries, true, kMaxKeys, "keys")) {
    Key<Value> key{Number(entry, "time", 0), readValue(entry)};
    // Equal times are allowed and make a jump between two values. The binary search in Sample
    // relies on the times being sorted.
    if (key.time < 0 || (!keys.empty() && key.time < keys.back().time)) throw ReadError("keys out of time order");
    duration = std::max(duration, key.time);
    keys.push_back(key);
  }
  return keys;
}

glm::vec2 Pair(const json& entry, float fallback) { return {Number(entry, "x", fallback), Number(entry, "y", fallback)}; }

Animation ReadAnimation(const std::string& name, const json& entry, const SkeletonModel& model) {
  Animation animation;
  animation.name = name;
  for (const auto& [boneName, timelines] : Bounded(Member(entry, "bones"), false, kMaxBones, "bone timelines").items()) {
    BoneTimeline timeline;
    timeline.bone = model.FindBone(boneName);
    if (timeline.bone < 0) throw ReadError("the animation \"" + name + "\" names the missing bone \"" + boneName + "\"");
    float& duration = animation.duration;
    // The fallbacks in these three tracks are neutral values: 0 adds nothing to an angle or offset
    // and 1 leaves a scale unchanged, so a key may leave a component out.
    timeline.rotate = ReadKeys<float>(Member(timelines, "rotate"), duration,
                                      [](const json& key) { return Number(key, "angle", 0); });
    timeline.translate = ReadKeys<glm::vec2>(Member(timelines, "translate"), duration,
                                             [](const json& key) { return Pair(key, 0); });
    timeline.scale = ReadKeys<glm::vec2>(Member(timelines, "scale"), duration,
                                         [](const json& key) { return Pair(key, 1); });
    animation.bones.push_back(std::move(timeline));
  }
  for (const auto& [slotName, timelines] : Bounded(Member(entry, "slots"), false, kMaxSlots, "slot timelines").items()) {
    SlotTimeline timeline;
    timeline.slot = model.FindSlot(slotName);
    if (timeline.slot < 0) throw ReadError("the animation \"" + name + "\" names the missing slot \"" + slotName + "\"");
    timeline.color = ReadKeys<glm::vec4>(Member(timelines, "color"), animation.duration,
                                         [](const json& key) { return Color(Member(key, "color")); });
    animation.slots.push_back(std::move(timeline));
  }
  return animation;
}

SkeletonModel Read(const json& data, const render::Rect& bounds) {
  SkeletonModel model;
  model.bounds = bounds;
  model.bones = ReadBones(data);
  model.attachments = ReadAttachments(data);
  model.slots = ReadSlots(data, model);
  for (const auto& [name, entry] : Bounded(Member(data, "animations"), false, kMaxAnimations, "animations").items()) {
    if (name.empty() || name.size() > kMaxNameLength) throw ReadError("an animation name of bad length");
    model.animations.push_back(ReadAnimation(name, entry, model));
  }
  return model;
}

void LogRefused(std::string_view skeletonName, std::string_view why) {
  log::EngineLog::Write(log::LogKind::Error,
                        "Skeleton " + std::string(skeletonName) + " cannot be read: " + std::string(why));
}

}  // namespace

int SkeletonModel::FindBone(std::string_view name) const {
  const auto found = std::find_if(bones.begin(), bones.end(), [&](const BoneSetup& bone) { return bone.name == name; });
  return found == bones.end() ? -1 : static_cast<int>(found - bones.begin());
}

int SkeletonModel::FindSlot(std::string_view name) const {
  const auto found = std::find_if(slots.begin(), slots.end(), [&](const SlotSetup& slot) { return slot.name == name; });
  return found == slots.end() ? -1 : static_cast<int>(found - slots.begin());
}

// The pointer leads into the animations vector, so it is good while this model lives and the
// vector is not changed.
const Animation* SkeletonModel::FindAnimation(std::string_view name) const {
  const auto found = std::find_if(animations.begin(), animations.end(),
                                  [&](const Animation& animation) { return animation.name == name; });
  return found == animations.end() ? nullptr : &*found;
}

std::shared_ptr<const SkeletonModel> ReadSkeletonModel(const json& data, const render::Rect& bounds,
                                                      std::string_view skeletonName) {
  // The model is built in full before it is handed out, so a throw on the way leaves nothing half
  // read. Errors that json raises itself are logged like ReadError; other exceptions, such as a
  // failed allocation, pass through.
  try {
    return std::make_shared<const SkeletonModel>(Read(data, bounds));
  } catch (const ReadError& error) {
    LogRefused(skeletonName, error.what());
  } catch (const json::exception& error) {
    LogRefused(skeletonName, error.what());
  }
  return nullptr;
}

std::shared_ptr<const SkeletonModel> ReadSkeletonModelText(std::string_view text, std::string_view skeletonName) {
  // With exceptions turned off, parse reports bad text by a discarded value, which has to be
  // tested before use.
  const json data = json::parse(text, nullptr, false);
  if (data.is_discarded()) {
    LogRefused(skeletonName, "the data is not JSON");
    return nullptr;
  }
  return ReadSkeletonModel(data, {}, skeletonName);
}

}  // namespace ashen::skeleton
