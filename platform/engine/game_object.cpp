/*
 * Keeps the tree of scene objects and drives the lifecycle calls of their components. A transform
 * stores only local values and works out world ones by walking up through its owner's parents. A
 * change of parent or active flag first brings the cached hierarchyActive_ flags up to date, then
 * runs Awake, OnEnable or OnDisable through RunGuarded, so callbacks see the finished tree.
 * Destruction is either queued in the engine or done at once, children before components, and the
 * destroyed_ flags stop a second pass.
 */
#include "platform/engine/game_object.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/engine/component_factory.h"
#include "platform/engine/engine.h"
#include "platform/engine/guarded_call.h"
#include "platform/engine/scene.h"
#include "platform/log/engine_log.h"

namespace ashen::engine {
namespace {

Scene* sceneForNewObject() {
  auto& scenes = Engine::Current().scenes();
  if (scenes.activeScene() == nullptr) scenes.SetActiveScene(scenes.CreateScene("Untitled"));
  return scenes.activeScene();
}

// Depth first, an object before its children. An inactive object is skipped with its whole
// subtree, which loses nothing because no object below it can be active.
GameObject* findByName(const std::vector<std::shared_ptr<GameObject>>& objects, std::string_view name) {
  for (const auto& object : objects) {
    if (!object->activeSelf() || object->isDestroyed()) continue;
    if (object->name() == name) return object.get();
    if (auto* found = findByName(object->children(), name)) return found;
  }
  return nullptr;
}

}  // namespace

glm::mat4 Transform::localToWorldMatrix() const {
  glm::mat4 local = glm::mat4(1.0f);
  local[3] = glm::vec4(localPosition, 1.0f);
  local = local * glm::mat4_cast(localRotation);
  // Scaling the columns equals multiplying by a scale matrix on the right: a point is scaled, then
  // rotated, then moved. With scale 2, no rotation and position x 5, local x 1 lands at 7.
  local[0] *= localScale.x;
  local[1] *= localScale.y;
  local[2] *= localScale.z;
  const Transform* up = parent();
  return up != nullptr ? up->localToWorldMatrix() * local : local;
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

void Transform::SetPosition(const glm::vec3& world) {
  const Transform* up = parent();
  // The parent's inverse matrix takes the world point into the parent's space: under an unrotated
  // parent at x 10 with scale 2, world x 14 becomes local x 2.
  localPosition = up != nullptr ? glm::vec3(glm::inverse(up->localToWorldMatrix()) * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::rotation() const {
  const Transform* up = parent();
  return up != nullptr ? up->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
  const Transform* up = parent();
  localRotation = up != nullptr ? glm::inverse(up->rotation()) * world : world;
}

glm::vec3 Transform::lossyScale() const {
  const glm::mat4 world = localToWorldMatrix();
  return {glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // World values are read before the move, since afterwards the same local values would be taken
  // relative to the new parent.
  const glm::vec3 worldPosition = position();
  const glm::quat worldRotation = rotation();
  const glm::vec3 worldScale = lossyScale();
  owner_->SetParent(parent != nullptr ? &parent->gameObject() : nullptr);
  if (!worldPositionStays) return;
  SetPosition(worldPosition);
  SetRotation(worldRotation);
  const Transform* up = this->parent();
  // A parent flattened to zero on an axis leaves that axis's local scale as it was.
  const glm::vec3 parentScale = up != nullptr ? up->lossyScale() : glm::vec3(1.0f);
  for (int axis = 0; axis < 3; ++axis) {
    if (parentScale[axis] != 0.0f) localScale[axis] = worldScale[axis] / parentScale[axis];
  }
}

int Transform::childCount() const { return static_cast<int>(owner_->children().size()); }

Transform& Transform::GetChild(int index) const {
  const auto& children = owner_->children();
  if (index < 0 || index >= static_cast<int>(children.size())) {
    throw std::out_of_range("GetChild: index " + std::to_string(index) + " is outside the " +
                            std::to_string(children.size()) + " children");
  }
  return children[static_cast<std::size_t>(index)]->transform();
}

Transform* Transform::parent() const {
  GameObject* up = owner_->parent();
  return up != nullptr ? &up->transform() : nullptr;
}

// Takes one name per pass: "a/b" looks for child a, then for b below it. Without a slash, npos
// makes substr take the whole rest. An empty path gives this transform itself, and inactive
// objects are found too.
Transform* Transform::Find(std::string_view path) const {
  GameObject* current = owner_;
  while (!path.empty() && current != nullptr) {
    const std::size_t slash = path.find('/');
    current = current->FindChild(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return current != nullptr ? &current->transform() : nullptr;
}

std::weak_ptr<const Transform> Transform::weak_from_this() const {
  const std::shared_ptr<GameObject> owner = owner_->weak_from_this().lock();
  if (!owner) return {};
  // The aliasing constructor shares the owner's reference count but points at the transform, so
  // the weak pointer expires with the object.
  return std::shared_ptr<const Transform>(owner, this);
}

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), transform_(*this), scene_(scene) {}

GameObject::~GameObject() = default;

std::shared_ptr<GameObject> GameObject::Create(std::string name, GameObject* parent) {
  Scene* scene = parent != nullptr ? parent->scene_ : sceneForNewObject();
  auto object = std::make_shared<GameObject>(std::move(name), scene);
  if (parent != nullptr) {
    object->parent_ = parent;
    object->refreshHierarchyActive();
    parent->children_.push_back(object);
  } else {
    scene->addRoot(object);
  }
  return object;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  auto& scenes = Engine::Current().scenes();
  const std::size_t slash = nameOrPath.find('/');
  for (Scene* scene : scenes.loadedScenes()) {
    if (slash == std::string_view::npos) {
      if (auto* found = findByName(scene->rootObjects(), nameOrPath)) return found;
      continue;
    }
    for (const auto& root : scene->rootObjects()) {
      // Roots sharing the first name are tried in turn until one leads to an active object; below
      // the root only the first sibling of a name is followed.
      if (root->isDestroyed() || root->name() != nameOrPath.substr(0, slash)) continue;
      Transform* found = root->transform().Find(nameOrPath.substr(slash + 1));
      if (found != nullptr && found->gameObject().activeInHierarchy()) return &found->gameObject();
    }
  }
  return nullptr;
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (const auto& child : children_) {
    if (!child->destroyed_ && child->name_ == name) return child.get();
  }
  return nullptr;
}

bool GameObject::isSelfOrAncestorOf(const GameObject* object) const {
  for (; object != nullptr; object = object->parent_) {
    if (object == this) return true;
  }
  return false;
}

void GameObject::SetParent(GameObject* parent) {
  if (parent == parent_) return;
  // Under itself or one of its descendants the object would leave every scene's tree and own
  // itself through its children.
  if (isSelfOrAncestorOf(parent)) {
    log::EngineLog::Write(log::LogKind::Error, "Cannot set the parent of '" + name_ + "' to '" + parent->name_ +
                                                   "': it is the object itself or one of its descendants");
    return;
  }
  // Held because removal from the old parent or scene may drop the last owning reference before
  // the new owner takes one.
  auto self = shared_from_this();
  if (parent_ != nullptr) {
    std::erase(parent_->children_, self);
  } else if (scene_ != nullptr) {
    scene_->removeRoot(this);
  }
  const bool wasActive = activeInHierarchy();
  parent_ = parent;
  refreshHierarchyActive();
  if (parent != nullptr) {
    parent->children_.push_back(self);
    scene_ = parent->scene_;
  } else {
    scene_ = sceneForNewObject();
    scene_->addRoot(self);
  }
  // Callbacks come last, when the object's parent, scene and flags are set. A move between two
  // active parents runs none.
  if (wasActive != activeInHierarchy()) onActivationChanged(!wasActive);
}

void GameObject::refreshHierarchyActive() {
  const bool active = activeSelf_ && (parent_ == nullptr || parent_->hierarchyActive_);
  // Below an object whose state stays, every state stays.
  if (active == hierarchyActive_) return;
  hierarchyActive_ = active;
  refreshComponentsFrameReady();
  for (const auto& child : children_) child->refreshHierarchyActive();
}

void GameObject::refreshComponentsFrameReady() {
  for (const auto& component : components_) component->refreshFrameReady();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  refreshHierarchyActive();
  if (wasActive != activeInHierarchy()) onActivationChanged(active);
}

void GameObject::onActivationChanged(bool active) {
  auto& engine = Engine::Current();
  // Indexes rather than iterators, because a callback may add a component and reallocate the
  // vector. The loop reaches the added one too, but attach has already set its flags, so it isn't
  // woken twice.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* component = components_[i].get();
    if (component->destroyed_) continue;
    if (active) {
      // Awake runs once in a component's life, even for a disabled one; the flag is set before the
      // call so that a nested activation can't repeat it.
      if (!component->awoken_) {
        component->awoken_ = true;
        RunGuarded([component] { component->Awake(); });
      }
      if (component->enabled_ && !component->onEnableCalled_ && !component->destroyed_) {
        component->onEnableCalled_ = true;
        RunGuarded([component] { component->OnEnable(); });
        if (!component->started_) engine.queueStart(component);
      }
    } else {
      // Pairs each OnDisable with an earlier OnEnable; a component that was never enabled gets
      // neither.
      if (component->onEnableCalled_) {
        component->onEnableCalled_ = false;
        RunGuarded([component] { component->OnDisable(); });
      }
      component->StopAllCoroutines();
    }
  }
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i]->activeSelf_) children_[i]->onActivationChanged(active);
  }
}

Component* GameObject::AddComponent(const ComponentType& type) {
  std::shared_ptr<Component> component = type.make();
  Component* raw = component.get();
  attach(std::move(component));
  return raw;
}

void GameObject::attach(std::shared_ptr<Component> component) {
  Component* raw = component.get();
  // Owner and list entry are set before Awake, so Awake can reach its object and find the other
  // components.
  raw->gameObject_ = this;
  components_.push_back(std::move(component));
  auto& engine = Engine::Current();
  engine.registerComponent(raw);
  // On an inactive object Awake waits for onActivationChanged.
  if (!activeInHierarchy()) return;
  // Awake or OnEnable may destroy this component at once, which removes it from components_; this
  // reference keeps raw valid to the end.
  const auto keepAlive = raw->shared_from_this();
  raw->awoken_ = true;
  RunGuarded([raw] { raw->Awake(); });
  if (raw->enabled_ && !raw->destroyed_) {
    raw->onEnableCalled_ = true;
    RunGuarded([raw] { raw->OnEnable(); });
    engine.queueStart(raw);
  }
}

void GameObject::Destroy(GameObject* object) {
  if (object == nullptr || object->destroyed_ || object->destroyQueued_) return;
  object->destroyQueued_ = true;
  // A weak reference is queued, so an object destroyed at once in the meantime isn't kept alive by
  // the queue.
  Engine::Current().queueDestroy(object->weak_from_this());
}

void GameObject::Destroy(Component* component) {
  if (component == nullptr || component->destroyed_) return;
  Engine::Current().queueDestroy(component->weak_from_this());
}

void GameObject::DestroyImmediate(GameObject* object) {
  if (object != nullptr && !object->destroyed_) object->destroyNow();
}

void GameObject::DestroyImmediate(Component* component) {
  if (component == nullptr || component->destroyed_) return;
  const auto keepAlive = component->shared_from_this();
  // Set before any callback, so a nested destruction from OnDisable or OnDestroy returns early
  // instead of running them again.
  component->destroyed_ = true;
  component->refreshFrameReady();
  if (component->onEnableCalled_) {
    component->onEnableCalled_ = false;
    RunGuarded([component] { component->OnDisable(); });
  }
  if (component->awoken_) RunGuarded([component] { component->OnDestroy(); });
  // Stopped after the callbacks, so that routines and delayed calls started in OnDisable or
  // OnDestroy are ended too.
  component->StopAllCoroutines();
  component->CancelInvoke();
  Engine::Current().unregisterComponent(component);
  component->gameObject_->detachComponent(component);
}

void GameObject::detachComponent(Component* component) {
  const auto held = std::find_if(components_.begin(), components_.end(),
                                 [component](const auto& candidate) { return candidate.get() == component; });
  if (held == components_.end()) return;
  // Moving the pointer out first means erasing the slot can't run the component's destructor; the
  // engine takes over the reference.
  std::shared_ptr<Component> detached = std::move(*held);
  components_.erase(held);
  Engine::Current().keepIfBeingCalled(std::move(detached));
}

void GameObject::destroyNow() {
  const auto self = shared_from_this();
  destroyed_ = true;
  refreshComponentsFrameReady();
  // Each child erases itself from children_ at the end of its own destroyNow, which is what ends
  // this loop; the local copy keeps it alive meanwhile.
  while (!children_.empty()) {
    const auto child = children_.back();
    child->destroyNow();
  }
  while (!components_.empty()) DestroyImmediate(components_.back().get());
  if (parent_ != nullptr) {
    std::erase(parent_->children_, self);
    parent_ = nullptr;
  } else if (scene_ != nullptr) {
    scene_->removeRoot(this);
  }
  scene_ = nullptr;
}

}  // namespace ashen::engine
