// LuaBehaviour: binds one scene object to one Lua object, the table that its Lua module's "New"
// makes for the behaviour, and forwards the object's lifecycle and frame calls to that table's
// functions ("Awake", "Start", "Update", "KeyEscape", "LateUpdate", "FixedUpdate",
// "OnApplicationFocus", "OnApplicationPause", "OnDestroy"), each with the table first. A
// function the table lacks is skipped. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/lua/class_info.h"
#include "platform/lua/lua_function.h"
#include "platform/lua/lua_table.h"

namespace ashen {

class LuaBehaviour : public engine::Component {
 public:
  // Makes a scene object from a template path; null when the template does not exist.
  using TemplateInstantiator = std::function<engine::GameObject*(const std::string& templatePath)>;

  // Makes the template's object with the module attached and records it under the template
  // path. A path already recorded gives its live object again instead of a second one.
  static engine::GameObject* Create(const std::string& templatePath, const std::string& luaPath);
  // The object's behaviour of that module, added (and created) when it has none.
  static LuaBehaviour* AddLuaComponent(engine::GameObject& object, const std::string& luaPath);
  // The behaviour of the object recorded under the template path; null when none is.
  static LuaBehaviour* GetBehaviour(const std::string& templatePath);
  // Destroys the object recorded under the template path at once and forgets it.
  static void DisposeBehaviour(const std::string& templatePath);
  // Releases the Lua objects of the behaviours in the list and destroys them at once; empties
  // the list.
  static void DisposeLuaTable();
  // Lua puts behaviours on the list that DisposeLuaTable tears down; the framework never does.
  static void AddToBehaviourList(LuaBehaviour& behaviour);
  // BehaviourList, by scene object, as scripts reach it. Listing an object again replaces its
  // entry; a destroyed behaviour counts as absent.
  static void ListBehaviour(const engine::GameObject& object, LuaBehaviour& behaviour);
  static bool UnlistBehaviour(const engine::GameObject& object);
  static LuaBehaviour* ListedBehaviour(const engine::GameObject& object);
  static std::int32_t ListedBehaviourCount();
  // Where Create gets its objects from; the resource manager's template loading once it serves
  // templates.
  static void SetTemplateInstantiator(TemplateInstantiator instantiator);

  const lua::LuaTable& GetLuaTable() const { return cacheTable_; }

  std::string LuaPath;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;

 private:
  enum Hook : std::size_t { kAwake, kStart, kUpdate, kLateUpdate, kFixedUpdate, kOnDestroy, kFocus, kPause, kKeyEscape, kHookCount };
  static constexpr std::array<const char*, kHookCount> kHookNames{
      "Awake", "Start", "Update", "LateUpdate", "FixedUpdate", "OnDestroy", "OnApplicationFocus", "OnApplicationPause", "KeyEscape"};

  // Makes the Lua object and calls its "Awake"; nothing until LuaPath is set.
  void RunCreationStep();
  void ReleaseLuaObject();

  template <typename... Args>
  void CallHook(Hook hook, const Args&... args) const {
    if (const lua::LuaFunction& function = functions_[hook]) {
      function.Call(cacheTable_, args...);
    }
  }

  lua::LuaTable cacheTable_;
  std::array<lua::LuaFunction, kHookCount> functions_;
};

const lua::ClassInfo& LuaClassOf(const LuaBehaviour*);

}  // namespace ashen
