// The hooks a clip's behaviour gets from the graph that runs it, and the clip asset that makes
// the behaviour when a director builds its graph.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/timeline/timeline_asset.h"

namespace ashen::timeline {

class PlayableDirector;

// Where a running clip stands: its local time (0 at its start) of its duration, on its director.
struct ClipFrame {
  PlayableDirector& director;
  const TimelineClip& clip;
  double localTime = 0;
  double duration() const { return clip.duration; }
};

class ClipBehaviour {
 public:
  virtual ~ClipBehaviour() = default;

  // Once, when the graph is built; the director also resolves the clip's references.
  virtual void OnGraphStart(PlayableDirector& /*resolver*/) {}
  // The clip began to play: the director's time entered it, or the director played again.
  virtual void OnBehaviourPlay(const ClipFrame& /*frame*/) {}
  // The clip stopped playing: the time left it, or the director paused or stopped.
  virtual void OnBehaviourPause(const ClipFrame& /*frame*/) {}
  // Every evaluation while the clip plays, after OnBehaviourPlay.
  virtual void PrepareFrame(const ClipFrame& /*frame*/) {}
  // The graph is being destroyed.
  virtual void OnPlayableDestroy() {}
};

// The editor-set asset of a custom clip.
class ClipAsset {
 public:
  explicit ClipAsset(std::string name) : name_(std::move(name)) {}
  virtual ~ClipAsset() = default;
  ClipAsset(const ClipAsset&) = delete;
  ClipAsset& operator=(const ClipAsset&) = delete;

  const std::string& name() const { return name_; }
  // A new behaviour for one graph; null when the clip does nothing at run time.
  virtual std::unique_ptr<ClipBehaviour> CreatePlayable(PlayableDirector& resolver) = 0;

 private:
  std::string name_;
};

}  // namespace ashen::timeline
