/*
 * Plays a timeline by keeping one state per clip and comparing it with the time on each
 * evaluation. Update moves the time through advance, which applies the wrap mode and calls
 * evaluateClips; Evaluate does the same walk without moving the time. Hooks run inside the walk
 * and may call back into the director, so both share a generation counter that tells the walk to
 * give up once the state has changed.
 */
#include "platform/timeline/playable_director.h"

#include <cmath>
#include <glm/common.hpp>

#include "platform/engine/engine.h"
#include "platform/render/material.h"
#include "platform/timeline/clip_kinds.h"

namespace ashen::timeline {
namespace {

// An object marked destroyed counts as gone even while something still holds it. The result is
// borrowed, as the lock ends before the return, so look it up again for each use.
engine::GameObject* live(const std::weak_ptr<engine::GameObject>& object) {
  engine::GameObject* found = object.lock().get();
  return found != nullptr && !found->isDestroyed() ? found : nullptr;
}

std::weak_ptr<engine::GameObject> weakOf(engine::GameObject* object) {
  return object != nullptr ? object->weak_from_this() : std::weak_ptr<engine::GameObject>();
}

// A clip holds its last frame when the timeline ends with it, so that a held timeline shows it.
bool isInside(const TimelineClip& clip, double time, double duration) {
  // The start is inclusive and the end exclusive. In a 2 s timeline at time 2, a clip from 1 to 2
  // is still inside, while one from 1 to 1.5 is not.
  return time >= clip.start && (time < clip.end() || (time >= duration && clip.end() >= duration));
}

}  // namespace

PlayableDirector::~PlayableDirector() = default;

void PlayableDirector::SetPlayableAsset(std::shared_ptr<TimelineAsset> asset) {
  // Comes before the swap because the pause hooks it runs look up their clips in the old asset.
  Stop();
  asset_ = std::move(asset);
  const std::size_t tracks = asset_ ? asset_->tracks().size() : 0;
  // Sized to the tracks so that evaluation can index without range checks. The named references
  // are kept.
  trackBindings_.assign(tracks, {});
  controlSources_.assign(tracks, {});
  for (std::size_t t = 0; t < tracks; ++t) controlSources_[t].resize(asset_->tracks()[t].clips.size());
  if (asset_) wrapMode_ = asset_->wrapMode();
}

void PlayableDirector::Play() {
  if (!asset_) return;
  if (!graphValid_) buildGraph();
  // No clip starts here: the play hooks wait for the next evaluation, at whatever time is current.
  playing_ = true;
  ++generation_;
}

void PlayableDirector::Pause() {
  if (!graphValid_ || !playing_) return;
  playing_ = false;
  ++generation_;
  endRunningClips();
}

void PlayableDirector::Resume() {
  if (!graphValid_) {
    Play();
    return;
  }
  playing_ = true;
  ++generation_;
}

void PlayableDirector::Stop() {
  if (!graphValid_) return;
  playing_ = false;
  ++generation_;
  // Runs before the time is reset, so the pause hooks still see where their clips stood.
  endRunningClips();
  time_ = 0;
  done_ = false;
  // evaluateClips holds references into clips_ at this point, so the graph has to outlive its
  // walk.
  if (walking_) {
    destroyPending_ = true;
    return;
  }
  destroyGraph();
}

void PlayableDirector::SetTime(double seconds) {
  // Infinities and NaN become 0; in a 2 s timeline, 5 becomes 2. Clips react at the next
  // evaluation, not here.
  time_ = std::isfinite(seconds) ? glm::clamp(seconds, 0.0, duration()) : 0.0;
  done_ = wrapMode_ != WrapMode::Loop && asset_ && time_ >= duration();
  ++generation_;
}

void PlayableDirector::Evaluate() {
  if (!asset_) return;
  if (!graphValid_) buildGraph();
  evaluateClips();
}

void PlayableDirector::Update() {
  if (!IsGraphPlaying() || updateMode_ == DirectorUpdateMode::Manual) return;
  auto& time = engine::Engine::Current().time();
  advance(updateMode_ == DirectorUpdateMode::GameTime ? time.deltaTime() : time.unscaledDeltaTime());
}

void PlayableDirector::OnDestroy() { Stop(); }

void PlayableDirector::advance(double deltaSeconds) {
  const double length = duration();
  time_ += deltaSeconds;
  if (time_ >= length) {
    switch (wrapMode_) {
      // An overshoot is carried over: 2.125 in a 2 s loop becomes 0.125. The zero check is needed
      // because fmod by 0 gives NaN.
      case WrapMode::Loop: time_ = length > 0 ? std::fmod(time_, length) : 0; break;
      case WrapMode::Hold: time_ = length; done_ = true; break;
      case WrapMode::None:
        time_ = length;
        // One evaluation at the exact end gives clips that reach it their last frame before Stop
        // ends them.
        evaluateClips();
        Stop();
        return;
    }
  }
  evaluateClips();
}

void PlayableDirector::buildGraph() {
  const auto& tracks = asset_->tracks();
  clips_.clear();
  // One entry more than there are tracks, so that each track's range ends where the next begins:
  // tracks of 2, 0 and 3 clips give 0, 2, 2, 5.
  trackStarts_.assign(tracks.size() + 1, 0);
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    trackStarts_[t] = clips_.size();
    for (std::size_t c = 0; c < tracks[t].clips.size(); ++c) {
      std::unique_ptr<ClipBehaviour> behaviour;
      if (tracks[t].kind == TrackKind::Custom) {
        if (auto clipAsset = ClipKinds::Current().AssetOf(*asset_, t, c)) behaviour = clipAsset->CreatePlayable(*this);
      }
      clips_.push_back({t, c, std::move(behaviour), false});
    }
  }
  trackStarts_[tracks.size()] = clips_.size();
  graphValid_ = true;
  done_ = false;
  // A second pass, so that all behaviours exist and the graph counts as valid when the first start
  // hook runs.
  for (auto& state : clips_) {
    if (state.behaviour) state.behaviour->OnGraphStart(*this);
  }
}

