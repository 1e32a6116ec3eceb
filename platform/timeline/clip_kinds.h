// The custom clip kinds a director can build, by kind name: the framework registers its clips
// here, per engine, before timelines play. A clip of a kind nobody registered does nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/timeline/clip_behaviour.h"

namespace ashen::engine {
class Engine;
}

namespace ashen::timeline {

class ClipKinds {
 public:
  using Maker = std::function<std::shared_ptr<ClipAsset>(const TimelineClip&)>;

  explicit ClipKinds(engine::Engine& /*engine*/) {}

  // Replaces an earlier maker of the same kind.
  void Register(std::string kind, Maker maker);
  bool IsRegistered(std::string_view kind) const;

  // The asset of a clip of the timeline, made on first use and kept by the timeline; null for an
  // unknown kind (logged) or a clip outside the timeline.
  std::shared_ptr<ClipAsset> AssetOf(const TimelineAsset& timeline, std::size_t track, std::size_t clip) const;

  // The kinds of the current engine.
  static ClipKinds& Current();

 private:
  const Maker* find(std::string_view kind) const;
  std::vector<std::pair<std::string, Maker>> makers_;
};

}  // namespace ashen::timeline
