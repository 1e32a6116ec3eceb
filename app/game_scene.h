// The first scene, "Game": the object that carries Main, and the camera group the game enters with.
#pragma once

#include "platform/engine/scene.h"

namespace ashen {

void BuildGameScene(engine::Scene& scene);
// Registers "Game" with the engine's scene registry, and the component classes its scripts add by name.
void RegisterGameScene();

}  // namespace ashen