void PlayableDirector::destroyGraph() {
  destroyPending_ = false;
  graphValid_ = false;
  // Moved out first, so a destroy hook that calls Stop finds no valid graph and returns at once
  // instead of walking the same clips again.
  auto clips = std::move(clips_);
  clips_.clear();
  for (auto& state : clips) {
    if (state.behaviour) state.behaviour->OnPlayableDestroy();
  }
}

bool PlayableDirector::endRunningClips() {
  const std::uint64_t generation = generation_;
  for (auto& state : clips_) {
    if (state.running) endClip(state, clipOf(state));
    // Leaves before the loop touches clips_ again, since a hook that stopped the director may have
    // emptied it.
    if (generation != generation_) return false;
  }
  return true;
}

void PlayableDirector::startClip(ClipState& state, const TimelineClip& clip) {
  // Set before the hook: if the hook pauses the director, endRunningClips must see this clip as
  // running to send its pause.
  state.running = true;
  if (audioSink_ && asset_->tracks()[state.track].kind == TrackKind::AudioEvent) {
    audioSink_(clip.fields.Text("event"), live(trackBindings_[state.track]));
  }
  if (state.behaviour) state.behaviour->OnBehaviourPlay({*this, clip, time_ - clip.start});
}

void PlayableDirector::endClip(ClipState& state, const TimelineClip& clip) {
  state.running = false;
  // The time may already lie outside the clip: for a clip from 0 to 0.5 left at 0.625, the hook
  // gets 0.5.
  if (state.behaviour) state.behaviour->OnBehaviourPause({*this, clip, glm::clamp(time_ - clip.start, 0.0, clip.duration)});
}

