// Making tweens: of any value through a getter and setter, and of the placements of scene
// objects. Each new tween joins the current engine's manager and returns a reference that is
// good for the rest of the call (to chain settings); keep weak_from_this() beyond it.
//
// Lens and material properties are values behind accessors, tweened with To and owned by what
// carries them, so that destroying it kills the tween:
//   To<float>(getSize, setSize, 3.5f, 0.4).SetTarget(camera.weak());
//   Fade(getColour, setColour, 0.0f, 0.1).SetTarget(renderer.weak());
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/lua/class_info.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/tweener.h"

namespace ashen::engine {
class Transform;
}

namespace ashen::tween {

template <typename T>
Tweener<T>& To(typename Tweener<T>::Getter getter, typename Tweener<T>::Setter setter, T end, double duration) {
  return Tweens().Add(std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), end, duration));
}

// A colour's alpha to `alpha`; its red, green and blue are read afresh on every step, so a
// colour tween running at the same time keeps them.
Tweener<float>& Fade(Tweener<glm::vec4>::Getter getter, Tweener<glm::vec4>::Setter setter, float alpha, double duration);

// Placements: owned by the placement, killed when its object is destroyed.
Tweener<glm::vec3>& Move(engine::Transform& transform, glm::vec3 worldEnd, double duration);
Tweener<glm::vec3>& LocalMove(engine::Transform& transform, glm::vec3 end, double duration);
Tweener<glm::quat>& LocalRotate(engine::Transform& transform, glm::quat end, double duration);
Tweener<glm::vec3>& Scale(engine::Transform& transform, glm::vec3 end, double duration);

// An empty sequence, to place tweens in.
Sequence& NewSequence();

// The tweens owned by `target` (SetTarget), killed; returns how many.
std::size_t KillTweensOf(const void* target, bool complete = false);

// The functions above as Lua sees them: Client.Tweens.
class TweenFunctions {};
const lua::ClassInfo& LuaClassOf(const TweenFunctions*);

}  // namespace ashen::tween
