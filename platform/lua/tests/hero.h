// Hero: a Unit with more to it, for the tests of derived classes.
#pragma once

#include <memory>
#include <string>

#include "platform/lua/class_info.h"
#include "platform/lua/tests/unit.h"

namespace ashen::lua::testing {

class Hero : public Unit {
 public:
  static std::shared_ptr<Hero> Recruit(std::string name);
  std::string Rally() const { return Name() + " rallies"; }
  int banners = 2;
};

const ClassInfo& LuaClassOf(const Hero*);

}  // namespace ashen::lua::testing
