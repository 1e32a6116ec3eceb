/*
 * Looks the object's renderer up afresh on each update and stores its visibility, false when there
 * is none.
 */
#include "camera/renderer_visible_checker.h"

#include "platform/engine/game_object.h"
#include "platform/render/renderer.h"

namespace ashen {

void RendererVisibleChecker::Update() {
  const auto* renderer = gameObject().GetComponent<render::Renderer>();
  visible = renderer != nullptr && renderer->isVisible();
}

}  // namespace ashen
