#include "platform/timeline/timeline_asset.h"

#include <cmath>

#include "platform/log/engine_log.h"
#include "platform/timeline/clip_behaviour.h"

namespace ashen::timeline {
namespace {

void warn(std::string_view timeline, const std::string& what) {
  log::EngineLog::Write(log::LogKind::Warning, "Timeline " + std::string(timeline) + ": " + what);
}

bool fitsIn(const TimelineClip& clip, double duration) {
  return std::isfinite(clip.start) && std::isfinite(clip.duration) && clip.start >= 0 && clip.duration > 0 &&
         clip.end() <= duration;
}

}  // namespace

const ClipValue* ClipFields::find(std::string_view key) const {
  for (const auto& field : fields_) {
    if (field.key == key) return &field.value;
  }
  return nullptr;
}

double ClipFields::Number(std::string_view key, double fallback) const {
  const auto* value = find(key);
  return value != nullptr && std::holds_alternative<double>(*value) ? std::get<double>(*value) : fallback;
}

std::string ClipFields::Text(std::string_view key, std::string_view fallback) const {
  const auto* value = find(key);
  return value != nullptr && std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value)
                                                                          : std::string(fallback);
}

glm::vec3 ClipFields::Vector(std::string_view key, glm::vec3 fallback) const {
  const auto* value = find(key);
  return value != nullptr && std::holds_alternative<glm::vec3>(*value) ? std::get<glm::vec3>(*value) : fallback;
}

TimelineDefinition Validated(std::string_view timelineName, TimelineDefinition definition) {
  if (!std::isfinite(definition.duration) || definition.duration < 0) {
    warn(timelineName, "bad duration, taken as 0");
    definition.duration = 0;
  }
  for (auto& track : definition.tracks) {
    std::erase_if(track.clips, [&](const TimelineClip& clip) {
      if (fitsIn(clip, definition.duration)) return false;
      warn(timelineName, "clip " + clip.name + " of track " + track.name + " lies outside the timeline; dropped");
      return true;
    });
  }
  const auto trackCount = static_cast<std::int32_t>(definition.tracks.size());
  std::erase_if(definition.outputs, [&](const TimelineOutput& output) {
    if (output.sourceTrack == TimelineOutput::kNoTrack || (output.sourceTrack >= 0 && output.sourceTrack < trackCount)) {
      return false;
    }
    warn(timelineName, "output " + output.streamName + " names a track that does not exist; dropped");
    return true;
  });
  return definition;
}

TimelineAsset::TimelineAsset(std::string name, TimelineDefinition definition)
    : BundleObject(std::move(name), kType), definition_(std::move(definition)) {
  clipAssets_.resize(definition_.tracks.size());
  for (std::size_t t = 0; t < definition_.tracks.size(); ++t) clipAssets_[t].resize(definition_.tracks[t].clips.size());
}

const TimelineTrack* TimelineAsset::SourceTrackOf(const TimelineOutput& output) const {
  if (output.sourceTrack < 0 || static_cast<std::size_t>(output.sourceTrack) >= definition_.tracks.size()) return nullptr;
  return &definition_.tracks[static_cast<std::size_t>(output.sourceTrack)];
}

const std::shared_ptr<ClipAsset>& TimelineAsset::ClipAssetOf(std::size_t track, std::size_t clip) const {
  static const std::shared_ptr<ClipAsset> kNone;
  if (track >= clipAssets_.size() || clip >= clipAssets_[track].size()) return kNone;
  return clipAssets_[track][clip];
}

void TimelineAsset::SetClipAsset(std::size_t track, std::size_t clip, std::shared_ptr<ClipAsset> asset) const {
  if (track < clipAssets_.size() && clip < clipAssets_[track].size()) clipAssets_[track][clip] = std::move(asset);
}

void TimelineAsset::ReleaseData() {
  definition_ = {};
  clipAssets_.clear();
}

}  // namespace ashen::timeline
