// The Lua surface of Hero, on top of Unit's.
#include "platform/lua/tests/hero.h"

#include "platform/lua/class_binding.h"

namespace ashen::lua::testing {

std::shared_ptr<Hero> Hero::Recruit(std::string name) {
  auto hero = std::make_shared<Hero>();
  hero->SetName(std::move(name));
  hero->hp = 20;
  return hero;
}

const ClassInfo& LuaClassOf(const Hero*) {
  static constexpr Member kMembers[] = {
      Function<&Hero::Recruit>("Recruit"),
      Method<&Hero::Rally>("Rally"),
      Property<&Hero::banners>("banners"),
  };
  static constexpr ClassInfo kClass = DerivedClass<Hero, Unit>("Hero", kMembers);
  return kClass;
}

}  // namespace ashen::lua::testing
