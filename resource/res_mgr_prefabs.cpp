#include "platform/bundle/scene_object_template.h"
#include "platform/engine/game_object.h"
#include "resource/res_mgr.h"

namespace ashen {

namespace {

engine::GameObject* instantiate(const bundle::TemplateNode& node, engine::GameObject* parent) {
  const auto object = engine::GameObject::Create(node.name, parent);
  auto& transform = object->transform();
  transform.localPosition = node.position;
  transform.localRotation = node.rotation;
  transform.localScale = node.scale;
  for (const auto& child : node.children) instantiate(child, object.get());
  object->SetActive(node.active);
  return object.get();
}

}  // namespace

engine::GameObject* ResMgr::InstantiatePrefab(std::string_view path) {
  const auto prefab = LoadPrefabSync(path);
  return prefab ? instantiate(prefab->root(), nullptr) : nullptr;
}

}  // namespace ashen
