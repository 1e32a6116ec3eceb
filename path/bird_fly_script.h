// BirdFlyScript: a small flock of sprite birds drifting around their parent inside a box. The
// flock circles lazily while the parent is still and flies with purpose as it speeds up; each
// bird's sprite colour tells the bird material its animation speed and its sheet row.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/lua/class_info.h"

namespace ashen {

namespace render {
class SpriteRenderer;
}

class BirdFlyScript : public engine::Component {
 public:
  // Tuning, set by the editor. `bird` is the object each bird copies: its name, rotation and
  // the sprite, material and colour of its sprite renderer.
  std::weak_ptr<engine::GameObject> bird;
  glm::vec3 DistributionRange{4.0f, 1.0f, 4.0f};
  int Number = 10;
  int NumberRange = 6;
  float SlideRate = 0.5f;
  float SlideRandomFrequency = 2.0f;
  float SlideRandomFrequencyRandom = 1.0f;
  float CirclingToFlySpeed = 0.4f;
  float CirclingRandomFrequency = 2.0f;
  float CirclingRandomFrequencyRandom = 1.0f;
  glm::vec3 CirclingRandomOffset{0.3f, 0.2f, 0.3f};
  float CirclingFlySpeed = 1.0f;
  float CirclingFlySpeedRange = 1.0f;
  float CirclingAnimationScale = 0.5f;
  float CirclingScale = 1.0f;
  float CirclingHeightScale = 0.8f;
  float FlyRandomFrequency = 2.0f;
  float FlyRandomFrequencyRandom = 1.0f;
  glm::vec3 FlyRandomOffset{0.1f, 0.3f, 0.1f};
  float FlyFlySpeed = 0.6f;
  float FlyFlySpeedRange = 1.0f;
  float FlyAnimationScale = 0.5f;
  float FlyScale = 1.0f;
  float FlyHeightScale = 0.8f;
  float animSpeed = 0.5f;

  // Working values, blended each frame between circling and flying.
  float RandomFrequency = 0.0f;
  float RandomFrequencyRandom = 0.0f;
  glm::vec3 RandomOffset{0.0f};
  float FlySpeed = 0.0f;
  float FlySpeedRange = 0.0f;
  float AnimationScale = 0.0f;
  float Scale = 0.0f;
  float HeightScale = 0.0f;

  struct Bird {
    std::weak_ptr<engine::GameObject> object;
    std::weak_ptr<render::SpriteRenderer> renderer;
    glm::vec3 BeforePS{0.0f};
    glm::vec3 AfterPS{0.0f};
    float timepass = 0.0f;
    float frequencys = 0.0f;
    float speed = 0.0f;
    glm::vec3 previousPosition{0.0f};
    float SlideTimePass = 0.0f;
    float SlideFrequencys = 0.0f;
    bool IsSlide = false;
    int TopDown = 0;
    int LeftRight = 0;
  };
  const std::vector<Bird>& birds() const { return birds_; }
  // How far the flock is into flying mode, 0 (circling) to 1, as of the last frame.
  float flyingBlend() const { return flyingBlend_; }

  // The sheet row for a direction of flight (each of topDown, leftRight is -1, 0 or 1).
  static float SpriteRow(int topDown, int leftRight);

 protected:
  void Start() override;
  void Update() override;

 private:
  void blendModes(float c);
  void spawn(Bird& flier);
  void drawLeg(Bird& flier) const;
  void advance(Bird& flier, float dt) const;
  void faceMovement(Bird& flier, engine::Transform& body) const;
  glm::vec3 headingBackIntoBox(const glm::vec3& at) const;
  void updateGlide(Bird& flier, float dt) const;
  void drawGlideLength(Bird& flier) const;
  int flockSize() const;

  std::vector<Bird> birds_;
  glm::vec3 previousParentPosition_{0.0f};
  float flyingBlend_ = 0.0f;
};

// The Lua surface (bird_fly_script_lua.cpp).
const lua::ClassInfo& LuaClassOf(const BirdFlyScript*);

}  // namespace ashen
