// AudioObject: a scene object as the audio engine knows it. It registers the object under an id
// of its own, keeps the engine's idea of its position in step with its transform, and can make
// it a listener. An engine started anew (after a restart) learns the object again on first use.
#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "platform/audio/audio_types.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace ashen {

class WwiseMgr;

class AudioObject : public engine::Component {
 public:
  // The object's AudioObject, added when it has none.
  static AudioObject& Of(engine::GameObject& object);

  // The object's id, registered with the running engine; kNoObject while no engine runs.
  audio::GameObjectId id();
  // A listener under listenerId; one that hears itself makes the object's sounds heard only
  // through its own listener.
  void MakeListener(audio::ListenerId listenerId, bool isDefault, bool hearsItself);
  // Places the object for the engine until its transform moves again.
  void Place(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  struct Listener {
    audio::ListenerId id;
    bool isDefault;
    bool hearsItself;
  };
  struct Pose {
    glm::vec3 position, forward, up;
    friend bool operator==(const Pose&, const Pose&) = default;
  };

  audio::GameObjectId ownId() const;
  bool registered() const;
  void applyListener();
  Pose transformPose() const;
  void send(const Pose& pose);

  // The manager and the start of its engine this object was registered with: an engine
  // started anew, or another run's manager, has to learn the object again.
  const WwiseMgr* registeredWith_ = nullptr;
  std::uint64_t registeredStart_ = 0;
  std::optional<Listener> listener_;
  // The transform's pose last sent, so that a still object costs the engine nothing.
  std::optional<Pose> sentTransformPose_;
};

}  // namespace ashen
