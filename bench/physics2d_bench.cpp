// 10,000 2D ray casts against 5,000 static colliders (boxes, some turned, and circles on a
// 1,000 x 1,000 map), in ns per cast: Physics2D's nearest hit and all hits, each beside Box2D's
// own query loop on the same b2World (b2World::RayCast with the usual closest-hit callback, and
// one that collects every hit and sorts them by fraction). Also the first query of a frame, which
// brings every collider up to date with its transform, beside a bare loop over the same
// transforms' world matrices. Each pair prints the ratio baseline time / Physics2D time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "bench/support/median_reporter.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/physics2d/circle_collider_2d.h"
#include "platform/physics2d/physics_2d.h"
#include "platform/physics2d/physics_world_2d.h"

namespace {

using ashen::engine::Engine;
using ashen::engine::GameObject;
using ashen::physics2d::Physics2D;

// RatioReporter divides by these two counts to get times per item, so they must match the work
// done in one iteration.
constexpr int kColliders = 5000;
constexpr int kCasts = 10000;
constexpr float kMapSize = 1000.0f;
// The reach of the map's tap ray.
constexpr float kCastDistance = 1000.0f;

// The direction must have unit length: the Box2D loops multiply it by kCastDistance to find the
// end point, and a longer or shorter one would change the reach.
struct Ray {
  glm::vec2 origin;
  glm::vec2 direction;
};

// One scene shared by the benchmarks. The engine is declared first, so it is built before the
// objects and destroyed after them.
struct Map {
  Engine engine;
  std::vector<std::shared_ptr<GameObject>> objects;
  std::vector<Ray> rays;

  Map() {
    // A fixed seed repeats the same scene from run to run, so timings can be compared.
    std::mt19937 random(19);
    std::uniform_real_distribution<float> along(0.0f, kMapSize);
    std::uniform_real_distribution<float> extent(1.0f, 8.0f);
    std::uniform_real_distribution<float> turn(0.0f, 6.2831853f);
    for (int i = 0; i < kColliders; ++i) {
      auto object = GameObject::Create("building_" + std::to_string(i));
      object->transform().localPosition = glm::vec3(along(random), along(random), 0.0f);
      // Gives 1000 circles, 2000 turned boxes and 2000 upright ones: i = 5 is a circle, i = 6 a
      // turned box, i = 7 an upright box. The extent is halved for circles because it serves as a
      // diameter, leaving radii of 0.5 to 4.
      if (i % 5 == 0) {
        object->AddComponent<ashen::physics2d::CircleCollider2D>()->SetRadius(extent(random) * 0.5f);
      } else {
        object->AddComponent<ashen::physics2d::BoxCollider2D>()->SetSize({extent(random), extent(random)});
        // Turning about z keeps the box in the plane of the 2D world.
        if (i % 2 == 0) object->transform().localRotation = glm::angleAxis(turn(random), glm::vec3(0, 0, 1));
      }
      objects.push_back(std::move(object));
    }
    for (int i = 0; i < kCasts; ++i) {
      const float angle = turn(random);
      rays.push_back({{along(random), along(random)}, {std::cos(angle), std::sin(angle)}});
    }
    // Brings the colliders in line with the transforms set above. The Box2D loops go straight to
    // the b2World, so without this they could run against colliders that are not yet in place.
    Physics2D::SyncTransforms();
  }

  b2World& box2d() { return engine.extension<ashen::physics2d::PhysicsWorld2D>().box2dWorld(); }
};

// Built on the first call and kept until the process ends. The benchmarks call it ahead of their
// timed loops, so whichever runs first does not time the construction.
Map& map() {
  static Map built;
  return built;
}

// One iteration casts the whole ray list, so the item count is iterations times 10,000 and the
// report shows casts per second.
void perCast(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCasts);
}

void BM_Nearest_Physics2D(benchmark::State& state) {
  Map& scene = map();
  for (auto _ : state) {
    for (const Ray& ray : scene.rays) {
      benchmark::DoNotOptimize(Physics2D::Raycast(ray.origin, ray.direction, kCastDistance));
    }
  }
  perCast(state);
}

// Keeps the latest report, which ends up being the nearest because each report shortens the ray.
class ClosestHit : public b2RayCastCallback {
 public:
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    hit = fixture;
    hitPoint = point;
    hitNormal = normal;
    hitFraction = fraction;
    // Box2D clips the ray to the returned fraction. After a hit at 0.6, a fixture at 0.8 is no
    // longer reported while one at 0.2 still replaces it. Returning 1 here would leave whichever
    // fixture came last.
    return fraction;
  }
  // Stays null when the ray meets nothing; the point and normal then hold no meaningful value, so
  // test this first.
  b2Fixture* hit = nullptr;
  b2Vec2 hitPoint;
  b2Vec2 hitNormal;
  float hitFraction = 1.0f;
};

