// Crowds of the default content's humanoid puppets, alive, standing on a track in three lanes
// 2.5 m apart and 3 m deep (spread out, as a level places its casualties), half of them
// standing and half lying hurt, with the game's physics settings (content/scene.json). For
// 10, 50 and 200 of them, the cost of a frame of one physics step (the puppets' drive, the
// step, the animators), measured four ways in one run:
//   - active: every puppet has its bodies; goal: under 4 ms at 50, growing no faster than
//     the count;
//   - far on animation only: the focus (the runner) at the start of the track, puppets
//     beyond 20 m running on their animation alone;
//   - disabled: no puppet has bodies (the animators and the puppets' bookkeeping alone);
//   - dead and at rest: every puppet limp, after it has come to rest (asleep).
// Prints the best of several runs, the cost per puppet, the growth from 50 to 200 against
// the count's (4), and a pose hash of each run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/BenchArguments.h"
#include "bench/support/BenchFigures.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ragdoll/Puppet.h"
#include "engine/ragdoll/PuppetFocus.h"
#include "engine/ragdoll/PuppetWorld.h"
#include "engine/ragdoll/RagdollTypes.h"
#include "engine/render/RenderTypes.h"
#include "tests/support/BuiltContent.h"
#include "tests/support/PhysicsScenes.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::BuiltContent;

constexpr int kWarmUp = 100;  // steps before timing: into the pose, the dead to rest
constexpr int kSteps = 250;
const int kRuns = bench_support::Runs(3);
constexpr float kDt = 0.02f;
constexpr float kFarDistance = 20.0f;

enum class Kind { Active, FarOnAnimation, Disabled, DeadAtRest };

struct Result {
  double seconds = 1e30;
  uint64_t hash = 0;
  size_t withBodies = 0;
};

using ContentFiles = std::vector<std::pair<std::string, std::string>>;

// The game's physics settings (scene.json's "physics"), the characters and the puppets.
ContentFiles Files(const bench_support::BenchArguments& args) {
  const auto scene = bench_support::ContentFile(args, "scene.json", "bench_ragdoll");
  const nlohmann::json parsed = nlohmann::json::parse(scene.second, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("physics")) {
    std::fprintf(stderr, "bench_ragdoll: %s has no \"physics\" settings\n", scene.first.c_str());
    std::exit(2);
  }
  return {{scene.first, nlohmann::json{{"physics", parsed.at("physics")}}.dump()},
          bench_support::ContentFile(args, "characters.json", "bench_ragdoll"),
          bench_support::ContentFile(args, "puppets.json", "bench_ragdoll")};
}

const char* Name(Kind kind) {
  switch (kind) {
    case Kind::Active: return "active";
    case Kind::FarOnAnimation: return "far on animation only";
    case Kind::Disabled: return "disabled";
    case Kind::DeadAtRest: return "dead and at rest";
  }
  return "";
}

