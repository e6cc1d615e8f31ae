// Animators with no bodies to drive: 1,000 humanoids of the default content, each running
// the casualty's controller (five layers) as a level runs it: the ground-speed blend on
// layer 0 at its own speed, the injured loop shown on layer 4 from its own phase, and every
// fourth one getting up (a cross-fade into a stand-up, then back). Measured per rig and
// frame, best of several runs, beside two baselines of the same run:
//   - writing the rest pose into the same bones (what touching twelve transforms costs);
//   - the animators with their bone writes turned off (sampling and blending alone).
// Goal: a few microseconds a rig. Prints a pose hash so that a faster run that poses
// differently shows.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/BenchArguments.h"
#include "bench/support/BenchFigures.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/AnimationWorld.h"
#include "engine/animation/Animator.h"
#include "engine/core/SeededRandom.h"
#include "engine/render/RenderTypes.h"
#include "tests/support/BuiltContent.h"
#include "tests/support/PhysicsScenes.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Animator;

constexpr int kRigs = 1000;
constexpr int kFrames = 600;
const int kRuns = bench_support::Runs(3);
constexpr float kDt = 1.0f / 60.0f;

const int32_t kIdle = Animator::StringToHash("Idle");
const int32_t kStandUpUp = Animator::StringToHash("StandUpUp");
const int32_t kReset = Animator::StringToHash("Reset");

enum class Mode { Animate, SampleOnly, RestPoseOnly };

struct Result {
  double seconds = 1e30;
  uint64_t hash = 0;
};

Result Run(const std::pair<std::string, std::string>& characters, Mode mode) {
  testing_support::BuiltContent content({characters},
                                        [](engine::ContentRegistry& r) {
                                          engine::RegisterAnimationTypes(r);
                                          engine::RegisterRenderTypes(r);
                                        });
  engine::GameObject* humanoid = content.Template("Humanoid");
  if (!humanoid || !content.problems.empty()) {
    std::fprintf(stderr, "bench_animation: the content does not build%s\n%s", humanoid ? "" : " a \"Humanoid\"",
                 testing_support::BuiltContent::Text(content.problems).c_str());
    std::exit(2);
  }
  engine::Scene& scene = *content.scene;
  std::vector<Animator*> animators;
  {
    auto build = scene.Build();
    for (int i = 0; i < kRigs; ++i) {
      const engine::Vector3 at(static_cast<float>(i % 40) * 2.0f, 0.0f, static_cast<float>(i / 40) * 2.0f);
      animators.push_back(scene.Instantiate(*humanoid, at, engine::math::Identity()).GetComponent<Animator>());
    }
  }
  engine::SeededRandom random(42);
  for (Animator* a : animators) {
    a->SetFloat(kIdle, static_cast<float>(random.NextDouble()));
    a->SetLayerWeight(4, 1.0f);
    a->Play("Injured State", 4, static_cast<float>(random.NextDouble()));
    a->SetWritesBones(mode == Mode::Animate);
  }
  engine::AnimationWorld& world = engine::AnimationWorld::Of(scene);

  const auto start = Clock::now();
  const char* what = mode == Mode::Animate ? "animate" : mode == Mode::SampleOnly ? "sample and blend" : "write a rest pose";
  bench_support::MeasuredFrames(what, kFrames, [&](int frame) {
    // Every fourth rig gets up once a second and is reset half a second later.
    if (frame % 60 == 0 || frame % 60 == 30) {
      for (size_t i = 0; i < animators.size(); i += 4) {
        animators[i]->SetTrigger(frame % 60 == 0 ? kStandUpUp : kReset);
      }
    }
    if (mode == Mode::RestPoseOnly) {
      for (Animator* a : animators) {
        const engine::Rig* rig = a->BoundRig();
        const auto& rest = rig->RestPose();
        for (int b = 0; b < rig->BoneCount(); ++b) {
          engine::Transform* bone = rig->Bone(b);
          // Alternate two values so that each write is a change, as a pose's are.
          const float lift = (frame & 1) ? 1e-4f : 0.0f;
          bone->SetLocalPosition(rest[static_cast<size_t>(b)].position + engine::Vector3(0.0f, lift, 0.0f));
          bone->SetLocalRotation(rest[static_cast<size_t>(b)].rotation);
        }
      }
    } else {
      world.LateFrame(kDt);
    }
  });
  Result result;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.hash = testing_support::PoseHash(scene);
  return result;
}

void Keep(Result& best, const Result& run) {
  if (run.seconds < best.seconds) best = run;
}

double PerRig(const Result& r) { return r.seconds * 1e6 / (static_cast<double>(kRigs) * kFrames); }

}  // namespace

int main(int argc, char** argv) {
  const bench_support::BenchArguments args = bench_support::ParseArguments(argc, argv, "bench_animation", "");
  if (!args.positional.empty()) {
    std::fprintf(stderr, "usage: bench_animation [--content DIR]\n");
    return 2;
  }
  const auto characters = bench_support::ContentFile(args, "characters.json", "bench_animation");
  Result animate, sample, rest;
  for (int run = 0; run < kRuns; ++run) {  // interleaved, so all see the same machine
    Keep(animate, Run(characters, Mode::Animate));
    Keep(sample, Run(characters, Mode::SampleOnly));
    Keep(rest, Run(characters, Mode::RestPoseOnly));
  }
  std::printf("%d humanoids with the casualty's five layers, %d frames (best of %d):\n", kRigs,
              kFrames, kRuns);
  std::printf("  animate            %7.3f us a rig and frame  (goal: a few)  pose hash %016llx\n",
              PerRig(animate), static_cast<unsigned long long>(animate.hash));
  std::printf("  sample and blend   %7.3f us a rig and frame  (no bone writes)\n", PerRig(sample));
  std::printf("  write a rest pose  %7.3f us a rig and frame  (twelve bones, the floor)\n", PerRig(rest));
  std::printf("  ratio animate / rest-pose writes  %6.2f\n", animate.seconds / rest.seconds);
  std::printf("  %.2f ms a frame for all %d\n", animate.seconds * 1e3 / kFrames, kRigs);
  return 0;
}