void PlayableDirector::evaluateClips() {
  walking_ = true;
  const std::uint64_t generation = generation_;
  const double length = duration();
  const auto& tracks = asset_->tracks();
  for (std::size_t t = 0; t < tracks.size() && generation == generation_; ++t) {
    bool anyInside = false;
    for (std::size_t i = trackStarts_[t]; i < trackStarts_[t + 1]; ++i) {
      ClipState& state = clips_[i];
      const TimelineClip& clip = clipOf(state);
      const bool inside = isInside(clip, time_, length);
      // Hooks need a playing director, but driveClip and driveTrack go by the time alone, so
      // Evaluate on a paused director still poses the built-in tracks.
      const bool shouldRun = inside && playing_;
      if (shouldRun && !state.running) startClip(state, clip);
      if (!shouldRun && state.running) endClip(state, clip);
      if (generation != generation_) break;
      if (state.running && state.behaviour) state.behaviour->PrepareFrame({*this, clip, time_ - clip.start});
      if (generation != generation_) break;
      if (inside) driveClip(state, clip, time_ - clip.start);
      anyInside = anyInside || inside;
    }
    // Skipped after a change, because anyInside then covers just part of the track.
    if (generation == generation_) driveTrack(t, anyInside);
  }
  walking_ = false;
  if (destroyPending_) destroyGraph();
}

void PlayableDirector::driveTrack(std::size_t track, bool anyInside) {
  const TrackKind kind = asset_->tracks()[track].kind;
  if (kind != TrackKind::Activation && kind != TrackKind::VirtualCamera) return;
  engine::GameObject* bound = live(trackBindings_[track]);
  if (bound != nullptr && bound->activeSelf() != anyInside) bound->SetActive(anyInside);
}

void PlayableDirector::driveClip(const ClipState& state, const TimelineClip& clip, double localTime) {
  const TrackKind kind = asset_->tracks()[state.track].kind;
  if (kind == TrackKind::Control) {
    // A control source is switched on while the time is inside its clip; leaving the clip does not
    // switch it off here.
    if (engine::GameObject* source = live(controlSources_[state.track][state.clip]); source && !source->activeSelf()) {
      source->SetActive(true);
    }
  } else if (kind == TrackKind::Animation) {
    if (engine::GameObject* bound = live(trackBindings_[state.track])) {
      // With from at 0 and to at 4, local time 0.5 of 1 gives 2. A clip of no length goes straight
      // to its target.
      const float share = clip.duration > 0 ? static_cast<float>(glm::clamp(localTime / clip.duration, 0.0, 1.0)) : 1.0f;
      bound->transform().localPosition =
          glm::mix(clip.fields.Vector("from"), clip.fields.Vector("to"), share);
    }
  }
}

engine::GameObject* PlayableDirector::GetGenericBinding(std::size_t track) const {
  return track < trackBindings_.size() ? live(trackBindings_[track]) : nullptr;
}

void PlayableDirector::SetGenericBinding(std::size_t track, engine::GameObject* object) {
  if (track < trackBindings_.size()) trackBindings_[track] = weakOf(object);
}

void PlayableDirector::SetControlSource(std::size_t track, std::size_t clip, engine::GameObject* object) {
  if (track < controlSources_.size() && clip < controlSources_[track].size()) controlSources_[track][clip] = weakOf(object);
}

engine::GameObject* PlayableDirector::GetControlSource(std::size_t track, std::size_t clip) const {
  if (track >= controlSources_.size() || clip >= controlSources_[track].size()) return nullptr;
  return live(controlSources_[track][clip]);
}

// Finds the entry or adds an empty one. An object and a material set under one name share an
// entry, and the returned reference lasts until the next addition.
PlayableDirector::Reference& PlayableDirector::referenceNamed(std::string name) {
  for (auto& reference : references_) {
    if (reference.name == name) return reference;
  }
  return references_.emplace_back(Reference{std::move(name), {}, nullptr});
}

void PlayableDirector::SetReferenceValue(std::string name, engine::GameObject* object) {
  referenceNamed(std::move(name)).object = weakOf(object);
}

void PlayableDirector::SetReferenceValue(std::string name, std::shared_ptr<render::Material> material) {
  referenceNamed(std::move(name)).material = std::move(material);
}

engine::GameObject* PlayableDirector::ResolveObject(std::string_view name) const {
  for (const auto& reference : references_) {
    if (reference.name == name) return live(reference.object);
  }
  return nullptr;
}

std::shared_ptr<render::Material> PlayableDirector::ResolveMaterial(std::string_view name) const {
  for (const auto& reference : references_) {
    if (reference.name == name) return reference.material;
  }
  return nullptr;
}

}  // namespace ashen::timeline
