#include "platform/timeline/timeline_source.h"

#include <array>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

namespace ashen::timeline {
namespace {

using nlohmann::json;

constexpr std::array<std::pair<std::string_view, TrackKind>, 6> kTrackKinds{{
    {"Activation", TrackKind::Activation},
    {"Control", TrackKind::Control},
    {"Animation", TrackKind::Animation},
    {"AudioEvent", TrackKind::AudioEvent},
    {"VirtualCamera", TrackKind::VirtualCamera},
    {"Custom", TrackKind::Custom},
}};
constexpr std::array<std::pair<std::string_view, WrapMode>, 3> kWrapModes{{
    {"Hold", WrapMode::Hold}, {"Loop", WrapMode::Loop}, {"None", WrapMode::None}}};

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("timeline source: " + what); }

const json& member(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) fail(std::string("\"") + key + "\" is missing");
  return *found;
}

double number(const json& object, const char* key) {
  const auto& value = member(object, key);
  if (!value.is_number()) fail(std::string("\"") + key + "\" is not a number");
  return value.get<double>();
}

std::string text(const json& object, const char* key) {
  const auto& value = member(object, key);
  if (!value.is_string()) fail(std::string("\"") + key + "\" is not a text");
  return value.get<std::string>();
}

const json& array(const json& object, const char* key) {
  static const json kEmpty = json::array();
  const auto found = object.find(key);
  if (found == object.end()) return kEmpty;
  if (!found->is_array()) fail(std::string("\"") + key + "\" is not an array");
  return *found;
}

template <typename Value, std::size_t N>
Value named(const std::array<std::pair<std::string_view, Value>, N>& table, const std::string& name, const char* what) {
  for (const auto& [known, value] : table) {
    if (known == name) return value;
  }
  fail(std::string("unknown ") + what + " " + name);
}

ClipValue fieldValue(const std::string& key, const json& value) {
  if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return value.get<std::string>();
  if (value.is_array() && value.size() == 3 && value[0].is_number() && value[1].is_number() && value[2].is_number()) {
    return glm::vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
  }
  fail("field " + key + " is neither a number, a text nor a vector of three numbers");
}

TimelineClip clipOf(const json& source) {
  TimelineClip clip{text(source, "name"), number(source, "start"), number(source, "duration"), text(source, "kind"), {}};
  std::vector<ClipField> fields;
  if (const auto found = source.find("fields"); found != source.end()) {
    if (!found->is_object()) fail("the fields of clip " + clip.name + " are not an object");
    for (const auto& [key, value] : found->items()) fields.push_back({key, fieldValue(key, value)});
  }
  clip.fields = ClipFields(std::move(fields));
  return clip;
}

std::int32_t trackIndex(const TimelineDefinition& definition, const json& track) {
  if (track.is_null()) return TimelineOutput::kNoTrack;
  if (!track.is_string()) fail("an output's track is neither a name nor null");
  for (std::size_t i = 0; i < definition.tracks.size(); ++i) {
    if (definition.tracks[i].name == track.get<std::string>()) return static_cast<std::int32_t>(i);
  }
  fail("an output names the track " + track.get<std::string>() + ", which does not exist");
}

}  // namespace

TimelineDefinition ParseTimelineSource(std::string_view source) {
  const json document = json::parse(source, nullptr, false);
  if (document.is_discarded() || !document.is_object()) fail("not a JSON object");
  TimelineDefinition definition;
  definition.duration = number(document, "duration");
  if (document.contains("wrapMode")) definition.wrapMode = named(kWrapModes, text(document, "wrapMode"), "wrap mode");
  for (const auto& track : array(document, "tracks")) {
    TimelineTrack parsed{text(track, "name"), named(kTrackKinds, text(track, "kind"), "track kind"), {}};
    for (const auto& clip : array(track, "clips")) parsed.clips.push_back(clipOf(clip));
    definition.tracks.push_back(std::move(parsed));
  }
  for (const auto& output : array(document, "outputs")) {
    definition.outputs.push_back({text(output, "stream"), trackIndex(definition, member(output, "track"))});
  }
  return definition;
}

}  // namespace ashen::timeline
