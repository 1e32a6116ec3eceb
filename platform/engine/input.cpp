#include "platform/engine/input.h"

#include "platform/engine/engine.h"

namespace ashen::engine {

bool Input::GetKeyDown(KeyCode key) {
  Engine& engine = Engine::Current();
  return engine.input_.downFrame_[static_cast<std::size_t>(key)] == engine.time().frameCount();
}

void Input::PressKey(KeyCode key) {
  Engine& engine = Engine::Current();
  engine.input_.downFrame_[static_cast<std::size_t>(key)] = engine.time().frameCount() + 1;
}

}  // namespace ashen::engine
