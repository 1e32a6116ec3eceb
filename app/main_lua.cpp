// The Lua surface of Main: the operations the scripts drive the client's flow with, and the
// fields they read and write. As a component it hosts the routines Lua starts
// (Client.Main.Instance:StartCoroutine(routine)).
#include "app/main.h"

#include <map>
#include <stdexcept>
#include <string>

#include "camera/camera_controller.h"
#include "platform/gesture/gesture_input.h"
#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

// The safe area crosses as a table {x, y, width, height}: a copy, as a rectangle is a value.
using RectFields = std::map<std::string, float>;

RectFields SafeArea() {
  return {{"x", Main::sArea.x}, {"y", Main::sArea.y}, {"width", Main::sArea.width}, {"height", Main::sArea.height}};
}

float FieldOf(const RectFields& fields, const std::string& name) {
  const auto found = fields.find(name);
  if (found == fields.end()) throw std::invalid_argument("sArea needs the numbers x, y, width and height; " + name + " is missing");
  return found->second;
}

void SetSafeArea(const RectFields& fields) {
  Main::sArea = {FieldOf(fields, "x"), FieldOf(fields, "y"), FieldOf(fields, "width"), FieldOf(fields, "height")};
}

// The scene's components Main holds, as weak handles.
template <auto Field>
auto* GetHeld(const Main& main) {
  return (main.*Field).lock().get();
}

template <auto Field, typename T>
void SetHeld(Main& main, T* component) {
  main.*Field = component == nullptr ? std::weak_ptr<T>() : component->template weak<T>();
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const Main*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&Main::Instance, &Main::SetInstance>("Instance"),
      lua::StaticProperty<&Main::SavaAccount>("SavaAccount"),
      lua::StaticProperty<&SafeArea, &SetSafeArea>("sArea"),
      lua::Function<&Main::Restarted>("Restarted"),
      lua::Method<&Main::InitMain>("InitMain"),
      lua::Method<&Main::StartCheckUpdate>("StartCheckUpdate"),
      lua::Method<&Main::PreRestart>("PreRestart"),
      lua::Method<&Main::GotoGame>("GotoGame"),
      lua::Method<&Main::doEnterGame>("doEnterGame"),
      lua::Method<&Main::Restart>("Restart"),
      lua::Method<&Main::executeRestartFromScript>("executeRestart"),
      lua::Method<&Main::StopGameService>("StopGameService"),
      lua::Method<&Main::FinishHotUpdate>("FinishHotUpdate"),
      lua::Property<&Main::isRestart>("isRestart"),
      lua::Property<&GetHeld<&Main::CameraController>, &SetHeld<&Main::CameraController, CameraController>>(
          "CameraController"),
      lua::Property<&GetHeld<&Main::GestureInput>, &SetHeld<&Main::GestureInput, gesture::GestureInput>>(
          "GestureInput"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<Main, engine::Component>("Main", kMembers);
  return kClass;
}

}  // namespace ashen
