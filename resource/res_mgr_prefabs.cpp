#include "base/log.h"
#include "platform/bundle/scene_object_template.h"
#include "platform/engine/component_factory.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "resource/res_mgr.h"

namespace ashen {

namespace {

// A template's components are made by class name; a name no subsystem registered is left out
// with a warning, and the object is made without it.
void addComponents(const bundle::TemplateNode& node, engine::GameObject& object) {
  const auto& factory = engine::ComponentFactory::Of(engine::Engine::Current());
  for (const auto& component : node.components) {
    if (const engine::ComponentType* type = factory.Find(component.type)) {
      object.AddComponent(*type);
    } else {
      Log::Warning("prefab object {0}: no component class is registered as {1}", node.name, component.type);
    }
  }
}

engine::GameObject* instantiate(const bundle::TemplateNode& node, engine::GameObject* parent) {
  const auto object = engine::GameObject::Create(node.name, parent);
  auto& transform = object->transform();
  transform.localPosition = node.position;
  transform.localRotation = node.rotation;
  transform.localScale = node.scale;
  // Components of an inactive object wait for it to become active before they wake.
  object->SetActive(node.active);
  addComponents(node, *object);
  for (const auto& child : node.children) instantiate(child, object.get());
  return object.get();
}

}  // namespace

engine::GameObject* ResMgr::InstantiatePrefab(std::string_view path) {
  const auto prefab = LoadPrefabSync(path);
  return prefab ? instantiate(prefab->root(), nullptr) : nullptr;
}

}  // namespace ashen
