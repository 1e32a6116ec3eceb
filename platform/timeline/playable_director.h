// PlayableDirector: the component that plays a timeline on its scene object. Play builds the
// graph (one behaviour per clip, the bindings resolved), Stop destroys it. Each frame a playing
// director in game-time mode moves its time on and evaluates: clips the time enters start playing,
// clips it leaves stop, running clips prepare their frame, and built-in tracks drive their objects.
// Evaluation allocates nothing once the graph is built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/lua/class_info.h"
#include "platform/timeline/clip_behaviour.h"
#include "platform/timeline/timeline_asset.h"

namespace ashen::render {
class Material;
}

namespace ashen::timeline {

enum class DirectorUpdateMode : std::uint8_t { GameTime = 0, UnscaledGameTime = 1, Manual = 2 };

// Receives the events of audio-event clips (the audio engine's poster, in the game).
using AudioEventSink = std::function<void(std::string_view eventName, engine::GameObject* emitter)>;

class PlayableDirector : public engine::Component {
 public:
  PlayableDirector() = default;
  ~PlayableDirector() override;

  const std::shared_ptr<TimelineAsset>& playableAsset() const { return asset_; }
  // Setting another timeline stops the director and forgets its bindings.
  void SetPlayableAsset(std::shared_ptr<TimelineAsset> asset);

  // Builds the graph when there is none, then plays from the current time.
  void Play();
  // Keeps the graph and the time; running clips stop playing.
  void Pause();
  void Resume();
  // Destroys the graph; the time goes back to 0.
  void Stop();
  // Shows the timeline at the current time (builds the graph when there is none).
  void Evaluate();

  double time() const { return time_; }
  void SetTime(double seconds);
  double duration() const { return asset_ ? asset_->duration() : 0; }
  WrapMode extrapolationMode() const { return wrapMode_; }
  void SetExtrapolationMode(WrapMode mode) { wrapMode_ = mode; }
  DirectorUpdateMode timeUpdateMode() const { return updateMode_; }
  void SetTimeUpdateMode(DirectorUpdateMode mode) { updateMode_ = mode; }

  // The graph's states: built, playing, at its end (never for a looping timeline).
  bool IsGraphValid() const { return graphValid_; }
  bool IsGraphPlaying() const { return graphValid_ && playing_; }
  bool IsGraphDone() const { return graphValid_ && done_; }

  // The object bound to an output's track (by track index); null when none is.
  engine::GameObject* GetGenericBinding(std::size_t track) const;
  void SetGenericBinding(std::size_t track, engine::GameObject* object);
  // The source object of a control clip, set by whoever rebinds the timeline (null: none).
  void SetControlSource(std::size_t track, std::size_t clip, engine::GameObject* object);
  engine::GameObject* GetControlSource(std::size_t track, std::size_t clip) const;

  // The resolver of clip references: names set here to objects or materials.
  void SetReferenceValue(std::string name, engine::GameObject* object);
  void SetReferenceValue(std::string name, std::shared_ptr<render::Material> material);
  engine::GameObject* ResolveObject(std::string_view name) const;
  std::shared_ptr<render::Material> ResolveMaterial(std::string_view name) const;

  void SetAudioEventSink(AudioEventSink sink) { audioSink_ = std::move(sink); }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  struct ClipState {
    std::size_t track;
    std::size_t clip;
    std::unique_ptr<ClipBehaviour> behaviour;
    bool running = false;
  };
  struct Reference {
    std::string name;
    std::weak_ptr<engine::GameObject> object;
    std::shared_ptr<render::Material> material;
  };

  void buildGraph();
  void destroyGraph();
  void advance(double deltaSeconds);
  void evaluateClips();
  // Ends every running clip; returns false when a hook changed the director under the walk.
  bool endRunningClips();
  void startClip(ClipState& state, const TimelineClip& clip);
  void endClip(ClipState& state, const TimelineClip& clip);
  void driveTrack(std::size_t track, bool anyRunning);
  void driveClip(const ClipState& state, const TimelineClip& clip, double localTime);
  Reference& referenceNamed(std::string name);
  const TimelineClip& clipOf(const ClipState& state) const { return asset_->tracks()[state.track].clips[state.clip]; }

  std::shared_ptr<TimelineAsset> asset_;
  std::vector<ClipState> clips_;
  // Per track the first clip's place in clips_, then one past the last.
  std::vector<std::size_t> trackStarts_;
  std::vector<std::weak_ptr<engine::GameObject>> trackBindings_;
  std::vector<std::vector<std::weak_ptr<engine::GameObject>>> controlSources_;
  std::vector<Reference> references_;
  AudioEventSink audioSink_;
  double time_ = 0;
  WrapMode wrapMode_ = WrapMode::Hold;
  DirectorUpdateMode updateMode_ = DirectorUpdateMode::GameTime;
  bool graphValid_ = false;
  bool playing_ = false;
  bool done_ = false;
  // Bumped by every change a clip's hook can make (play, pause, stop, a new time): a walk over
  // the clips that sees it move stops, and the next evaluation starts from the new state.
  std::uint64_t generation_ = 0;
  // While clips are walked, a Stop only marks the graph; it is destroyed once the walk is over.
  bool walking_ = false;
  bool destroyPending_ = false;
};

const lua::ClassInfo& LuaClassOf(const PlayableDirector*);

}  // namespace ashen::timeline
