/*
 * Forwards the pointer query and the multi-touch switch to the engine's input and keeps no state.
 */
#include "camera/input_mgr.h"

#include "platform/engine/input.h"

namespace ashen {

glm::vec3 InputMgr::mousePosition() { return engine::Input::mousePosition(); }

void InputMgr::EnableMultiTouch(bool enable) { engine::Input::SetMultiTouchEnabled(enable); }

}  // namespace ashen
