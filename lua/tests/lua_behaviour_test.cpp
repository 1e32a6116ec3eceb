// LuaBehaviour and LuaAnimationEvent: the Lua object of a behaviour, the forwarded lifecycle,
// the records of Create, and the callbacks of animation events.
#include "lua/lua_behaviour.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lua/lua_animation_event.h"
#include "lua/tests/lua_host_fixture.h"
#include "platform/engine/input.h"

namespace ashen::testing {
namespace {

using ::testing::ElementsAre;

// A module whose objects write every call they get into the global list `calls`.
constexpr const char* kRecorder = R"(
  calls = calls or {}
  local Recorder = {}
  Recorder.__index = Recorder
  function Recorder.New(behaviour)
    calls[#calls + 1] = "New:" .. behaviour.LuaPath
    return setmetatable({ behaviour = behaviour }, Recorder)
  end
  local function record(name)
    Recorder[name] = function(self, arg)
      local extra = ""
      if type(arg) == "boolean" then extra = ":" .. tostring(arg) end
      if type(arg) == "userdata" then extra = arg == self.behaviour and ":self" or ":other" end
      calls[#calls + 1] = name .. extra
    end
  end
  for _, name in ipairs({ "Awake", "Start", "Update", "LateUpdate", "FixedUpdate", "OnDestroy",
                          "OnApplicationFocus", "OnApplicationPause", "KeyEscape" }) do
    record(name)
  end
  return Recorder
)";

// Supplies two modules: Game/Recorder, which logs its calls with their arguments, and
// Game/Partial, whose objects have Update and nothing else. Both write to the global list calls,
// so one list shows the order across behaviours.
class LuaBehaviourTest : public LuaHostTest {
 protected:
  LuaBehaviourTest() {
    // The environment already exists here, but the base fixture's source callback looks in this
    // map at the moment a module is requested, so entries added now are found.
    sources["Game/Recorder"] = kRecorder;
    sources["Game/Partial"] = "calls = calls or {} return { New = function() return { Update = function() calls[#calls + 1] = 'partial' end } end }";
    engine.time().SetFixedDeltaTime(1.0);  // no fixed steps unless a test asks for them
  }
  // The fallback gives an empty vector when no module has been loaded yet and the global is still
  // nil.
  std::vector<std::string> calls() { return eval<std::vector<std::string>>("calls or {}"); }
  // Replaces the table instead of emptying it. That works because the modules look up the global
  // calls anew on each write and keep no reference to the old table.
  void clearCalls() { lua().DoString("calls = {}"); }
};

TEST_F(LuaBehaviourTest, AddingTheSameModuleTwiceGivesOneBehaviourAwokenOnce) {
  engine::GameObject& object = makeObject("Panel");
  LuaBehaviour* first = LuaBehaviour::AddLuaComponent(object, "Game/Recorder");
  LuaBehaviour* second = LuaBehaviour::AddLuaComponent(object, "Game/Recorder");
  EXPECT_EQ(first, second);
  // One New and one Awake for two adds show that the second add returned the existing behaviour.
  // New already reads LuaPath, so the path must be set before the Lua object is made. The suffix
  // :self means Awake got the same behaviour that New received.
  EXPECT_THAT(calls(), ElementsAre("New:Game/Recorder", "Awake:self"));
  ASSERT_TRUE(first->GetLuaTable());
  // The table is the object that New returned, and Recorder stored its behaviour argument in this
  // field.
  EXPECT_EQ(first->GetLuaTable().Get<LuaBehaviour*>("behaviour"), first);

  LuaBehaviour* other = LuaBehaviour::AddLuaComponent(object, "Game/Partial");
  EXPECT_NE(other, first) << "another module is another behaviour";
}

TEST_F(LuaBehaviourTest, TheLifecycleIsForwardedInTheEngineOrder) {
  engine::GameObject& object = makeObject("Panel");
  LuaBehaviour::AddLuaComponent(object, "Game/Recorder");
  // New and Awake were logged during the add itself; dropping them leaves only what the step
  // causes.
  clearCalls();
  engine.time().SetFixedDeltaTime(0.02);
  // A step as long as the fixed interval gives exactly one FixedUpdate, which comes after Start
  // and before Update.
  engine.Step(0.02);
  EXPECT_THAT(calls(), ElementsAre("Start", "FixedUpdate", "Update", "LateUpdate"));

  clearCalls();
  engine.SendApplicationFocus(false);
  engine.SendApplicationPause(true);
  // OnDestroy is called before this returns, so its record can be checked at once. The fixture
  // holds only weak pointers and skips the object at teardown.
  engine::GameObject::DestroyImmediate(&object);
  EXPECT_THAT(calls(), ElementsAre("OnApplicationFocus:false", "OnApplicationPause:true", "OnDestroy:self"));
}

TEST_F(LuaBehaviourTest, EscapeCallsUpdateThenKeyEscapeInTheSameFrame) {
  LuaBehaviour::AddLuaComponent(makeObject("Panel"), "Game/Recorder");
  // Uses up the frame that calls Start, so the lists below hold nothing but per-frame calls.
  engine.Step(1.0 / 30);
  clearCalls();
  engine::Input::PressKey(engine::KeyCode::Escape);
  engine.Step(1.0 / 30);
  EXPECT_THAT(calls(), ElementsAre("Update", "KeyEscape", "LateUpdate"));
  clearCalls();
  // No key is pressed anew, so KeyEscape is missing from this frame: one press counts for one step
  // only.
  engine.Step(1.0 / 30);
  EXPECT_THAT(calls(), ElementsAre("Update", "LateUpdate"));
}

TEST_F(LuaBehaviourTest, MissingFunctionsAreSkipped) {
  LuaBehaviour::AddLuaComponent(makeObject("Panel"), "Game/Partial");
  engine::Input::PressKey(engine::KeyCode::Escape);
  engine.Step(1.0 / 30);
  // Awake, Start, LateUpdate and KeyEscape have no function in this module and leave neither a
  // call nor an error; Update alone logs, once for the one step.
  EXPECT_THAT(calls(), ElementsAre("partial"));
  EXPECT_TRUE(errors().empty());
}

TEST_F(LuaBehaviourTest, CreateRecordsTheObjectUnderItsTemplatePath) {
  int made = 0;
  // Stands in for the loading of templates. It counts its calls in made, so a repeated Create that
  // returns the recorded object shows as an unchanged count, and it returns null for the one path
  // that cannot be made.
  LuaBehaviour::SetTemplateInstantiator([&](const std::string& path) -> engine::GameObject* {
    ++made;
    return path == "Prefabs/Missing" ? nullptr : &makeObject(path);
  });
  engine::GameObject* object = LuaBehaviour::Create("Prefabs/Shop", "Game/Recorder");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(LuaBehaviour::Create("Prefabs/Shop", "Game/Recorder"), object) << "a recorded path is not made again";
  EXPECT_EQ(made, 1);
  ASSERT_NE(LuaBehaviour::GetBehaviour("Prefabs/Shop"), nullptr);
  EXPECT_EQ(LuaBehaviour::GetBehaviour("Prefabs/Shop")->LuaPath, "Game/Recorder");

  // A weak pointer lets the test look at the object after disposal without keeping it alive
  // itself.
  const std::weak_ptr<engine::GameObject> weak = object->weak_from_this();
  LuaBehaviour::DisposeBehaviour("Prefabs/Shop");
  // Both outcomes count as disposed: the memory is already freed, or something still holds an
  // object marked as destroyed. The expired check comes first because lock would give null for a
  // freed object.
  EXPECT_TRUE(weak.expired() || weak.lock()->isDestroyed());
  EXPECT_EQ(LuaBehaviour::GetBehaviour("Prefabs/Shop"), nullptr);

  EXPECT_EQ(LuaBehaviour::Create("Prefabs/Missing", "Game/Recorder"), nullptr);
  // The failed instantiation is the only thing in this test that logs an error; disposing and
  // looking up a path without a record stay silent.
  EXPECT_EQ(errors().size(), 1u);
}

TEST_F(LuaBehaviourTest, DisposeLuaTableTearsDownTheListedBehaviours) {
  engine::GameObject& listed = makeObject("Listed");
  engine::GameObject& kept = makeObject("Kept");
  lua().DoString(R"(
    local listed = Client.LuaBehaviour.AddLuaComponent(Client.GameObject.Find("Listed"), "Game/Recorder")
    Client.LuaBehaviour.AddToBehaviourList(listed)
    Client.LuaBehaviour.AddLuaComponent(Client.GameObject.Find("Kept"), "Game/Partial")
  )");
  clearCalls();
  LuaBehaviour::DisposeLuaTable();
  // Only the component is removed. The scene object stays, which is why it can still be asked for
  // its components here.
  EXPECT_EQ(listed.GetComponent<LuaBehaviour>(), nullptr);
  EXPECT_NE(kept.GetComponent<LuaBehaviour>(), nullptr);
  // Recorder would log OnDestroy if its object were still attached when the component went.
  EXPECT_THAT(calls(), ElementsAre()) << "its Lua object was dropped first";
}

// Scripts fill BehaviourList as a dictionary keyed by scene object, for DisposeLuaTable.
TEST_F(LuaBehaviourTest, ScriptsKeepBehaviourListAsADictionaryOfSceneObjects) {
  engine::GameObject& first = makeObject("First");
  engine::GameObject& second = makeObject("Second");
  engine::GameObject& unlisted = makeObject("Unlisted");
  // The count is read at 2 before the removal, and views is read through a fresh BehaviourList
  // after it, giving 1. TryGetValue returns a flag and then the value, with nil for a missing key.
  // Remove returns true once and false for a key already gone.
  lua().DoString(R"(
    local first, second = Client.GameObject.Find("First"), Client.GameObject.Find("Second")
    list = Client.LuaBehaviour.BehaviourList
    list:Add(first, Client.LuaBehaviour.AddLuaComponent(first, "Game/Recorder"))
    list:Add(second, Client.LuaBehaviour.AddLuaComponent(second, "Game/Partial"))
    Client.LuaBehaviour.AddLuaComponent(Client.GameObject.Find("Unlisted"), "Game/Partial")
    counted = list.Count
    found, behaviour = list:TryGetValue(first)
    foundPath = behaviour.LuaPath
    missing, none = list:TryGetValue(Client.GameObject.Find("Unlisted"))
    removed, removedAgain = list:Remove(second), list:Remove(second)
    views = Client.LuaBehaviour.BehaviourList.Count
    containsFirst, containsSecond = list:ContainsKey(first), list:ContainsKey(second)
    behaviour = nil
  )");
  EXPECT_TRUE(eval<bool>("counted == 2 and found and foundPath == 'Game/Recorder' and not missing and none == nil"));
  EXPECT_TRUE(eval<bool>("removed and not removedAgain and views == 1")) << "every view shows the one list";
  EXPECT_TRUE(eval<bool>("containsFirst and not containsSecond"));
  clearCalls();
  LuaBehaviour::DisposeLuaTable();
  EXPECT_EQ(first.GetComponent<LuaBehaviour>(), nullptr);
  EXPECT_NE(second.GetComponent<LuaBehaviour>(), nullptr) << "removed from the list, so kept";
  EXPECT_NE(unlisted.GetComponent<LuaBehaviour>(), nullptr);
  // The script's handle to the list stays usable after the disposal and shows it emptied.
  EXPECT_EQ(eval<int>("list.Count"), 0);
  lua().DoString("list = nil");
}

// A later registration under a taken name is ignored. If it replaced the first, or both ran in
// order, hits would be 100 and not 1.
TEST_F(LuaBehaviourTest, AnimationEventsRunTheFirstCallbackOfTheirName) {
  auto* events = makeObject("Animated").AddComponent<LuaAnimationEvent>();
  lua().DoString(R"(
    Client.LuaAnimationEvent.AddEvent("Hit", function() hits = (hits or 0) + 1 end)
    Client.LuaAnimationEvent.AddEvent("Hit", function() hits = 100 end)
  )");
  events->DoAction("Hit");
  events->DoAction("Unknown");
  EXPECT_EQ(eval<int>("hits"), 1);
  // Clear drops the registrations, so the same action finds no callback and hits stays at 1.
  LuaAnimationEvent::Clear();
  events->DoAction("Hit");
  EXPECT_EQ(eval<int>("hits"), 1);
}

// The method form registers in the table every component shares.
TEST_F(LuaBehaviourTest, AnAnimationEventAddedOnOneComponentFiresOnAnother) {
  auto* registering = makeObject("Registering").AddComponent<LuaAnimationEvent>();
  auto* firing = makeObject("Firing").AddComponent<LuaAnimationEvent>();
  lua().Env().Globals().Set("registering", registering);
  // The colon form passes the component as first argument, yet the static form after it meets the
  // same name and is ignored, which leaves landed at 1. The callback outlives the global that was
  // used to register it.
  lua().DoString(R"(
    registering:AddEvent("Land", function() landed = (landed or 0) + 1 end)
    Client.LuaAnimationEvent.AddEvent("Land", function() landed = 100 end)
    registering = nil
  )");
  firing->DoAction("Land");
  EXPECT_EQ(eval<int>("landed"), 1);
}

}  // namespace
}  // namespace ashen::testing
