// CreateTimeLineListener: gives a timeline's object an audio listener of its own, so that the
// sounds the timeline plays on it are heard there and not through the default listeners.
#pragma once

#include "platform/audio/audio_types.h"
#include "platform/engine/component.h"

namespace ashen {

class CreateTimeLineListener : public engine::Component {
 public:
  CreateTimeLineListener() = default;
  explicit CreateTimeLineListener(audio::ListenerId id) : listenerId(id) {}

  // Set in the editor.
  audio::ListenerId listenerId = 0;

 protected:
  void Awake() override;
};

}  // namespace ashen
