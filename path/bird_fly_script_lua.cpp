// Client.BirdFlyScript: the flock's tuning and its working values, as scripts see them.
#include "path/bird_fly_script.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen {
namespace {

// The shared pointer from lock is gone once this returns, so the raw pointer does not keep the
// template alive. It is null when no template is set or the object has been destroyed.
engine::GameObject* Template(const BirdFlyScript& script) { return script.bird.lock().get(); }
// A null object clears the template. The reference is weak, so assigning a template does not
// prolong its life. Only Start spawns from it, so a change after that adds or alters no birds.
void SetTemplate(BirdFlyScript& script, engine::GameObject* object) {
  script.bird = object != nullptr ? object->weak_from_this() : std::weak_ptr<engine::GameObject>();
}

}  // namespace

// The argument only selects the overload and is not read. The template goes through the accessor
// pair above because the field is a weak pointer; the other entries bind their fields directly.
const lua::ClassInfo& LuaClassOf(const BirdFlyScript*) {
  using S = BirdFlyScript;
  // The entries from RandomFrequency to HeightScale are working values: blendModes overwrites them
  // on each Update with a non-zero dt, so a lasting change has to go to the Circling and Fly
  // fields. Number and NumberRange are read only in Start.
  static constexpr lua::Member kMembers[] = {
      lua::Property<&Template, &SetTemplate>("bird"),
      lua::Property<&S::DistributionRange>("DistributionRange"),
      lua::Property<&S::Number>("Number"),
      lua::Property<&S::NumberRange>("NumberRange"),
      lua::Property<&S::SlideRate>("SlideRate"),
      lua::Property<&S::SlideRandomFrequency>("SlideRandomFrequency"),
      lua::Property<&S::SlideRandomFrequencyRandom>("SlideRandomFrequencyRandom"),
      lua::Property<&S::CirclingToFlySpeed>("CirclingToFlySpeed"),
      lua::Property<&S::CirclingRandomFrequency>("CirclingRandomFrequency"),
      lua::Property<&S::CirclingRandomFrequencyRandom>("CirclingRandomFrequencyRandom"),
      lua::Property<&S::CirclingRandomOffset>("CirclingRandomOffset"),
      lua::Property<&S::CirclingFlySpeed>("CirclingFlySpeed"),
      lua::Property<&S::CirclingFlySpeedRange>("CirclingFlySpeedRange"),
      lua::Property<&S::CirclingAnimationScale>("CirclingAnimationScale"),
      lua::Property<&S::CirclingScale>("CirclingScale"),
      lua::Property<&S::CirclingHeightScale>("CirclingHeightScale"),
      lua::Property<&S::FlyRandomFrequency>("FlyRandomFrequency"),
      lua::Property<&S::FlyRandomFrequencyRandom>("FlyRandomFrequencyRandom"),
      lua::Property<&S::FlyRandomOffset>("FlyRandomOffset"),
      lua::Property<&S::FlyFlySpeed>("FlyFlySpeed"),
      lua::Property<&S::FlyFlySpeedRange>("FlyFlySpeedRange"),
      lua::Property<&S::FlyAnimationScale>("FlyAnimationScale"),
      lua::Property<&S::FlyScale>("FlyScale"),
      lua::Property<&S::FlyHeightScale>("FlyHeightScale"),
      lua::Property<&S::animSpeed>("animSpeed"),
      lua::Property<&S::RandomFrequency>("RandomFrequency"),
      lua::Property<&S::RandomFrequencyRandom>("RandomFrequencyRandom"),
      lua::Property<&S::RandomOffset>("RandomOffset"),
      lua::Property<&S::FlySpeed>("FlySpeed"),
      lua::Property<&S::FlySpeedRange>("FlySpeedRange"),
      lua::Property<&S::AnimationScale>("AnimationScale"),
      lua::Property<&S::Scale>("Scale"),
      lua::Property<&S::HeightScale>("HeightScale"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<BirdFlyScript, engine::Component>("BirdFlyScript", kMembers);
  return kClass;
}

}  // namespace ashen
