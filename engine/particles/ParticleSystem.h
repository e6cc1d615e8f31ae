#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/particles/Particle.h"
#include "engine/particles/ParticleBurst.h"
#include "engine/particles/ParticleColorKey.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleShape.h"
#include "engine/particles/ParticleSizeKey.h"
#include "engine/scene/Component.h"

namespace engine {

// An effect: particles emitted from the object's position in a cone about a local
// direction, at a rate and in bursts, over cycles of `duration` seconds; each lives its
// lifetime, falls with its gravity, slows with its drag and changes size and colour over
// its life. The pool is fixed (`maxParticles`, allocated once); when it is full, emission
// waits for room. The scene's ParticleWorld steps every enabled system once per frame, in
// the frame's tail, on the CPU.
//
// Play starts emitting (nothing when already emitting); Stop ends the emission and lets
// the living particles finish their lives. Enabling the component (or activating its
// object) plays it when `playOnAwake` is set; disabling it clears every particle.
// Ranges (`startLifetime`, `startSpeed`, `startSize`) are drawn between x and y for each
// particle, from the system's own generator.
class ParticleSystem final : public Component {
  ENGINE_COMPONENT(ParticleSystem)

 public:
  static constexpr int32_t kMaxParticles = 100000;

  bool playOnAwake = true;
  bool looping = true;
  float duration = 1.0f;  // seconds of one emission cycle
  int32_t maxParticles = 100;
  Vector2 startLifetime{1.0f, 1.0f};  // seconds
  Vector2 startSpeed{1.0f, 1.0f};     // units per second
  Vector2 startSize{0.2f, 0.2f};      // units across
  Vector3 direction{0.0f, 1.0f, 0.0f};  // local to the object
  float spread = 25.0f;  // degrees: the half angle of the cone about `direction`
  float radius = 0.0f;   // particles start anywhere in this ball about the object
  float gravity = 0.0f;  // units per second squared, downward (negative rises)
  float drag = 0.0f;     // the share of its speed a particle loses per second, 0 to 1 and more
  float rateOverTime = 10.0f;  // particles per second
  std::vector<ParticleBurst> bursts;
  std::vector<ParticleSizeKey> sizeOverLifetime;    // empty: the start size throughout
  std::vector<ParticleColorKey> colorOverLifetime;  // empty: opaque white
  bool worldSpace = true;  // false: particles move with the object
  ParticleShape shape = ParticleShape::SoftDisc;
  // 0: the scene's effects hand the system a seed of their own when it first plays, and
  // each play goes on where the last one stopped; otherwise every play starts from it.
  int32_t seed = 0;

  // "playOnAwake", "looping", "duration", "maxParticles", "startLifetime", "startSpeed",
  // "startSize", "direction", "spread", "radius", "gravity", "drag", "rateOverTime",
  // "bursts", "sizeOverLifetime", "colorOverLifetime", "worldSpace", "shape", "seed".
  void Fields(FieldVisitor& visitor) override;

  void Play();
  void Stop();
  void Clear();
  // Emits `count` particles now (as far as the pool has room).
  void Emit(int32_t count);
  bool IsEmitting() const { return _emitting; }
  // Emitting, or particles still alive.
  bool IsAlive() const { return _emitting || _count > 0; }
  int ParticleCount() const { return _count; }
  std::span<const Particle> Particles() const { return {_particles.data(), static_cast<size_t>(_count)}; }
  // A particle's place in the world.
  Vector3 WorldPosition(const Particle& particle) const;

  // Ages, moves and ends the living particles, then emits for `deltaTime` seconds of the
  // cycle: what the scene's ParticleWorld does each frame.
  void Simulate(float deltaTime);

  // Reports what the fields' own ranges cannot say (a lifetime or a cycle of no length,
  // a range whose ends are the wrong way round, a burst past the cycle's end, keys out of
  // order, no direction), as FieldIssues do: a JSON pointer below the fields and a message.
  void Check(const std::function<void(const std::string&, const std::string&)>& issues) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void EnsurePool();
  void EmitNow(int32_t count);
  float SizeAt(float life) const;
  glm::vec4 ColorAt(float life) const;

  std::vector<Particle> _particles;
  int _count = 0;
  bool _emitting = false;
  float _time = 0.0f;         // seconds into the current cycle
  float _accumulator = 0.0f;  // particles owed by the rate, below one
  ParticleRandom _random;
  bool _seeded = false;
  // The emitter's placement for the particles of one step.
  Vector3 _origin{0.0f};
  Quaternion _rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
