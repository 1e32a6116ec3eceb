/*
 * Spawns sprite birds in a box around this object and steers each along randomly drawn legs. Start
 * loads the circling tuning into the working values before spawn draws from them. Update then
 * measures the parent's speed, blends those working values, and only afterwards advances the
 * birds, since advance reads them. Within advance a bird moves first, and its facing, next leg,
 * glide state and sprite colour follow from that. Birds are held weakly, so one that has been
 * destroyed is skipped.
 */
#include "path/bird_fly_script.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "base/log.h"
#include "path/ambient_random.h"
#include "platform/engine/engine.h"
#include "platform/render/sprite_renderer.h"

namespace ashen {

using ambient::Draw;
using ambient::Normalised;
using ambient::Progress;

namespace {

// sin 22.5°: beyond it, a movement counts towards the next of eight directions.
constexpr float kEighthTurn = 0.38268f;

// -1, 0 or 1: where the movement m lies along `axis`, within an eighth of a turn.
int Side(const glm::vec3& m, const glm::vec3& axis) {
  const float along = glm::dot(m, Normalised(axis));
  // The sign is opposite to the dot product's. With m = (1, 0, 0) and axis (1, 0, -1) the dot is
  // about 0.707, which gives -1.
  if (along > kEighthTurn) return -1;
  if (along < -kEighthTurn) return 1;
  return 0;
}

// -0.5 beyond the +half edge, +0.5 beyond the -half edge (back into the box), else a draw.
float BackIntoRange(float at, float half) {
  if (at > half) return -0.5f;
  if (at < -half) return 0.5f;
  return Draw(-0.5f, 0.5f);
}

}  // namespace

// Rows are sixteenths from 0 to 0.4375, one for each of eight directions. No movement (0, 0)
// shares 0.4375 with (0, -1). The upper half is left for advance, which adds 0.5.
float BirdFlyScript::SpriteRow(int topDown, int leftRight) {
  if (topDown == 1) return leftRight == -1 ? 0.0625f : leftRight == 0 ? 0.3125f : 0.0f;
  if (topDown == -1) return leftRight == -1 ? 0.1875f : leftRight == 0 ? 0.25f : 0.125f;
  return leftRight == 1 ? 0.375f : 0.4375f;
}

int BirdFlyScript::flockSize() const {
  // Truncation is towards zero: with Number 10 and NumberRange 6, a draw of -0.6 gives -3.6, cut
  // to -3, so 7 birds.
  const int size = Number + static_cast<int>(std::trunc(Draw(-1.0f, 1.0f) * static_cast<float>(NumberRange)));
  // A spread wider than the flock itself gives no birds, never a negative count.
  return std::max(size, 0);
}

void BirdFlyScript::Start() {
  int size = flockSize();
  RandomFrequency = CirclingRandomFrequency;
  RandomFrequencyRandom = CirclingRandomFrequencyRandom;
  RandomOffset = CirclingRandomOffset;
  FlySpeed = CirclingFlySpeed;
  FlySpeedRange = CirclingFlySpeedRange;
  // spawn dereferences the template without a check, so the size has to fall to 0 here.
  if (bird.expired()) {
    Log::Warning("BirdFlyScript: no bird template, the flock stays empty");
    size = 0;
  }
  birds_.resize(static_cast<std::size_t>(size));
  for (Bird& flier : birds_) spawn(flier);
  // Without this, the first Update would take the parent's distance from the origin for movement.
  previousParentPosition_ = transform().position();
}

void BirdFlyScript::spawn(Bird& flier) {
  // A random head start keeps the birds from all turning together. It may exceed the leg drawn
  // below, in which case the first advance ends that leg.
  flier.timepass = Draw(0.0f, RandomFrequency);
  const auto& model = *bird.lock();
  auto object = engine::GameObject::Create(model.name(), &gameObject());
  engine::Transform& body = object->transform();
  body.localRotation = model.transform().localRotation;
  body.localPosition = {Draw(-0.5f, 0.5f) * DistributionRange.x, Draw(-0.5f, 0.5f) * DistributionRange.y,
                        Draw(-0.5f, 0.5f) * DistributionRange.z};
  auto* renderer = object->AddComponent<render::SpriteRenderer>();
  if (const auto* look = model.GetComponent<render::SpriteRenderer>()) {
    renderer->sprite = look->sprite;
    renderer->SetSharedMaterial(look->sharedMaterial());
    renderer->color = look->color;
  }
  flier.renderer = renderer->weak<render::SpriteRenderer>();
  // Equal headings make the first leg straight. RandomOffset weights the axes: while circling, x
  // reaches 0.6 but y only 0.1 before normalising, so flight is mostly level.
  flier.BeforePS = flier.AfterPS = Normalised({Draw(-0.5f, 0.5f) * DistributionRange.x * RandomOffset.x,
                                               Draw(-0.5f, 0.5f) * DistributionRange.y * RandomOffset.y,
                                               Draw(-0.5f, 0.5f) * DistributionRange.z * RandomOffset.z});
  drawLeg(flier);
  drawGlideLength(flier);
  flier.IsSlide = SlideRate >= Draw(0.0f, 1.0f);
  flier.previousPosition = body.position();
  flier.object = object;
}

// RandomFrequencyRandom is a fraction of the leg, FlySpeedRange an absolute width. The circling
// defaults give legs of 1 to 3 seconds and speeds of 0.5 to 1.5.
void BirdFlyScript::drawLeg(Bird& flier) const {
  flier.frequencys = RandomFrequency + Draw(-0.5f, 0.5f) * RandomFrequencyRandom * RandomFrequency;
  flier.speed = FlySpeed + Draw(-0.5f, 0.5f) * FlySpeedRange;
}

void BirdFlyScript::drawGlideLength(Bird& flier) const {
  flier.SlideFrequencys = SlideRandomFrequency + Draw(-1.0f, 1.0f) * SlideRandomFrequencyRandom;
}

void BirdFlyScript::Update() {
  const auto dt = static_cast<float>(engine::Engine::Current().time().deltaTime());
  // The parent's speed is divided by dt. Its previous position stays unchanged too, so movement
  // during a zero-length frame counts in the next one.
  if (dt == 0.0f) return;
  const glm::vec3 parentAt = transform().position();
  const float parentSpeed = glm::length(parentAt - previousParentPosition_) / dt;
  blendModes(std::clamp(parentSpeed / CirclingToFlySpeed, 0.0f, 1.0f));
  for (Bird& flier : birds_) {
    if (!flier.object.expired()) advance(flier, dt);
  }
  previousParentPosition_ = parentAt;
}

// A bird keeps the length and speed of its current leg; new values reach it at its next drawLeg.
void BirdFlyScript::blendModes(float c) {
  flyingBlend_ = c;
  RandomFrequency = glm::mix(CirclingRandomFrequency, FlyRandomFrequency, c);
  RandomFrequencyRandom = glm::mix(CirclingRandomFrequencyRandom, FlyRandomFrequencyRandom, c);
  RandomOffset = glm::mix(CirclingRandomOffset, FlyRandomOffset, c);
  FlySpeed = glm::mix(CirclingFlySpeed, FlyFlySpeed, c);
  FlySpeedRange = glm::mix(CirclingFlySpeedRange, FlyFlySpeedRange, c);
  AnimationScale = glm::mix(CirclingAnimationScale, FlyAnimationScale, c);
  Scale = glm::mix(CirclingScale, FlyScale, c);
  HeightScale = glm::mix(CirclingHeightScale, FlyHeightScale, c);
}

void BirdFlyScript::advance(Bird& flier, float dt) const {
  engine::Transform& body = flier.object.lock()->transform();
  flier.timepass += dt;
  // Normalising after the mix keeps the speed even through a turn: halfway between perpendicular
  // headings the blend is only 0.707 long.
  const glm::vec3 heading =
      Normalised(glm::mix(flier.BeforePS, flier.AfterPS, Progress(flier.timepass, flier.frequencys)));
  body.localPosition += heading * dt * flier.speed;
  // Higher birds are larger; a flat box keeps every bird at its middle height.
  const float height =
      DistributionRange.y != 0.0f ? std::clamp(body.localPosition.y / DistributionRange.y + 0.5f, 0.0f, 1.0f) : 0.5f;
  // With HeightScale 0.8, a bird is 0.8 at the bottom of the box, 0.9 in the middle and 1 at the
  // top.
  body.localScale = glm::vec3(HeightScale + height * (1.0f - HeightScale));
  faceMovement(flier, body);
  if (flier.timepass > flier.frequencys) {
    // The overshoot carries into the next leg. The old target then becomes the start, so the
    // heading does not jump.
    flier.timepass -= flier.frequencys;
    flier.BeforePS = flier.AfterPS;
    flier.AfterPS = headingBackIntoBox(body.localPosition);
    drawLeg(flier);
  }
  updateGlide(flier, dt);
  const float row = SpriteRow(flier.TopDown, flier.LeftRight);
  if (const auto renderer = flier.renderer.lock()) renderer->color = {animSpeed, flier.IsSlide ? row : row + 0.5f, 1.0f, 1.0f};
}

// World positions are compared, so the parent's own movement counts. The axes are the ground
// diagonals: flight along +x gives -1 for both, row 0.1875.
void BirdFlyScript::faceMovement(Bird& flier, engine::Transform& body) const {
  const glm::vec3 at = body.position();
  const glm::vec3 moved = at - flier.previousPosition;
  const glm::vec3 m = Normalised({moved.x, 0.0f, moved.z});
  flier.LeftRight = Side(m, {1.0f, 0.0f, -1.0f});
  flier.TopDown = Side(m, {1.0f, 0.0f, 1.0f});
  flier.previousPosition = at;
}

// Nothing snaps a stray bird back; it turns only when a leg ends. At x = 2.3 in a box 4 wide, the
// x factor is -0.5.
glm::vec3 BirdFlyScript::headingBackIntoBox(const glm::vec3& at) const {
  const glm::vec3 half = DistributionRange * 0.5f;
  const glm::vec3 e{BackIntoRange(at.x, half.x), BackIntoRange(at.y, half.y), BackIntoRange(at.z, half.z)};
  return Normalised(DistributionRange * RandomOffset * e);
}

void BirdFlyScript::updateGlide(Bird& flier, float dt) const {
  flier.SlideTimePass += dt;
  if (flier.SlideTimePass <= flier.SlideFrequencys) return;
  flier.SlideTimePass -= flier.SlideFrequencys;
  // Each interval draws afresh, so a bird may keep the same state for several in a row.
  flier.IsSlide = Draw(0.0f, 1.0f) <= SlideRate;
  drawGlideLength(flier);
}

}  // namespace ashen
