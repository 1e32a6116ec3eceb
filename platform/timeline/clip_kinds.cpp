/*
 * Keeps a list of makers by kind name and turns a timeline's clips into assets on demand. AssetOf
 * asks the timeline for a finished asset first, and otherwise finds the maker, runs it and hands
 * the result to the timeline.
 */
#include "platform/timeline/clip_kinds.h"

#include "platform/engine/engine.h"
#include "platform/log/engine_log.h"

namespace ashen::timeline {

void ClipKinds::Register(std::string kind, Maker maker) {
  for (auto& [known, existing] : makers_) {
    if (known == kind) {
      // Clips whose asset the timeline already keeps are not remade; a new maker serves the ones
      // still to be made.
      existing = std::move(maker);
      return;
    }
  }
  makers_.emplace_back(std::move(kind), std::move(maker));
}

bool ClipKinds::IsRegistered(std::string_view kind) const { return find(kind) != nullptr; }

const ClipKinds::Maker* ClipKinds::find(std::string_view kind) const {
  for (const auto& [known, maker] : makers_) {
    if (known == kind) return &maker;
  }
  return nullptr;
}

std::shared_ptr<ClipAsset> ClipKinds::AssetOf(const TimelineAsset& timeline, std::size_t track, std::size_t clip) const {
  if (const auto& made = timeline.ClipAssetOf(track, clip)) return made;
  if (track >= timeline.tracks().size() || clip >= timeline.tracks()[track].clips.size()) return nullptr;
  const TimelineClip& source = timeline.tracks()[track].clips[clip];
  const Maker* maker = find(source.assetType);
  if (maker == nullptr) {
    log::EngineLog::Write(log::LogKind::Warning, "Timeline " + timeline.name() + ": clip " + source.name +
                                                     " is of an unknown kind " + source.assetType + "; it does nothing");
    // Nothing is stored here, so a kind registered later still works, and each further request
    // logs again.
    return nullptr;
  }
  auto asset = (*maker)(source);
  timeline.SetClipAsset(track, clip, asset);
  return asset;
}

ClipKinds& ClipKinds::Current() { return engine::Engine::Current().extension<ClipKinds>(); }

}  // namespace ashen::timeline
