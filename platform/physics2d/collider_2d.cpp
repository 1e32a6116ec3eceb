/*
 * Enters the collider into the current engine's physics world on enable, takes it out on disable,
 * and queues it there when its shape changes.
 */
#include "platform/physics2d/collider_2d.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics2d/physics_world_2d.h"

namespace ashen::physics2d {

void Collider2D::SetOffset(glm::vec2 offset) {
  offset_ = offset;
  OutlineChanged();
}

const std::string& Collider2D::name() const { return gameObject().name(); }

int Collider2D::layer() const { return gameObject().layer(); }

void Collider2D::OutlineChanged() {
  // Outside a world nothing is queued; Add marks the collider itself.
  if (world_ != nullptr) world_->MarkChanged(*this);
}

void Collider2D::OnEnable() { engine::Engine::Current().extension<PhysicsWorld2D>().Add(*this); }

void Collider2D::OnDisable() {
  if (world_ != nullptr) world_->Remove(*this);
}

}  // namespace ashen::physics2d
