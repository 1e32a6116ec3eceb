/*
 * Looks up the object's MeshFilter on each call instead of caching it, so a swapped mesh takes
 * effect at once.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/engine/game_object.h"
#include "platform/render/mesh.h"

namespace ashen::render {

Mesh* MeshRenderer::mesh() const {
  const auto* filter = gameObject().GetComponent<MeshFilter>();
  return filter != nullptr ? filter->mesh.get() : nullptr;
}

bool MeshRenderer::hasSomethingToDraw() const {
  const Mesh* drawn = mesh();
  return drawn != nullptr && !drawn->triangles().empty();
}

bool MeshRenderer::DrawGeometry() {
  Mesh* drawn = mesh();
  return drawn != nullptr && drawn->Draw();
}

Bounds MeshRenderer::bounds() const {
  const Mesh* drawn = mesh();
  // Without a mesh the box shrinks to a point at the object's position.
  if (drawn == nullptr) return {transform().position(), glm::vec3(0.0f)};
  return drawn->bounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace ashen::render