Result Run(const ContentFiles& files, int count, Kind kind) {
  BuiltContent content(files,
                       [](engine::ContentRegistry& r) {
                         engine::RegisterAnimationTypes(r);
                         engine::RegisterPhysicsTypes(r);
                         engine::RegisterRenderTypes(r);
                         engine::RegisterRagdollTypes(r);
                       });
  engine::GameObject* original = content.Template("Puppet Humanoid");
  if (!original || !content.problems.empty()) {
    std::fprintf(stderr, "bench_ragdoll: the content does not build%s\n%s",
                 original ? "" : " a \"Puppet Humanoid\"", BuiltContent::Text(content.problems).c_str());
    std::exit(2);
  }
  engine::Scene& scene = *content.scene;
  const float length = static_cast<float>(count / 3 + 1) * 3.0f;
  std::vector<engine::Puppet*> puppets;
  {
    auto build = scene.Build();
    auto& track = scene.CreateObject("Track");
    track.transform().SetPosition(engine::Vector3(0.0f, -5.0f, 0.5f * length));
    track.AddComponent<engine::BoxCollider>().SetSize(engine::Vector3(10.0f, 10.0f, length + 10.0f));
    if (kind == Kind::FarOnAnimation) scene.CreateObject("Runner").AddComponent<engine::PuppetFocus>();
    for (int i = 0; i < count; ++i) {
      const engine::Vector3 at(static_cast<float>(i % 3 - 1) * 2.5f, 0.0f, static_cast<float>(i / 3) * 3.0f + 2.0f);
      engine::GameObject& copy = scene.Instantiate(*original, at, engine::math::Identity());
      puppets.push_back(copy.GetComponent<engine::Puppet>());
    }
  }
  for (size_t i = 0; i < puppets.size(); ++i) {
    engine::Puppet& p = *puppets[i];
    if (i % 2) p.BoundAnimator()->SetLayerWeight(4, 1.0f);
    if (kind == Kind::FarOnAnimation) p.activeDistance = kFarDistance;
    if (kind == Kind::Disabled) p.SetMode(engine::PuppetMode::Disabled);
    if (kind == Kind::DeadAtRest) p.SetState(engine::PuppetState::Dead);
  }
  for (int i = 0; i < kWarmUp; ++i) scene.Frame(kDt);
  const auto start = Clock::now();
  const std::string what = std::to_string(count) + " puppets, " + Name(kind);
  bench_support::MeasuredFrames(what.c_str(), kSteps, [&](int) { scene.Frame(kDt); });
  Result result;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.hash = testing_support::PoseHash(scene);
  result.withBodies = engine::PuppetWorld::Of(scene).PuppetsWithBodies();
  return result;
}

double PerStepMs(const Result& r) { return r.seconds * 1e3 / kSteps; }

}  // namespace

int main(int argc, char** argv) {
  const bench_support::BenchArguments args = bench_support::ParseArguments(argc, argv, "bench_ragdoll", "[COUNT]");
  const ContentFiles files = Files(args);
  if (!args.positional.empty()) {  // one crowd, active, for a profiler: bench_ragdoll COUNT
    const int count = std::atoi(args.positional[0].c_str());
    const Result r = Run(files, count, Kind::Active);
    std::printf("%d active: %.3f ms a step\n", count, PerStepMs(r));
    return 0;
  }
  const int counts[] = {10, 50, 200};
  const Kind kinds[] = {Kind::Active, Kind::FarOnAnimation, Kind::Disabled, Kind::DeadAtRest};
  Result best[3][4];
  for (int run = 0; run < kRuns; ++run) {  // interleaved, so that all see the same machine
    for (int c = 0; c < 3; ++c) {
      for (int k = 0; k < 4; ++k) {
        const Result r = Run(files, counts[c], kinds[k]);
        if (r.seconds < best[c][k].seconds) best[c][k] = r;
      }
    }
  }
  std::printf("humanoid puppets alive on a track, a frame of one physics step (best of %d, %d steps):\n",
              kRuns, kSteps);
  for (int k = 0; k < 4; ++k) {
    std::printf("  %s\n", Name(kinds[k]));
    for (int c = 0; c < 3; ++c) {
      const Result& r = best[c][k];
      std::printf("    %3d puppets  %7.3f ms a step  %6.1f us a puppet  %3zu with bodies  hash %016llx\n",
                  counts[c], PerStepMs(r), PerStepMs(r) * 1e3 / counts[c], r.withBodies,
                  static_cast<unsigned long long>(r.hash));
    }
    std::printf("    growth from 50 to 200: %.2f (the count's: 4.00)\n", PerStepMs(best[2][k]) / PerStepMs(best[1][k]));
  }
  const double at50 = PerStepMs(best[1][0]);
  std::printf("goal: under 4 ms a step at 50 active: %.3f ms, %s\n", at50, at50 < 4.0 ? "met" : "NOT met");
  return 0;
}
