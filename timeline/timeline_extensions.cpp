/*
 * Answers questions about a director, and binds objects to it, by walking from the director to its
 * playable asset, then to the asset's outputs and their source tracks. The lookups accept a null
 * director or one without an asset and answer with nothing. Searches follow output order, so with
 * duplicate names the first one wins. No state is kept here between calls; WaitDone hands its work
 * to a routine that runs on after it returns.
 */
#include "timeline/timeline_extensions.h"

#include "hotupdate/main_routines.h"
#include "timeline/end_watch.h"

namespace ashen {

void TimelineExtensions::SetGenericBinding(timeline::PlayableDirector* director, const std::string& key,
                                           engine::GameObject* value) {
  if (director == nullptr || !director->playableAsset()) return;
  for (const auto& output : director->playableAsset()->outputs()) {
    // sourceTrack is signed and negative when there is no track, so it is tested before the cast;
    // -1 would become a huge index. The loop goes on after a match because several outputs may
    // share the name.
    if (output.streamName == key && output.sourceTrack >= 0) {
      director->SetGenericBinding(static_cast<std::size_t>(output.sourceTrack), value);
    }
  }
}

engine::GameObject* TimelineExtensions::GetGenericBinding(timeline::PlayableDirector* director, const std::string& key) {
  if (director == nullptr || !director->playableAsset()) return nullptr;
  for (const auto& output : director->playableAsset()->outputs()) {
    if (output.streamName != key) continue;
    // The first output with this name decides: if it has no track the answer is null, even when a
    // later output of the same name has one.
    return output.sourceTrack >= 0 ? director->GetGenericBinding(static_cast<std::size_t>(output.sourceTrack)) : nullptr;
  }
  return nullptr;
}

const timeline::TimelineTrack* TimelineExtensions::GetTrack(const timeline::PlayableDirector* director,
                                                             std::string_view name) {
  if (director == nullptr || !director->playableAsset()) return nullptr;
  const auto& asset = *director->playableAsset();
  for (const auto& output : asset.outputs()) {
    const timeline::TimelineTrack* track = asset.SourceTrackOf(output);
    // Compares the track's own name, not the output's stream name that the binding methods use.
    if (track != nullptr && track->name == name) return track;
  }
  return nullptr;
}

void TimelineExtensions::forEachOutputClip(
    const timeline::PlayableDirector* director,
    const std::function<bool(const std::shared_ptr<timeline::ClipAsset>&)>& visit) {
  if (director == nullptr || !director->playableAsset()) return;
  const auto& asset = *director->playableAsset();
  for (const auto& output : asset.outputs()) {
    if (asset.SourceTrackOf(output) == nullptr) continue;
    const auto track = static_cast<std::size_t>(output.sourceTrack);
    for (std::size_t clip = 0; clip < asset.tracks()[track].clips.size(); ++clip) {
      // Only custom tracks have their clips looked up in ClipKinds.
      if (asset.tracks()[track].kind != timeline::TrackKind::Custom) continue;
      const auto clipAsset = timeline::ClipKinds::Current().AssetOf(asset, track, clip);
      // A clip that yields no asset is skipped and never reaches visit.
      if (clipAsset && visit(clipAsset)) return;
    }
  }
}

std::shared_ptr<timeline::ClipAsset> TimelineExtensions::GetPlayableAsset(const timeline::PlayableDirector* director,
                                                                          std::string_view name) {
  std::shared_ptr<timeline::ClipAsset> found;
  forEachOutputClip(director, [&](const std::shared_ptr<timeline::ClipAsset>& asset) {
    if (asset->name() == name) found = asset;
    // True ends the walk, so found keeps the first match.
    return found != nullptr;
  });
  return found;
}

bool TimelineExtensions::IsPlaying(const timeline::PlayableDirector* director) {
  return director != nullptr && director->IsGraphPlaying();
}

bool TimelineExtensions::IsDone(const timeline::PlayableDirector* director) {
  // A null director is neither playing nor done, so a false here does not mean that it is still
  // playing.
  return director != nullptr && director->IsGraphDone();
}

void TimelineExtensions::WaitDone(timeline::PlayableDirector* director, std::function<void()> luaCall) {
  if (director == nullptr) return;
  // The watch outlives this call, so it gets a weak handle instead of the raw pointer. For a null
  // director no watch starts and luaCall is never called.
  StartOnMain(EndWatch(director->weak<timeline::PlayableDirector>(), std::move(luaCall)), "WaitDone");
}

std::optional<std::size_t> TimelineExtensions::SourceTrackIndexOf(const timeline::TimelineAsset& asset,
                                                                  std::string_view streamName) {
  for (const auto& output : asset.outputs()) {
    if (output.streamName == streamName) {
      // As in GetGenericBinding, the first name match settles the answer, with or without a track.
      if (asset.SourceTrackOf(output) == nullptr) return std::nullopt;
      return static_cast<std::size_t>(output.sourceTrack);
    }
  }
  return std::nullopt;
}

}  // namespace ashen
