// The Lua surface of Main: the operations the scripts drive the client's flow with, and the
// fields they read and write.
#include "app/main.h"

#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const Main*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&Main::Instance, &Main::SetInstance>("Instance"),
      lua::StaticProperty<&Main::SavaAccount>("SavaAccount"),
      lua::Function<&Main::Restarted>("Restarted"),
      lua::Method<&Main::InitMain>("InitMain"),
      lua::Method<&Main::StartCheckUpdate>("StartCheckUpdate"),
      lua::Method<&Main::PreRestart>("PreRestart"),
      lua::Method<&Main::GotoGame>("GotoGame"),
      lua::Method<&Main::doEnterGame>("doEnterGame"),
      lua::Method<&Main::Restart>("Restart"),
      lua::Method<&Main::executeRestart>("executeRestart"),
      lua::Method<&Main::StopGameService>("StopGameService"),
      lua::Method<&Main::FinishHotUpdate>("FinishHotUpdate"),
      lua::Property<&Main::isRestart>("isRestart"),
  };
  static constexpr lua::ClassInfo kClass{"Main", kMembers};
  return kClass;
}

}  // namespace ashen
