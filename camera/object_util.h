// ObjectUtil: small operations on scene objects with plain numbers for arguments, so that a
// script moving, turning or recolouring objects every frame builds no vector objects and makes
// one call across the binding. Walks over descendants reuse scratch lists and allocate nothing
// once the lists have grown to the largest tree seen. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/lua/class_info.h"

namespace ashen {

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace render {
class Camera;
class Mesh;
class MeshRenderer;
class Sprite;
class SpriteRenderer;
class Texture;
}  // namespace render

class ObjectUtil {
 public:
  // The fraction of the remaining distance LerpCameraPos covers per second of frame time.
  static constexpr float kCameraFollowRate = 5.0f;

  static void SetActive(engine::GameObject& obj, bool isActice);
  static engine::Transform& GetTransform(engine::GameObject& obj);
  static bool GetObjectActive(const engine::GameObject& obj);

  static void SetCameraPos(float x, float y, float z);
  static engine::Transform* GetCameraTran();
  // Called once a frame, this smooths the main camera exponentially towards (x, its height, z).
  static void LerpCameraPos(float x, float z);

  static void SetObjectRotation(engine::Transform& trans, float x, float y, float z);
  static void SetObjectEuler(engine::Transform& trans, float x, float y, float z);
  static void AddObjectRotation(engine::Transform& trans, float x, float y, float z);
  static void SetObjectTransform(engine::Transform& trans, float x, float y, float z);
  static void SetObjectTransform(engine::GameObject& obj, float x, float y, float z);
  static void SetObjectTransform(engine::Transform& trans, const glm::vec3& position);
  static void SetObjectTransform(engine::GameObject& obj, const glm::vec3& position);
  static void SetObjectTransformUp(engine::GameObject& obj, float x, float y, float z);
  static void SetObjectLookRotation(engine::Transform& trans, float x, float y, float z);
  static void SetObjectZero(engine::Transform& trans);
  static void TranslateRight(engine::Transform& trans, float distance);
  static void GetLocalPosition(const engine::Transform& trans, float& x, float& y, float& z);
  static void GetPosition(const engine::Transform& trans, float& x, float& y, float& z);
  static void SetScale(engine::GameObject& obj, float x, float y, float z);
  static void SetScale(engine::GameObject& obj, const glm::vec3& scale);
  static void SetParent(engine::GameObject& child, engine::GameObject* parent);
  static void SetParent(engine::Transform& child, engine::Transform* parent);
  static void DestoryObj(engine::GameObject* obj);
  static void LogPos(const engine::GameObject& obj);

  static void SetTexture(engine::GameObject& obj, const std::shared_ptr<render::Sprite>& sprite);
  static void ReSetSpriteRendererAlpha(render::SpriteRenderer& renderer, float Newalpha);
  static void ReSetSpriteRendererColor(render::SpriteRenderer& renderer, float r, float g, float b, float a);

  static void SetMeshUV2(engine::Transform& trans, float x, float y);
  static void SetMeshColors(engine::Transform& trans, float r, float g, float b, float a);
  // A mesh from flat arrays: position triples, the triangle list as it is, uv pairs, colour
  // groups of four (hasAlpha) or three (alpha 1), and uv2 / uv3 pairs. An empty or missing
  // optional array leaves that channel empty; a trailing incomplete group is dropped.
  static void UpdateMesh(render::Mesh& mesh, std::span<const float> vertices, std::span<const int> triangles,
                         std::span<const float> uvs, std::span<const float> colors, bool hasAlpha,
                         std::span<const float> uv2, std::span<const float> uv3);

  // The layer of obj and of every descendant, inactive ones included.
  static void SetObjectLayerMaskInChildren(engine::GameObject& obj, int layerIndex);
  // Depth first over trans's descendants in child order, parents before their children: each
  // with a mesh renderer gets `order`, which then goes up by one.
  static void Set3DUIOrder(engine::Transform& trans, int& order);
  static void WorldToScreenPos(const render::Camera& camera, float& x, float& y, float& z);

  // The next operation on the first mesh renderer of obj or its descendants.
  static void SetObjTextureScaleAndOffset(engine::GameObject& obj, const std::shared_ptr<render::Texture>& texture,
                                          float scaleX, float scaleY, float offsetX, float offsetY);
  // "_MainTex" when a texture is given and "_MainTex_ST" when both scales are non-zero, laid
  // over the renderer's other per-renderer values.
  static void SetMeshRenderTextureScaleAndOffset(render::MeshRenderer& renderer,
                                                 const std::shared_ptr<render::Texture>& texture, float scaleX,
                                                 float scaleY, float offsetX, float offsetY);

 private:
  // obj and its descendants, parents before children, into the placement scratch list.
  static const std::vector<engine::Transform*>& SelfAndDescendants(engine::GameObject& obj);

  static inline glm::vec3 cameraTarget_{0.0f};
  static inline std::vector<engine::Transform*> placements_;
};

const lua::ClassInfo& LuaClassOf(const ObjectUtil*);

}  // namespace ashen
