// Scene objects: a name, a transform, a parent and children, active flags, tag and layer, and
// the components that give them behaviour. Objects are owned by their parent or their scene;
// outside code keeps weak references.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"

namespace ashen::engine {

class Scene;
struct ComponentType;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};

  glm::mat4 localToWorldMatrix() const;
  glm::vec3 position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& world);
  // The world scale as the lengths of the world axes: signs and skew from rotated parents are lost.
  glm::vec3 lossyScale() const;

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const;
  // Moves the object under `parent` (null: to a root); with worldPositionStays its world position,
  // rotation and (lossy) scale are kept, else its local ones.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  // The child at `index` in sibling order; std::out_of_range outside 0..childCount()-1.
  Transform& GetChild(int index) const;
  // A child by relative path, "a/b/c"; null when there is none.
  Transform* Find(std::string_view path) const;
  // A transform lives exactly as long as its object, so the object's lifetime is its own.
  std::weak_ptr<const Transform> weak_from_this() const;

 private:
  GameObject* owner_;
};

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  // Creates an object at the root of the active scene, or under `parent`.
  static std::shared_ptr<GameObject> Create(std::string name, GameObject* parent = nullptr);

  // The first active object with this name, or with this path from a root ("A/B/C").
  static GameObject* Find(std::string_view nameOrPath);

  // End-of-frame and immediate destruction of an object (with its children) or a component.
  static void Destroy(GameObject* object);
  static void Destroy(Component* component);
  static void DestroyImmediate(GameObject* object);
  static void DestroyImmediate(Component* component);

  GameObject(std::string name, Scene* scene);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
  GameObject* FindChild(std::string_view name) const;
  void SetParent(GameObject* parent);
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return hierarchyActive_ && !destroyed_; }
  void SetActive(bool active);
  bool isDestroyed() const { return destroyed_; }

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    attach(std::move(component));
    return raw;
  }

  // A component of a class registered by name (component_factory.h).
  Component* AddComponent(const ComponentType& type);

  template <typename T>
  T* GetComponent() const {
    for (const auto& component : components_) {
      if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && !typed->isDestroyed()) return typed;
    }
    return nullptr;
  }

  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Scene;
  friend class SceneManager;

  void attach(std::shared_ptr<Component> component);
  void onActivationChanged(bool active);
  // Brings hierarchyActive_ of this object and its subtree up to date after a change of its own
  // active flag or of its parent.
  void refreshHierarchyActive();
  void refreshComponentsFrameReady();
  void destroyNow();
  void detachComponent(Component* component);
  // True when `object` is this object or lies below it.
  bool isSelfOrAncestorOf(const GameObject* object) const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  Transform transform_;
  Scene* scene_;
  GameObject* parent_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
  bool activeSelf_ = true;
  // activeSelf_ of this object and of every ancestor: the frame loop asks for it of every
  // component in every pass, so it is kept current here rather than found by a walk up the tree.
  bool hierarchyActive_ = true;
  bool destroyed_ = false;
  bool destroyQueued_ = false;
};

// The Lua surface of scene objects (game_object_lua.cpp).
const lua::ClassInfo& LuaClassOf(const GameObject*);
// The Lua surface of transforms (transform_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Transform*);

}  // namespace ashen::engine
