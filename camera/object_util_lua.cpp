// Client.ObjectUtil: the scene-object shortcuts with plain numbers. Out parameters come back as
// results (x, y, z = ObjectUtil.GetPosition(trans)); a ref parameter is passed in and its new
// value returned (order = ObjectUtil.Set3DUIOrder(trans, order)). UpdateMesh takes Lua arrays.
#include "camera/object_util.h"

#include <optional>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"

namespace ashen {
namespace {

using engine::GameObject;
using engine::Transform;

// A non-const reference parameter comes back to the script as a result, so the starting number
// needs a separate by-value parameter. With order 5 and three mesh renderers below trans, they get
// 5, 6 and 7, and the script receives 8.
void Set3DUIOrder(Transform& trans, int order, int& result) {
  ObjectUtil::Set3DUIOrder(trans, order);
  // Copied only after the walk, which advances order in place; with no mesh renderer below trans
  // the starting number comes back unchanged.
  result = order;
}

// Splits the three in-out floats into inputs and results: x, y and z are local copies that the
// call overwrites with the screen position, and the script gets that as three return values.
void WorldToScreenPos(const render::Camera& camera, float x, float y, float z, float& outX, float& outY, float& outZ) {
  ObjectUtil::WorldToScreenPos(camera, x, y, z);
  outX = x;
  outY = y;
  outZ = z;
}

// Turns an array the script left out into an empty one, which ObjectUtil::UpdateMesh takes as a
// channel to leave empty. The argument is taken by value so that its storage can be moved out, not
// copied.
std::vector<float> OrEmpty(std::optional<std::vector<float>> numbers) {
  return numbers ? std::move(*numbers) : std::vector<float>();
}

void UpdateMesh(render::Mesh& mesh, const std::vector<float>& vertices, const std::vector<int>& triangles,
                const std::vector<float>& uvs, std::optional<std::vector<float>> colors, std::optional<bool> hasAlpha,
                std::optional<std::vector<float>> uv2, std::optional<std::vector<float>> uv3) {
  // The spans passed here view the vectors OrEmpty returns, which live only until this statement
  // ends, long enough for the call but no longer. A missing hasAlpha means groups of three: six
  // colour numbers then give two colours with alpha 1, while with true they give one colour and
  // the last two are dropped.
  ObjectUtil::UpdateMesh(mesh, vertices, triangles, uvs, OrEmpty(std::move(colors)), hasAlpha.value_or(false),
                         OrEmpty(std::move(uv2)), OrEmpty(std::move(uv3)));
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const ObjectUtil*) {
  // Overloaded functions need lua::Pick to name each signature, since their bare address is
  // ambiguous; the overloads then share one script name. The unqualified UpdateMesh, Set3DUIOrder
  // and WorldToScreenPos are the wrappers above, not the ObjectUtil functions.
  static constexpr lua::Member kMembers[] = {
      lua::Function<&ObjectUtil::SetActive>("SetActive"),
      lua::Function<&ObjectUtil::GetTransform>("GetTransform"),
      lua::Function<&ObjectUtil::GetObjectActive>("GetObjectActive"),
      lua::Function<&ObjectUtil::SetCameraPos>("SetCameraPos"),
      lua::Function<&ObjectUtil::GetCameraTran>("GetCameraTran"),
      lua::Function<&ObjectUtil::LerpCameraPos>("LerpCameraPos"),
      lua::Function<&ObjectUtil::SetObjectRotation>("SetObjectRotation"),
      lua::Function<&ObjectUtil::SetObjectEuler>("SetObjectEuler"),
      lua::Function<&ObjectUtil::AddObjectRotation>("AddObjectRotation"),
      lua::Function<lua::Pick<void(Transform&, float, float, float)>(&ObjectUtil::SetObjectTransform),
                    lua::Pick<void(GameObject&, float, float, float)>(&ObjectUtil::SetObjectTransform),
                    lua::Pick<void(Transform&, const glm::vec3&)>(&ObjectUtil::SetObjectTransform),
                    lua::Pick<void(GameObject&, const glm::vec3&)>(&ObjectUtil::SetObjectTransform)>(
          "SetObjectTransform"),
      lua::Function<&ObjectUtil::SetObjectTransformUp>("SetObjectTransformUp"),
      lua::Function<&ObjectUtil::SetObjectLookRotation>("SetObjectLookRotation"),
      lua::Function<&ObjectUtil::SetObjectZero>("SetObjectZero"),
      lua::Function<&ObjectUtil::TranslateRight>("TranslateRight"),
      lua::Function<&ObjectUtil::GetLocalPosition>("GetLocalPosition"),
      lua::Function<&ObjectUtil::GetPosition>("GetPosition"),
      lua::Function<lua::Pick<void(GameObject&, float, float, float)>(&ObjectUtil::SetScale),
                    lua::Pick<void(GameObject&, const glm::vec3&)>(&ObjectUtil::SetScale)>("SetScale"),
      lua::Function<lua::Pick<void(GameObject&, GameObject*)>(&ObjectUtil::SetParent),
                    lua::Pick<void(Transform&, Transform*)>(&ObjectUtil::SetParent)>("SetParent"),
      lua::Function<&ObjectUtil::DestoryObj>("DestoryObj"),
      lua::Function<&ObjectUtil::LogPos>("LogPos"),
      lua::Function<&ObjectUtil::SetTexture>("SetTexture"),
      lua::Function<&ObjectUtil::ReSetSpriteRendererAlpha>("ReSetSpriteRendererAlpha"),
      lua::Function<&ObjectUtil::ReSetSpriteRendererColor>("ReSetSpriteRendererColor"),
      lua::Function<&ObjectUtil::SetMeshUV2>("SetMeshUV2"),
      lua::Function<&ObjectUtil::SetMeshColors>("SetMeshColors"),
      lua::Function<&UpdateMesh>("UpdateMesh"),
      lua::Function<&ObjectUtil::SetObjectLayerMaskInChildren>("SetObjectLayerMaskInChildren"),
      lua::Function<&Set3DUIOrder>("Set3DUIOrder"),
      lua::Function<&WorldToScreenPos>("WorldToScreenPos"),
      lua::Function<&ObjectUtil::SetObjTextureScaleAndOffset>("SetObjTextureScaleAndOffset"),
      lua::Function<&ObjectUtil::SetMeshRenderTextureScaleAndOffset>("SetMeshRenderTextureScaleAndOffset"),
  };
  // Static storage keeps the returned reference valid after the call.
  static constexpr lua::ClassInfo kClass{"ObjectUtil", kMembers};
  return kClass;
}

}  // namespace ashen
