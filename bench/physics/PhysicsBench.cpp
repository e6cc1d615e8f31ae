// The physics layer against raw Bullet, measured in the same run:
//   1. a pile of 1,000 dynamic bodies (boxes and capsules) on a floor, stepped 500 times
//      through the engine (Scene::Frame with the physics world) and by a bare Bullet world
//      holding the same bodies with the same settings; goal: at most 1.2 times raw Bullet;
//   2. the same pile through the engine with more substeps and solver iterations (the
//      scene's physics settings): the cost of each against one substep of 10 iterations;
//   3. 200 character controllers walking through 200 triggers, a move each per step;
//      goal: under 5 µs a move;
//   4. chains of 11 capsules on cone-twist joints (a ragdoll's joints on their own), 10, 50
//      and 200 of them, swaying as their roots move, with and without motors: the step
//      cost and its growth with the count.
// Prints the best of several runs, the ratios and a pose hash of each side. The bare world
// runs twice: with Bullet's defaults (the baseline of the goal), and with the one world
// setting the engine changes (bounds are updated only for objects that move), where equal
// hashes show that the engine steps Bullet exactly as a bare world does.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchFigures.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"
#include "tests/support/PhysicsScenes.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::PileBody;

constexpr int kBodies = 1000;
constexpr int kSteps = 500;
const int kRuns = bench_support::Runs(3);
constexpr float kDt = 0.02f;

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

// ---------------------------------------------------------------------------------------
// The pile through the engine

struct EngineRun {
  double seconds = 0.0;
  uint64_t hash = 0;
};

EngineRun StepEnginePile(int substeps = 1, int iterations = 10) {
  engine::Scene scene;
  engine::PhysicsSettings settings;
  settings.substeps = substeps;
  settings.solverIterations = iterations;
  engine::PhysicsWorld::Of(scene).SetSettings(settings);
  std::vector<engine::Rigidbody*> bodies = testing_support::BuildBodyPile(scene, kBodies);
  engine::PhysicsWorld::Of(scene).SyncTransforms();  // Bullet's objects built, as raw's are
  const auto start = Clock::now();
  const std::string what =
      "engine pile, substeps " + std::to_string(substeps) + ", iterations " + std::to_string(iterations);
  bench_support::MeasuredFrames(what.c_str(), kSteps, [&](int) { scene.Frame(kDt); });
  EngineRun run;
  run.seconds = Seconds(start);
  run.hash = testing_support::kHashSeed;
  for (engine::Rigidbody* body : bodies) {
    run.hash = testing_support::HashPose(run.hash, body->Position(), body->Rotation());
  }
  return run;
}

// ---------------------------------------------------------------------------------------
// The same pile in a bare Bullet world

struct RawWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  btRigidBody& Add(std::unique_ptr<btCollisionShape> shape, float mass, const btTransform& pose) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_friction = 0.6f;
    info.m_restitution = 0.0f;
    info.m_startWorldTransform = pose;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    shapes.push_back(std::move(shape));
    btRigidBody& body = *bodies.back();
    body.setDamping(0.0f, 1.0f - std::exp(-0.05f));  // the engine's default angular drag
    world.addRigidBody(&body);
    return body;
  }
  ~RawWorld() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }
};

