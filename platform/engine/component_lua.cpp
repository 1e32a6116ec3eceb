// The Lua surface of components: scripts start the routines the framework makes for them on a
// component, usually Main's instance, and stop them through the handles they got back.
#include "platform/engine/component.h"

#include <stdexcept>
#include <utility>

#include "platform/engine/game_object.h"
#include "platform/lua/class_binding.h"

namespace ashen::engine {
namespace {

// A routine runs once: starting it hands its frame to the scheduler, and Lua's value is left
// empty. A host that is not active and enabled drops the routine and gives a handle that is done.
RoutineHandle StartRoutine(Component& host, Routine& routine) {
  if (!routine.valid()) {
    throw std::logic_error("StartCoroutine: this Routine was started already; make a new one to run it again");
  }
  return host.StartCoroutine(std::move(routine));
}

GameObject& ObjectOf(const Component& component) { return component.gameObject(); }

}  // namespace

const lua::ClassInfo& LuaClassOf(const Component*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&ObjectOf>("gameObject"),
      lua::Property<&Component::enabled, &Component::SetEnabled>("enabled"),
      lua::Method<&StartRoutine>("StartCoroutine"),
      lua::Method<&Component::StopCoroutine>("StopCoroutine"),
      lua::Method<&Component::StopAllCoroutines>("StopAllCoroutines"),
  };
  static constexpr lua::ClassInfo kClass{"Component", kMembers};
  return kClass;
}

}  // namespace ashen::engine