void BM_Nearest_Box2DLoop(benchmark::State& state) {
  Map& scene = map();
  const b2World& world = scene.box2d();
  for (auto _ : state) {
    for (const Ray& ray : scene.rays) {
      // A fresh callback per ray, because the hit of the previous ray would otherwise survive a
      // miss.
      ClosestHit closest;
      const b2Vec2 from(ray.origin.x, ray.origin.y);
      // Box2D takes two end points instead of a direction and a length, so a fraction of 0.25
      // means a hit 250 units out.
      world.RayCast(&closest, from, from + kCastDistance * b2Vec2(ray.direction.x, ray.direction.y));
      benchmark::DoNotOptimize(closest.hit);
    }
  }
  perCast(state);
}

void BM_All_Physics2D(benchmark::State& state) {
  Map& scene = map();
  for (auto _ : state) {
    for (const Ray& ray : scene.rays) {
      benchmark::DoNotOptimize(Physics2D::RaycastAll(ray.origin, ray.direction, kCastDistance));
    }
  }
  perCast(state);
}

// Collects hits in the order in which Box2D's tree finds them, which is not by distance; the
// caller has to sort them.
class EveryHit : public b2RayCastCallback {
 public:
  struct Hit {
    b2Fixture* fixture;
    b2Vec2 point;
    b2Vec2 normal;
    float fraction;
  };
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    hits.push_back({fixture, point, normal, fraction});
    // Returning 1 leaves the ray at full length, so farther fixtures are still reported after a
    // near one.
    return 1.0f;
  }
  std::vector<Hit> hits;
};

void BM_All_Box2DLoop(benchmark::State& state) {
  Map& scene = map();
  const b2World& world = scene.box2d();
  for (auto _ : state) {
    for (const Ray& ray : scene.rays) {
      EveryHit every;
      const b2Vec2 from(ray.origin.x, ray.origin.y);
      world.RayCast(&every, from, from + kCastDistance * b2Vec2(ray.direction.x, ray.direction.y));
      // Nearest first. Hits with equal fractions come out in no fixed order, since std::sort is
      // not stable.
      std::sort(every.hits.begin(), every.hits.end(),
                [](const EveryHit::Hit& a, const EveryHit::Hit& b) { return a.fraction < b.fraction; });
      benchmark::DoNotOptimize(every.hits.data());
    }
  }
  perCast(state);
}

void BM_FrameSync_Physics2D(benchmark::State& state) {
  // Called for its side effect alone: the scene must exist before the timing starts. Nothing moves
  // between iterations, so this measures a sync over unchanged transforms.
  map();
  for (auto _ : state) Physics2D::SyncTransforms();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kColliders);
}

void BM_FrameSync_BareMatrices(benchmark::State& state) {
  Map& scene = map();
  for (auto _ : state) {
    for (const auto& object : scene.objects) benchmark::DoNotOptimize(object->transform().localToWorldMatrix());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kColliders);
}

// The time units chosen here feed the perItemNs factors in RatioReporter: milliseconds go with 1e6
// and microseconds with 1e3. Change them together.
BENCHMARK(BM_Nearest_Box2DLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Nearest_Physics2D)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_All_Box2DLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_All_Physics2D)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameSync_BareMatrices)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameSync_Physics2D)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Prints each ratio on real and on CPU time.
class RatioReporter : public ashen::bench::MedianReporter {
 public:
  void Finalize() override {
    MedianReporter::Finalize();
    // A median of 20 ms for 10,000 casts is scaled by 1e6 / 10,000 = 100 to 2000 ns per cast; 500
    // us for 5000 colliders is scaled by 0.2 to 100 ns per collider.
    struct Pair {
      const char* what;
      const char* baseline;
      const char* candidate;
      double perItemNs;  // ns per item of one median time in the benchmark's unit
      const char* item;
    };
    const Pair pairs[] = {
        {"nearest hit", "BM_Nearest_Box2DLoop", "BM_Nearest_Physics2D", 1e6 / kCasts, "cast"},
        {"all hits", "BM_All_Box2DLoop", "BM_All_Physics2D", 1e6 / kCasts, "cast"},
        {"frame sync", "BM_FrameSync_BareMatrices", "BM_FrameSync_Physics2D", 1e3 / kColliders, "collider"},
    };
    for (const Pair& pair : pairs) {
      const auto baseline = medians_.find(pair.baseline);
      const auto candidate = medians_.find(pair.candidate);
      // A pair is passed over when either median is absent, for instance when a command-line
      // filter left one benchmark out.
      if (baseline == medians_.end() || candidate == medians_.end()) continue;
      // at() throws on an absent name, so this relies on the CPU medians having the same keys as
      // the real-time ones.
      const double baselineCpu = cpuMedians_.at(pair.baseline);
      const double candidateCpu = cpuMedians_.at(pair.candidate);
      // The per-item factor cancels out of the ratios, so they use the raw medians. A value above
      // 1 means that Physics2D took less time than its baseline.
      std::printf(
          "%s, ns per %s: Physics2D %.1f, baseline %.1f real (baseline/Physics2D = %.3f); "
          "CPU %.1f, %.1f (%.3f)\n",
          pair.what, pair.item, candidate->second * pair.perItemNs, baseline->second * pair.perItemNs,
          baseline->second / candidate->second, candidateCpu * pair.perItemNs, baselineCpu * pair.perItemNs,
          baselineCpu / candidateCpu);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return ashen::bench::RunBenchmarks(argc, argv, reporter);
}
