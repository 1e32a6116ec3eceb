#include "lua/lua_behaviour.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "base/log.h"
#include "lua/x_lua_mgr.h"
#include "platform/engine/input.h"

namespace ashen {
namespace {

struct Records {
  // CreateObjs: the objects made by Create, by template path.
  std::map<std::string, std::weak_ptr<engine::GameObject>, std::less<>> createObjs;
  // BehaviourList: what DisposeLuaTable tears down.
  std::map<const engine::GameObject*, std::weak_ptr<LuaBehaviour>> behaviourList;
  LuaBehaviour::TemplateInstantiator instantiator;
};

Records& TheRecords() {
  static Records records;
  return records;
}

engine::GameObject* RecordedObject(const std::string& templatePath) {
  auto& objects = TheRecords().createObjs;
  const auto found = objects.find(templatePath);
  if (found == objects.end()) {
    return nullptr;
  }
  const std::shared_ptr<engine::GameObject> object = found->second.lock();
  if (!object || object->isDestroyed()) {
    objects.erase(found);
    return nullptr;
  }
  return object.get();
}

// The listed behaviour while it lives; a list entry does not keep it.
LuaBehaviour* LiveBehaviour(const std::weak_ptr<LuaBehaviour>& listed) {
  const std::shared_ptr<LuaBehaviour> behaviour = listed.lock();
  return behaviour && !behaviour->isDestroyed() ? behaviour.get() : nullptr;
}

}  // namespace

engine::GameObject* LuaBehaviour::Create(const std::string& templatePath, const std::string& luaPath) {
  if (engine::GameObject* recorded = RecordedObject(templatePath)) {
    return recorded;
  }
  const TemplateInstantiator& instantiate = TheRecords().instantiator;
  engine::GameObject* object = instantiate ? instantiate(templatePath) : nullptr;
  if (object == nullptr) {
    Log::Error("LuaBehaviour.Create: no template " + templatePath);
    return nullptr;
  }
  AddLuaComponent(*object, luaPath);
  TheRecords().createObjs[templatePath] = object->weak_from_this();
  return object;
}

LuaBehaviour* LuaBehaviour::AddLuaComponent(engine::GameObject& object, const std::string& luaPath) {
  for (const auto& component : object.components()) {
    auto* behaviour = dynamic_cast<LuaBehaviour*>(component.get());
    if (behaviour != nullptr && !behaviour->isDestroyed() && behaviour->LuaPath == luaPath) {
      return behaviour;
    }
  }
  auto* behaviour = object.AddComponent<LuaBehaviour>();
  behaviour->LuaPath = luaPath;
  behaviour->RunCreationStep();
  return behaviour;
}

LuaBehaviour* LuaBehaviour::GetBehaviour(const std::string& templatePath) {
  engine::GameObject* object = RecordedObject(templatePath);
  return object != nullptr ? object->GetComponent<LuaBehaviour>() : nullptr;
}

void LuaBehaviour::DisposeBehaviour(const std::string& templatePath) {
  if (engine::GameObject* object = RecordedObject(templatePath)) {
    TheRecords().createObjs.erase(templatePath);
    engine::GameObject::DestroyImmediate(object);
  }
}

void LuaBehaviour::DisposeLuaTable() {
  auto list = std::move(TheRecords().behaviourList);
  TheRecords().behaviourList.clear();
  for (auto& [object, weak] : list) {
    if (const std::shared_ptr<LuaBehaviour> behaviour = weak.lock()) {
      behaviour->ReleaseLuaObject();
      engine::GameObject::DestroyImmediate(behaviour.get());
    }
  }
}

void LuaBehaviour::AddToBehaviourList(LuaBehaviour& behaviour) { ListBehaviour(behaviour.gameObject(), behaviour); }

void LuaBehaviour::ListBehaviour(const engine::GameObject& object, LuaBehaviour& behaviour) {
  TheRecords().behaviourList[&object] = behaviour.weak<LuaBehaviour>();
}

bool LuaBehaviour::UnlistBehaviour(const engine::GameObject& object) {
  return TheRecords().behaviourList.erase(&object) > 0;
}

LuaBehaviour* LuaBehaviour::ListedBehaviour(const engine::GameObject& object) {
  const auto& list = TheRecords().behaviourList;
  const auto found = list.find(&object);
  return found == list.end() ? nullptr : LiveBehaviour(found->second);
}

std::int32_t LuaBehaviour::ListedBehaviourCount() {
  const auto& list = TheRecords().behaviourList;
  return static_cast<std::int32_t>(
      std::ranges::count_if(list, [](const auto& entry) { return LiveBehaviour(entry.second) != nullptr; }));
}

void LuaBehaviour::SetTemplateInstantiator(TemplateInstantiator instantiator) {
  TheRecords().instantiator = std::move(instantiator);
}

void LuaBehaviour::RunCreationStep() {
  if (LuaPath.empty()) {
    return;
  }
  cacheTable_ = XLuaMgr::Instance().CreateByNew(LuaPath, this);
  if (!cacheTable_) {
    Log::Error("LuaBehaviour: the module " + LuaPath + " made no Lua object");
    return;
  }
  for (std::size_t hook = 0; hook < kHookCount; ++hook) {
    functions_[hook] = cacheTable_.Get<std::optional<lua::LuaFunction>>(kHookNames[hook]).value_or(lua::LuaFunction());
  }
  CallHook(kAwake, this);
}

// Dropping the functions with the table lets the environment be disposed after the behaviour.
void LuaBehaviour::ReleaseLuaObject() {
  for (lua::LuaFunction& function : functions_) {
    function.Reset();
  }
  cacheTable_.Reset();
}

void LuaBehaviour::Awake() { RunCreationStep(); }

void LuaBehaviour::Start() { CallHook(kStart); }

void LuaBehaviour::Update() {
  CallHook(kUpdate);
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
    CallHook(kKeyEscape);
  }
}

void LuaBehaviour::LateUpdate() { CallHook(kLateUpdate); }

void LuaBehaviour::FixedUpdate() { CallHook(kFixedUpdate); }

void LuaBehaviour::OnApplicationFocus(bool hasFocus) { CallHook(kFocus, hasFocus); }

void LuaBehaviour::OnApplicationPause(bool paused) { CallHook(kPause, paused); }

void LuaBehaviour::OnDestroy() {
  struct ReleaseOnExit {
    LuaBehaviour& behaviour;
    ~ReleaseOnExit() { behaviour.ReleaseLuaObject(); }
  } release{*this};
  CallHook(kOnDestroy, this);
}

}  // namespace ashen
