// GameRestart: the second way back to the start. It tears the running game down and reloads
// the first scene as a whole; the reloaded scene brings its own Main and the launch runs again.
#pragma once

#include <string_view>

#include "platform/engine/component.h"

namespace ashen {

class GameRestart : public engine::Component {
 public:
  static constexpr std::string_view lauchSceneName = "Game";

  void RestartGame();
  bool resetFlag = false;

 protected:
  void Start() override;

 private:
  void beginRestart();
  engine::Routine RestartToLogin();
};

}  // namespace ashen
