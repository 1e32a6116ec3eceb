// The Lua surface of the gesture component: its switches and thresholds, and subscribing a Lua
// function to a notification by its name ("Drag", "Pinch", ...). A handler gets a table of the
// notification; one that raises is logged and the next notification still arrives.
#include "platform/gesture/gesture_input.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"
#include "platform/lua/lua_function.h"

namespace ashen::lua {

template <>
struct Stack<gesture::Gesture> {
  static void Push(lua_State* state, const gesture::Gesture& g) {
    // No array slots and eight named ones, matching the eight fields set below.
    lua_createtable(state, 0, 8);
    lua_pushinteger(state, static_cast<lua_Integer>(g.kind));
    // lua_setfield pops the value it stores, so the table is back on top after each pair of calls
    // and -2 finds it again once the next value is pushed. Only the table is left at the end.
    lua_setfield(state, -2, "kind");
    lua_pushinteger(state, g.touchCount);
    lua_setfield(state, -2, "touchCount");
    lua::Push(state, g.position);
    lua_setfield(state, -2, "position");
    lua::Push(state, g.startPosition);
    lua_setfield(state, -2, "startPosition");
    lua::Push(state, g.deltaPosition);
    lua_setfield(state, -2, "deltaPosition");
    lua_pushnumber(state, g.actionTime);
    lua_setfield(state, -2, "actionTime");
    lua_pushnumber(state, g.twoFingerDistance);
    lua_setfield(state, -2, "twoFingerDistance");
    lua_pushnumber(state, g.deltaPinch);
    lua_setfield(state, -2, "deltaPinch");
  }
};

}  // namespace ashen::lua

namespace ashen::gesture {
namespace {

// Indexed by GestureKind.
constexpr std::array<std::string_view, 12> kKindNames{"Tap",   "TouchStart", "TouchDown", "LongTap",
                                                      "DragStart", "Drag",   "Pinch",     "DragEnd",
                                                      "PinchEnd",  "TwoFingerUp", "TouchUp", "DoubleTap"};

// The position of the name in kKindNames is the kind, so "Drag", at index 5, gives the event of
// kind 5. The match is exact, case included, and an unknown name throws rather than returning some
// default event.
GestureEvent& EventNamed(GestureInput& input, std::string_view name) {
  for (std::size_t i = 0; i < kKindNames.size(); ++i) {
    if (kKindNames[i] == name) return input.eventOf(static_cast<GestureKind>(i));
  }
  throw lua::LuaException("no gesture notification named \"" + std::string(name) + "\"");
}

GestureEvent::Token Subscribe(GestureInput& input, std::string_view name, lua::LuaFunction handler) {
  // std::function may copy what it holds. With the shared pointer those copies all refer to one
  // LuaFunction, which lives until the last of them is gone.
  auto function = std::make_shared<lua::LuaFunction>(std::move(handler));
  return EventNamed(input, name).Subscribe([function](const Gesture& gesture) { function->Call(gesture); });
}

// Each event numbers its own tokens from 1, so a token means something only together with the name
// it was subscribed under. With another name it could match a different handler.
void Unsubscribe(GestureInput& input, std::string_view name, GestureEvent::Token token) {
  EventNamed(input, name).Unsubscribe(token);
}

// Field is a pointer to a member of GestureSettings. The return type is a plain auto, so the
// caller gets a copy of the value.
template <auto Field>
auto GetSetting(const GestureInput& input) {
  return input.settings.*Field;
}

// The value is stored without a range check and applies from the next recognised frame, even to a
// gesture under way.
template <auto Field, typename Value>
void SetSetting(GestureInput& input, Value value) {
  input.settings.*Field = value;
}

// Ties one settings field to a getter and a setter of its own, both chosen at compile time. Value
// is the type the setter accepts.
template <auto Field, typename Value>
constexpr lua::Member Setting(const char* name) {
  return lua::Property<&GetSetting<Field>, &SetSetting<Field, Value>>(name);
}

}  // namespace

// The unnamed parameter only selects this overload by its type; its value is not used.
const lua::ClassInfo& LuaClassOf(const GestureInput*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&GestureInput::instance>("Instance"),
      lua::StaticProperty<&GestureInput::globalEnabled, &GestureInput::SetGlobalEnabled>("GlobalEnabled"),
      lua::Property<&GestureInput::enable>("enable"),
      Setting<&GestureSettings::dragThreshold, float>("dragThreshold"),
      Setting<&GestureSettings::pinchThreshold, float>("pinchThreshold"),
      Setting<&GestureSettings::tapTime, double>("tapTime"),
      Setting<&GestureSettings::doubleTapTime, double>("doubleTapTime"),
      Setting<&GestureSettings::doubleTapRadius, float>("doubleTapRadius"),
      Setting<&GestureSettings::longTapTime, double>("longTapTime"),
      lua::Method<&Subscribe>("Subscribe"),
      lua::Method<&Unsubscribe>("Unsubscribe"),
  };
  // Static, like the member table it is built from, so the returned reference stays valid.
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<GestureInput, engine::Component>("GestureInput", kMembers);
  return kClass;
}

}  // namespace ashen::gesture
