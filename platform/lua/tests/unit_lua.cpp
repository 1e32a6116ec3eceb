// The Lua surface of Unit, declared as one table.
#include "platform/lua/tests/unit.h"

#include "platform/lua/class_binding.h"

namespace ashen::lua::testing {

// Spawn raises this and nothing lowers it when a unit dies, so it counts spawns, not living units.
// SetTotal overwrites it by integer division: a total of 57 stores 5, and Total then gives 50.
int Unit::count = 0;
const int Unit::kLimit = 99;
// wave() dereferences this without a check, so a test must point it at a living Wave before Lua
// touches Wave or WaveLimit.
Unit::Wave* Unit::currentWave = nullptr;

std::shared_ptr<Unit> Unit::Spawn(std::string name, int hp) {
  auto unit = std::make_shared<Unit>();
  unit->name_ = std::move(name);
  unit->hp = hp;
  ++count;
  return unit;
}

std::string Unit::Describe(int times) const {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += name_;
  }
  return text;
}

std::string Unit::Describe(const std::string& prefix) const { return prefix + name_; }

std::string Unit::Describe(double scale, bool loud) const {
  return name_ + (loud ? "!" : ".") + std::to_string(static_cast<int>(scale * hp));
}

// The low bit of index picks x and its upper half picks y, so corner 3 is (1.5, 2.5). A refused
// index leaves x and y as they were.
bool Unit::TryGetCorner(int index, double& x, double& y) const {
  if (index < 0 || index > 3) {
    return false;
  }
  x = index % 2 == 0 ? 0.0 : 1.5;
  y = index < 2 ? 0.0 : 2.5;
  return true;
}

// Going through Spawn means a clone raises count too.
std::shared_ptr<Unit> Unit::Clone() const { return Spawn(name_ + "'", hp); }

// The pointer only selects the overload for Unit and is never read. Both tables are static because
// the caller receives a reference.
const ClassInfo& LuaClassOf(const Unit*) {
  static constexpr Member kMembers[] = {
      Function<&Unit::Spawn>("Spawn"),
      Function<&Unit::Add>("Add"),
      StaticProperty<&Unit::count>("Count"),
      StaticProperty<&Unit::kLimit>("Limit"),
      StaticProperty<&Unit::Total, &Unit::SetTotal>("Total"),
      StaticField<&Unit::wave, &Unit::Wave::number>("Wave"),
      StaticField<&Unit::wave, &Unit::Wave::limit>("WaveLimit"),
      Property<&Unit::hp>("hp"),
      Property<&Unit::id>("id"),
      Property<&Unit::Name, &Unit::SetName>("Name"),
      Method<&Unit::Heal>("Heal"),
      Method<&Unit::Hp>("GetHp"),
      Method<Pick<std::string(int) const>(&Unit::Describe), Pick<std::string(const std::string&) const>(&Unit::Describe),
             Pick<std::string(double, bool) const>(&Unit::Describe)>("Describe"),
      Method<&Unit::TryGetCorner>("TryGetCorner"),
      Method<&Unit::Fail>("Fail"),
      Method<&Unit::Clone>("Clone"),
      Method<&Unit::Self>("Self"),
      Method<&Unit::Is>("Is"),
      Method<&Unit::Apply>("Apply"),
      Metamethod<&Unit::Hp>("__len"),
      Metamethod<&Unit::WeakerThan>("__lt"),
  };
  static constexpr ClassInfo kClass{"Unit", kMembers};
  return kClass;
}

}  // namespace ashen::lua::testing