EngineRun StepRawPile(bool engineSettings) {
  RawWorld raw;
  if (engineSettings) raw.world.setForceUpdateAllAabbs(false);
  raw.world.setGravity(btVector3(0, -9.81f, 0));
  const float half = testing_support::kFloorHalfSize;
  raw.Add(std::make_unique<btBoxShape>(btVector3(half, 0.5f, half)), 0.0f,
          btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
  std::vector<btRigidBody*> bodies;
  for (const PileBody& placed : testing_support::PileLayout(kBodies)) {
    std::unique_ptr<btCollisionShape> shape;
    if (placed.box) {
      shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    } else {
      const float r = testing_support::kPileCapsuleRadius;
      shape = std::make_unique<btCapsuleShape>(r, testing_support::kPileCapsuleHeight - 2 * r);
    }
    const engine::Quaternion q = glm::normalize(placed.rotation);  // as a transform keeps it
    const btTransform pose(btQuaternion(q.x, q.y, q.z, q.w),
                           btVector3(placed.position.x, placed.position.y, placed.position.z));
    bodies.push_back(&raw.Add(std::move(shape), 1.0f, pose));
  }
  const auto start = Clock::now();
  bench_support::MeasuredFrames(engineSettings ? "raw pile, engine settings" : "raw pile, Bullet defaults", kSteps,
                                [&](int) { raw.world.stepSimulation(kDt, 0, kDt); });
  EngineRun run;
  run.seconds = Seconds(start);
  run.hash = testing_support::kHashSeed;
  for (btRigidBody* body : bodies) {
    const btTransform& t = body->getWorldTransform();
    const btQuaternion r = t.getRotation();
    run.hash = testing_support::HashPose(run.hash, engine::Vector3(t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z()),
                                         engine::Quaternion(r.w(), r.x(), r.y(), r.z()));
  }
  return run;
}

// ---------------------------------------------------------------------------------------
// Controllers through triggers

class EntryCounter final : public engine::Behaviour {
  ENGINE_COMPONENT(EntryCounter)
 public:
  static inline long entries = 0;
  void OnTriggerEnter(engine::Collider&) override { ++entries; }
};

struct ControllerRunResult {
  double moveSeconds = 0.0;  // the moves alone
  double stepSeconds = 0.0;  // the frames: physics step, contacts, hooks
  long entries = 0;
  uint64_t hash = 0;
};

ControllerRunResult RunControllers() {
  constexpr int kControllers = 200;
  engine::Scene scene;
  testing_support::ControllerRun run = testing_support::BuildControllerRun(scene, kControllers, 200);
  for (engine::Collider* trigger : run.triggers) trigger->gameObject().AddComponent<EntryCounter>();
  EntryCounter::entries = 0;
  engine::PhysicsWorld::Of(scene).SyncTransforms();
  ControllerRunResult result;
  const engine::Vector3 step(0.0f, 0.0f, 5.0f * kDt);
  bench_support::MeasuredFrames("200 controllers through 200 triggers", kSteps, [&](int) {
    const auto moves = Clock::now();
    for (engine::CharacterController* c : run.controllers) c->Move(step);
    result.moveSeconds += Seconds(moves);
    const auto frame = Clock::now();
    scene.Frame(kDt);
    result.stepSeconds += Seconds(frame);
  });
  result.entries = EntryCounter::entries;
  result.hash = testing_support::PoseHash(scene);
  return result;
}

void Keep(EngineRun& best, const EngineRun& run) {
  if (run.seconds < best.seconds) best = run;
}

void Print(const char* name, const EngineRun& run) {
  std::printf("  %-22s %8.1f ms  (%6.3f ms a step)  pose hash %016llx\n", name, run.seconds * 1e3,
              run.seconds * 1e3 / kSteps, static_cast<unsigned long long>(run.hash));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Joint chains

EngineRun StepChains(int chains, float strength) {
  engine::Scene scene;
  testing_support::LimbChains built = testing_support::BuildLimbChains(scene, chains, strength);
  engine::PhysicsWorld::Of(scene).SyncTransforms();
  const auto start = Clock::now();
  const std::string what = std::to_string(chains) + " chains, " + (strength > 0.0f ? "motors" : "limp");
  bench_support::MeasuredFrames(what.c_str(), kSteps, [&](int i) {
    // The roots sway as a walking body's hips would, so the chains never come to rest.
    const float sway = 0.02f * std::sin(static_cast<float>(i) * 0.1f);
    for (engine::Rigidbody* root : built.roots) {
      root->transform().SetPosition(root->transform().Position() + engine::Vector3(sway, 0, 0));
    }
    scene.Frame(kDt);
  });
  EngineRun run;
  run.seconds = Seconds(start);
  run.hash = testing_support::kHashSeed;
  for (engine::Rigidbody* body : built.links) {
    run.hash = testing_support::HashPose(run.hash, body->Position(), body->Rotation());
  }
  return run;
}

int main() {
  EngineRun engineBest;
  EngineRun rawBest;
  EngineRun rawSameBest;
  engineBest.seconds = rawBest.seconds = rawSameBest.seconds = 1e30;
  for (int run = 0; run < kRuns; ++run) {  // interleaved, so all see the same machine
    Keep(engineBest, StepEnginePile());
    Keep(rawBest, StepRawPile(false));
    Keep(rawSameBest, StepRawPile(true));
  }
  std::printf("pile of %d bodies, %d steps (best of %d):\n", kBodies, kSteps, kRuns);
  Print("engine", engineBest);
  Print("raw, Bullet defaults", rawBest);
  Print("raw, engine settings", rawSameBest);
  std::printf("  ratio to raw            %6.3f  (goal <= 1.2)\n", engineBest.seconds / rawBest.seconds);
  std::printf("  ratio to raw, same set  %6.3f  %s\n", engineBest.seconds / rawSameBest.seconds,
              engineBest.hash == rawSameBest.hash ? "same poses bit for bit" : "POSES DIFFER");

  struct Setting {
    int substeps;
    int iterations;
  };
  const Setting settings[] = {{1, 10}, {2, 10}, {4, 10}, {1, 20}};
  EngineRun settingBest[std::size(settings)];
  for (EngineRun& run : settingBest) run.seconds = 1e30;
  for (int run = 0; run < kRuns; ++run) {
    for (size_t i = 0; i < std::size(settings); ++i) {
      Keep(settingBest[i], StepEnginePile(settings[i].substeps, settings[i].iterations));
    }
  }
  std::printf("the pile with more solver work (best of %d):\n", kRuns);
  for (size_t i = 0; i < std::size(settings); ++i) {
    std::printf("  substeps %d, iterations %2d  %8.3f ms a step  %5.2f times one substep of 10\n",
                settings[i].substeps, settings[i].iterations, settingBest[i].seconds * 1e3 / kSteps,
                settingBest[i].seconds / settingBest[0].seconds);
  }

  ControllerRunResult best;
  best.moveSeconds = 1e30;
  for (int run = 0; run < kRuns; ++run) {
    const ControllerRunResult r = RunControllers();
    if (r.moveSeconds < best.moveSeconds) best = r;
  }
  const double moves = 200.0 * kSteps;
  std::printf("200 controllers through 200 triggers, %d steps (best of %d):\n", kSteps, kRuns);
  std::printf("  move     %8.3f us a controller move  (goal < 5)\n", best.moveSeconds * 1e6 / moves);
  std::printf("  step     %8.3f ms a frame with its physics step and contacts\n",
              best.stepSeconds * 1e3 / kSteps);
  std::printf("  all      %8.3f us a controller per step, step included\n",
              (best.moveSeconds + best.stepSeconds) * 1e6 / moves);
  std::printf("  entries  %ld trigger contacts heard   pose hash %016llx\n", best.entries,
              static_cast<unsigned long long>(best.hash));

  std::printf("chains of 11 capsules on cone-twist joints, %d steps (best of %d):\n", kSteps, kRuns);
  for (const float strength : {0.0f, 20.0f}) {
    double perChainAt10 = 0.0;
    for (const int chains : {10, 50, 200}) {
      EngineRun chainBest;
      chainBest.seconds = 1e30;
      for (int run = 0; run < kRuns; ++run) Keep(chainBest, StepChains(chains, strength));
      const double perStep = chainBest.seconds * 1e3 / kSteps;
      const double perChain = perStep / chains;
      if (chains == 10) perChainAt10 = perChain;
      std::printf("  %3d chains, %-9s %7.3f ms a step  %6.4f ms a chain (%4.2f times at 10)  hash %016llx\n",
                  chains, strength > 0.0f ? "motors" : "limp", perStep, perChain, perChain / perChainAt10,
                  static_cast<unsigned long long>(chainBest.hash));
    }
  }
  return 0;
}
