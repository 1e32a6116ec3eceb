/*
 * Offers scripts plain calls on scene objects: placing, turning and scaling them, moving the main
 * camera, and changing sprites, meshes and texture placement. SetCameraPos, GetCameraTran and
 * LerpCameraPos look the main camera up on each call and do nothing, or give null, when there is
 * none. Mesh data comes in as flat number lists that Groups and Colors cut into vectors. Calls
 * that cover a whole subtree walk it depth first, and those that use SelfAndDescendants share one
 * list that it refills each time.
 */
#include "camera/object_util.h"

#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/euler_angles.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"

namespace ashen {
namespace {

std::string Describe(const glm::vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// The mesh of the object's filter, or null after the one error line scripts look for.
render::Mesh* MeshOf(const engine::Transform& trans) {
  const auto* filter = trans.gameObject().GetComponent<render::MeshFilter>();
  // A filter with no mesh in it counts as missing too, so callers have a single null to test.
  if (filter == nullptr || filter->mesh == nullptr) {
    Log::Error("not found MeshFilter component");
    return nullptr;
  }
  return filter->mesh.get();
}

template <typename T, std::size_t N>
std::vector<T> Groups(std::span<const float> flat) {
  std::vector<T> out;
  out.reserve(flat.size() / N);
  // Only whole groups are taken: seven floats read in threes give two vectors, and the seventh is
  // dropped.
  for (std::size_t i = 0; i + N <= flat.size(); i += N) {
    T value{};
    for (std::size_t k = 0; k < N; ++k) value[static_cast<int>(k)] = flat[i + k];
    out.push_back(value);
  }
  return out;
}

// hasAlpha must match how the list was packed: twelve floats are three colours with alpha but four
// without. Colours without alpha are made opaque, so 0.5, 0.2, 0.1 becomes (0.5, 0.2, 0.1, 1).
std::vector<glm::vec4> Colors(std::span<const float> flat, bool hasAlpha) {
  if (hasAlpha) return Groups<glm::vec4, 4>(flat);
  std::vector<glm::vec4> colors;
  for (const glm::vec3& rgb : Groups<glm::vec3, 3>(flat)) colors.emplace_back(rgb, 1.0f);
  return colors;
}

// Depth first, parents before their children, as the scene lists them.
void AppendSubtree(engine::GameObject& obj, std::vector<engine::Transform*>& out) {
  out.push_back(&obj.transform());
  for (const auto& child : obj.children()) AppendSubtree(*child, out);
}

}  // namespace

void ObjectUtil::SetActive(engine::GameObject& obj, bool isActice) { obj.SetActive(isActice); }

engine::Transform& ObjectUtil::GetTransform(engine::GameObject& obj) { return obj.transform(); }

// Answers for the hierarchy, so an object that is itself switched on still counts as inactive
// under an inactive parent.
bool ObjectUtil::GetObjectActive(const engine::GameObject& obj) { return obj.activeInHierarchy(); }

void ObjectUtil::SetCameraPos(float x, float y, float z) {
  render::Camera* camera = render::Camera::main();
  if (camera == nullptr) return;
  Log::Info("{0}", camera->gameObject().name());
  camera->transform().SetPosition({x, y, z});
}

engine::Transform* ObjectUtil::GetCameraTran() {
  render::Camera* camera = render::Camera::main();
  return camera != nullptr ? &camera->transform() : nullptr;
}

void ObjectUtil::LerpCameraPos(float x, float z) {
  engine::Transform* camera = GetCameraTran();
  if (camera == nullptr) return;
  // The clamp keeps a long frame from carrying the camera past its target; at 1 it lands exactly
  // on it.
  const float step =
      std::clamp(static_cast<float>(engine::Engine::Current().time().deltaTime()) * kCameraFollowRate, 0.0f, 1.0f);
  const glm::vec3 from = camera->position();
  // The target takes the camera's present height, so only x and z move. With a step of 0.25, a
  // camera at x = 0 heading for 8 goes to 2 on this call, and the next covers a quarter of what is
  // left.
  cameraTarget_ = {x, from.y, z};
  camera->SetPosition(from + (cameraTarget_ - from) * step);
}

// Sets the world rotation; SetObjectEuler below takes the same angles but sets the rotation
// relative to the parent.
void ObjectUtil::SetObjectRotation(engine::Transform& trans, float x, float y, float z) {
  trans.SetRotation(engine::FromEuler({x, y, z}));
}

void ObjectUtil::SetObjectEuler(engine::Transform& trans, float x, float y, float z) {
  trans.localRotation = engine::FromEuler({x, y, z});
}

void ObjectUtil::AddObjectRotation(engine::Transform& trans, float x, float y, float z) {
  // Adds angle by angle to the current world angles instead of composing two rotations, so the
  // result is not the same as a turn about the object's own axes.
  trans.SetRotation(engine::FromEuler(engine::ToEuler(trans.rotation()) + glm::vec3(x, y, z)));
}

void ObjectUtil::SetObjectTransform(engine::Transform& trans, float x, float y, float z) {
  trans.localPosition = {x, y, z};
}

void ObjectUtil::SetObjectTransform(engine::GameObject& obj, float x, float y, float z) {
  obj.transform().localPosition = {x, y, z};
}

void ObjectUtil::SetObjectTransform(engine::Transform& trans, const glm::vec3& position) {
  trans.localPosition = position;
}

void ObjectUtil::SetObjectTransform(engine::GameObject& obj, const glm::vec3& position) {
  obj.transform().localPosition = position;
}

void ObjectUtil::SetObjectTransformUp(engine::GameObject& obj, float x, float y, float z) {
  const glm::vec3 up{x, y, z};
  // Normalizing a zero vector would divide by zero and put NaN into the rotation.
  if (glm::length(up) == 0.0f) return;  // no direction to turn to
  // The shortest turn that brings the y axis onto the given direction, replacing the old rotation:
  // (1, 0, 0) tips the object a quarter turn about z.
  obj.transform().SetRotation(glm::rotation(glm::vec3(0, 1, 0), glm::normalize(up)));
}

void ObjectUtil::SetObjectLookRotation(engine::Transform& trans, float x, float y, float z) {
  const glm::vec3 forward{x, y, z};
  if (glm::length(forward) == 0.0f) return;
  // Left-handed, so it is the object's +z axis that ends up along the direction. The result is a
  // local rotation, which makes the direction one in the parent's space.
  trans.localRotation = glm::quatLookAtLH(glm::normalize(forward), glm::vec3(0, 1, 0));
}

void ObjectUtil::SetObjectZero(engine::Transform& trans) {
  trans.localPosition = glm::vec3(0.0f);
  // The neutral scale is one; zero would collapse the object.
  trans.localScale = glm::vec3(1.0f);
  trans.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void ObjectUtil::TranslateRight(engine::Transform& trans, float distance) {
  trans.localPosition += trans.rotation() * glm::vec3(1, 0, 0) * distance;
}

void ObjectUtil::GetLocalPosition(const engine::Transform& trans, float& x, float& y, float& z) {
  x = trans.localPosition.x;
  y = trans.localPosition.y;
  z = trans.localPosition.z;
}

void ObjectUtil::GetPosition(const engine::Transform& trans, float& x, float& y, float& z) {
  const glm::vec3 world = trans.position();
  x = world.x;
  y = world.y;
  z = world.z;
}

void ObjectUtil::SetScale(engine::GameObject& obj, float x, float y, float z) { obj.transform().localScale = {x, y, z}; }

void ObjectUtil::SetScale(engine::GameObject& obj, const glm::vec3& scale) { obj.transform().localScale = scale; }

void ObjectUtil::SetParent(engine::GameObject& child, engine::GameObject* parent) {
  child.transform().SetParent(parent != nullptr ? &parent->transform() : nullptr, true);
}

void ObjectUtil::SetParent(engine::Transform& child, engine::Transform* parent) { child.SetParent(parent, true); }

void ObjectUtil::DestoryObj(engine::GameObject* obj) {
  if (obj != nullptr) engine::GameObject::Destroy(obj);
}

void ObjectUtil::LogPos(const engine::GameObject& obj) {
  Log::Info("{0}", obj.name() + " " + Describe(obj.transform().position()));
}

void ObjectUtil::SetTexture(engine::GameObject& obj, const std::shared_ptr<render::Sprite>& sprite) {
  // Logged before the renderer is looked up, so the line appears even for an object that has none.
  // A null sprite is allowed and is assigned like any other.
  Log::Info("{0}", obj.name() + " " + (sprite != nullptr ? sprite->name() : std::string("null")));
  if (auto* renderer = obj.GetComponent<render::SpriteRenderer>()) renderer->sprite = sprite;
}

void ObjectUtil::ReSetSpriteRendererAlpha(render::SpriteRenderer& renderer, float Newalpha) {
  renderer.color.a = Newalpha;
}

void ObjectUtil::ReSetSpriteRendererColor(render::SpriteRenderer& renderer, float r, float g, float b, float a) {
  renderer.color = {r, g, b, a};
}

void ObjectUtil::SetMeshUV2(engine::Transform& trans, float x, float y) {
  if (render::Mesh* mesh = MeshOf(trans)) {
    // Channels count from zero, so the second set is channel 1. Every vertex gets the same pair,
    // in a list as long as the mesh has vertices.
    mesh->SetUVs(1, std::vector<glm::vec2>(static_cast<std::size_t>(mesh->vertexCount()), glm::vec2(x, y)));
  }
}

void ObjectUtil::SetMeshColors(engine::Transform& trans, float r, float g, float b, float a) {
  if (render::Mesh* mesh = MeshOf(trans)) {
    mesh->SetColors(std::vector<glm::vec4>(static_cast<std::size_t>(mesh->vertexCount()), glm::vec4(r, g, b, a)));
  }
}

void ObjectUtil::UpdateMesh(render::Mesh& mesh, std::span<const float> vertices, std::span<const int> triangles,
                            std::span<const float> uvs, std::span<const float> colors, bool hasAlpha,
                            std::span<const float> uv2, std::span<const float> uv3) {
  // Old data goes first, and vertices come before the triangles that index into them. Left in
  // place, old triangles could point past the end of a shorter new vertex list.
  mesh.Clear();
  mesh.SetVertices(Groups<glm::vec3, 3>(vertices));
  mesh.SetTriangles({triangles.begin(), triangles.end()});
  mesh.SetUVs(0, Groups<glm::vec2, 2>(uvs));
  // Colours and the extra UV sets are optional: an empty list leaves that channel as Clear left
  // it.
  if (!colors.empty()) mesh.SetColors(Colors(colors, hasAlpha));
  if (!uv2.empty()) mesh.SetUVs(1, Groups<glm::vec2, 2>(uv2));
  if (!uv3.empty()) mesh.SetUVs(2, Groups<glm::vec2, 2>(uv3));
}

// The returned list is the shared one, valid only until the next call refills it, so a loop over
// it must not call this again. It holds bare pointers and should not be kept beyond the walk.
const std::vector<engine::Transform*>& ObjectUtil::SelfAndDescendants(engine::GameObject& obj) {
  placements_.clear();
  AppendSubtree(obj, placements_);
  return placements_;
}

void ObjectUtil::SetObjectLayerMaskInChildren(engine::GameObject& obj, int layerIndex) {
  for (engine::Transform* placement : SelfAndDescendants(obj)) placement->gameObject().SetLayer(layerIndex);
}

// Numbers the renderers below trans, parents before children; trans itself gets no number, and
// objects without a renderer use none up. Starting at 5, a child A with its own child B, followed
// by a sibling C, get 5, 6 and 7, and order comes back as 8 for the caller to continue from.
void ObjectUtil::Set3DUIOrder(engine::Transform& trans, int& order) {
  for (const auto& child : trans.gameObject().children()) {
    if (auto* renderer = child->GetComponent<render::MeshRenderer>()) renderer->sortingOrder = order++;
    Set3DUIOrder(child->transform(), order);
  }
}

// The three references carry the world point in and the screen point out, overwriting the caller's
// values.
void ObjectUtil::WorldToScreenPos(const render::Camera& camera, float& x, float& y, float& z) {
  const glm::vec3 screen = camera.WorldToScreenPoint({x, y, z});
  x = screen.x;
  y = screen.y;
  z = screen.z;
}

void ObjectUtil::SetObjTextureScaleAndOffset(engine::GameObject& obj, const std::shared_ptr<render::Texture>& texture,
                                             float scaleX, float scaleY, float offsetX, float offsetY) {
  for (engine::Transform* placement : SelfAndDescendants(obj)) {
    if (auto* renderer = placement->gameObject().GetComponent<render::MeshRenderer>()) {
      SetMeshRenderTextureScaleAndOffset(*renderer, texture, scaleX, scaleY, offsetX, offsetY);
      // Stops at the first mesh renderer in depth-first order, the object's own if it has one; the
      // others stay unchanged.
      return;
    }
  }
}

void ObjectUtil::SetMeshRenderTextureScaleAndOffset(render::MeshRenderer& renderer,
                                                    const std::shared_ptr<render::Texture>& texture, float scaleX,
                                                    float scaleY, float offsetX, float offsetY) {
  render::MaterialPropertyBlock block;
  // Starts from the renderer's present block, because setting a fresh one would wipe overrides
  // made elsewhere. Working through the block leaves the material itself, which other renderers
  // may share, unchanged.
  renderer.GetPropertyBlock(block);
  if (texture != nullptr) block.SetTexture("_MainTex", texture);
  // Scale and offset travel in one vector, scale first. A zero in either scale skips the whole
  // vector, offsets included: 2 and 0 with an offset of 0.5 changes nothing here.
  if (scaleX != 0.0f && scaleY != 0.0f) block.SetVector("_MainTex_ST", {scaleX, scaleY, offsetX, offsetY});
  renderer.SetPropertyBlock(block);
}

}  // namespace ashen
