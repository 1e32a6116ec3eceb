// A timeline as authored: tracks of clips over a duration, and the outputs a director binds scene
// objects to. Read from bundles by TimelineAssetCodec; the packer writes it from the readable
// source form of timeline_source.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/bundle/bundle_object.h"

namespace ashen::timeline {

class ClipAsset;

// The numbers are stored in bundle files: never reuse one.
enum class TrackKind : std::uint8_t {
  Activation = 0,     // the bound object is active while a clip runs
  Control = 1,        // each clip's source object is active while the clip runs
  Animation = 2,      // each clip moves the bound object's local position from one point to another
  AudioEvent = 3,     // each clip posts its event to the audio sink the director is given
  VirtualCamera = 4,  // the bound object (a virtual camera) is active while a clip runs
  Custom = 5,         // clips whose behaviour a registered clip kind supplies
};

// What a director does at the end of its timeline; stored in bundle files.
enum class WrapMode : std::uint8_t {
  Hold = 0,  // stays on the last frame and reports done
  Loop = 1,  // starts again from 0; never done
  None = 2,  // stops, which destroys the graph
};

// An editor-set value of a clip: a number (bools and ints too), a text (names, references) or a vector.
using ClipValue = std::variant<double, std::string, glm::vec3>;

struct ClipField {
  std::string key;
  ClipValue value;
  bool operator==(const ClipField&) const = default;
};

// The fields of one clip, looked up by key; a missing or mistyped field gives the fallback.
class ClipFields {
 public:
  ClipFields() = default;
  explicit ClipFields(std::vector<ClipField> fields) : fields_(std::move(fields)) {}

  double Number(std::string_view key, double fallback = 0) const;
  std::string Text(std::string_view key, std::string_view fallback = {}) const;
  glm::vec3 Vector(std::string_view key, glm::vec3 fallback = glm::vec3(0.0f)) const;
  const std::vector<ClipField>& all() const { return fields_; }
  bool operator==(const ClipFields&) const = default;

 private:
  const ClipValue* find(std::string_view key) const;
  std::vector<ClipField> fields_;
};

struct TimelineClip {
  std::string name;
  double start = 0;
  double duration = 0;
  // The clip kind (for custom tracks the registered kind name, such as "PauceClip").
  std::string assetType;
  ClipFields fields;

  double end() const { return start + duration; }
  bool operator==(const TimelineClip& other) const {
    return name == other.name && start == other.start && duration == other.duration &&
           assetType == other.assetType && fields == other.fields;
  }
};

struct TimelineTrack {
  std::string name;
  TrackKind kind = TrackKind::Custom;
  std::vector<TimelineClip> clips;
  bool operator==(const TimelineTrack&) const = default;
};

// An output binding: what a director binds under `streamName`, driving `sourceTrack` (an index
// into the tracks), or no track at all (kNoTrack) for an output that feeds something else.
struct TimelineOutput {
  static constexpr std::int32_t kNoTrack = -1;
  std::string streamName;
  std::int32_t sourceTrack = kNoTrack;
  bool operator==(const TimelineOutput&) const = default;
};

struct TimelineDefinition {
  double duration = 0;
  WrapMode wrapMode = WrapMode::Hold;
  std::vector<TimelineTrack> tracks;
  std::vector<TimelineOutput> outputs;
  bool operator==(const TimelineDefinition&) const = default;
};

// Drops what a director could not play, with a log line naming the timeline for each: outputs
// whose source track does not exist, and clips that start before 0, last no time or run past the
// duration.
TimelineDefinition Validated(std::string_view timelineName, TimelineDefinition definition);

class TimelineAsset final : public bundle::BundleObject {
 public:
  static constexpr bundle::ObjectType kType = bundle::ObjectType::TimelineAsset;

  TimelineAsset(std::string name, TimelineDefinition definition);

  double duration() const { return definition_.duration; }
  WrapMode wrapMode() const { return definition_.wrapMode; }
  const std::vector<TimelineTrack>& tracks() const { return definition_.tracks; }
  const std::vector<TimelineOutput>& outputs() const { return definition_.outputs; }
  const TimelineDefinition& definition() const { return definition_; }
  // The track an output drives, or null.
  const TimelineTrack* SourceTrackOf(const TimelineOutput& output) const;

  // The clip asset of a custom clip, made once by its registered kind (null for an unknown kind
  // or a built-in track's clip); kept here so that every graph of this timeline shares it.
  const std::shared_ptr<ClipAsset>& ClipAssetOf(std::size_t track, std::size_t clip) const;
  void SetClipAsset(std::size_t track, std::size_t clip, std::shared_ptr<ClipAsset> asset) const;

 private:
  void ReleaseData() override;

  TimelineDefinition definition_;
  // Per track, per clip.
  mutable std::vector<std::vector<std::shared_ptr<ClipAsset>>> clipAssets_;
};

const lua::ClassInfo& LuaClassOf(const TimelineAsset*);

}  // namespace ashen::timeline
