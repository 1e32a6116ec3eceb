// Component classes registered by name: lists registered again change nothing, a second class
// under a name taken is refused, and a class found by name is made on the object.
#include "platform/engine/component_factory.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace ashen::engine {
namespace {

struct Compass : Component {};
struct OtherCompass : Component {};

}  // namespace

const lua::ClassInfo& LuaClassOf(const Compass*) {
  static constexpr lua::ClassInfo kClass{"Compass", {}};
  return kClass;
}
const lua::ClassInfo& LuaClassOf(const OtherCompass*) {
  static constexpr lua::ClassInfo kClass{"Compass", {}};
  return kClass;
}

namespace {

TEST(ComponentFactoryTest, ClassesAreMadeByNameAndANameNamesOneClass) {
  Engine engine;
  auto& factory = ComponentFactory::Of(engine);
  static constexpr ComponentType kTypes[] = {ComponentTypeOf<Compass>()};
  factory.Register(kTypes);
  factory.Register(kTypes);  // a restart registers its lists again
  EXPECT_EQ(factory.Find("Nothing"), nullptr);
  const ComponentType* compass = factory.Find("Compass");
  ASSERT_NE(compass, nullptr);

  const auto object = GameObject::Create("Ship");
  Component* added = object->AddComponent(*compass);
  EXPECT_EQ(object->GetComponent<Compass>(), added);
  EXPECT_EQ(compass->asClass(*added), static_cast<void*>(object->GetComponent<Compass>()));

  static constexpr ComponentType kOther[] = {ComponentTypeOf<OtherCompass>()};
  EXPECT_THROW(factory.Register(kOther), std::logic_error);
  EXPECT_EQ(factory.Find("Compass"), compass);
}

}  // namespace
}  // namespace ashen::engine
