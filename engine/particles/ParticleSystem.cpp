/*
 * Simulates one emitter's particles in a pool whose first _count entries are the living ones.
 * Simulate ages and moves those, then turns the elapsed time into emission: the whole particles
 * owed by the rate first, then the bursts the cycle clock passes, both through EmitNow, which
 * draws the start values from the system's own generator. Simulate emits only after Play, while
 * Emit works without it. OnEnable and OnDisable join and leave the scene's ParticleWorld, which
 * also supplies a seed when the field is 0.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "engine/particles/ParticleWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Cycles one step may pass (a long step of a short looping cycle emits for these only).
constexpr int kMaxCyclesPerStep = 16;

float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A range as drawn: finite, at least `minimum`, in order.
Vector2 OrderedRange(const Vector2& authored, float minimum) {
  // A NaN or infinite end falls back to the minimum, so a lifetime of (2, infinity) is drawn
  // between 0 and 2.
  const float a = std::max(Finite(authored.x, minimum), minimum);
  const float b = std::max(Finite(authored.y, minimum), minimum);
  return {std::min(a, b), std::max(a, b)};
}

std::string Text(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Two unit vectors square to `axis` (unit) and to each other.
void Basis(const Vector3& axis, Vector3& u, Vector3& v) {
  // The helper must not be nearly parallel to the axis, or the cross product would shrink towards
  // zero and normalize would divide by it.
  const Vector3 helper = std::abs(axis.y) < 0.9f ? Vector3(0.0f, 1.0f, 0.0f) : Vector3(1.0f, 0.0f, 0.0f);
  u = glm::normalize(glm::cross(helper, axis));
  v = glm::cross(axis, u);
}

// Linear between neighbouring keys, and flat before the first and after the last. With values 1 at
// time 0 and 3 at time 0.5, life 0.25 gives t = 0.5 and the value 2. Relies on the keys being in
// ascending time, which Check reports on.
template <class Key, class Value>
Value Evaluate(const std::vector<Key>& keys, float life, Value Key::*value, Value none) {
  if (keys.empty()) return none;
  if (life <= keys.front().time) return keys.front().*value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (life < keys[i].time) {
      const float gap = keys[i].time - keys[i - 1].time;
      const float t = gap > 0.0f ? (life - keys[i - 1].time) / gap : 1.0f;
      return keys[i - 1].*value + (keys[i].*value - keys[i - 1].*value) * t;
    }
  }
  return keys.back().*value;
}

}  // namespace

void ParticleSystem::Fields(FieldVisitor& visitor) {
  visitor("playOnAwake", playOnAwake);
  visitor("looping", looping);
  visitor("duration", duration, Min{0});
  visitor("maxParticles", maxParticles, Range{1, kMaxParticles});
  visitor("startLifetime", startLifetime, Min{0});
  visitor("startSpeed", startSpeed);
  visitor("startSize", startSize, Min{0});
  visitor("direction", direction);
  visitor("spread", spread, Range{0, 180});
  visitor("radius", radius, Min{0});
  visitor("gravity", gravity);
  visitor("drag", drag, Min{0});
  visitor("rateOverTime", rateOverTime, Min{0});
  visitor("bursts", bursts);
  visitor("sizeOverLifetime", sizeOverLifetime);
  visitor("colorOverLifetime", colorOverLifetime);
  visitor("worldSpace", worldSpace);
  visitor("shape", shape);
  visitor("seed", seed);
}

void ParticleSystem::OnEnable() {
  ParticleWorld::Of(scene()).Add(*this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  // GetSystem rather than Of, so that disabling a system does not add a world to a scene that has
  // none.
  if (auto* world = scene().GetSystem<ParticleWorld>()) world->Remove(*this);
  _emitting = false;
  Clear();
}

void ParticleSystem::Play() {
  if (_emitting) return;
  _emitting = true;
  _time = 0.0f;
  _accumulator = 0.0f;
  if (seed != 0) {
    // Going through uint32_t keeps a negative seed from being sign-extended: -1 seeds with
    // 4294967295.
    _random.Seed(static_cast<uint32_t>(seed));
    _seeded = true;
  } else if (!_seeded) {
    _random.Seed(ParticleWorld::Of(scene()).NextSeed());
    _seeded = true;
  }
}

void ParticleSystem::Stop() { _emitting = false; }

// Only the count drops; the pool keeps its memory, and EmitNow overwrites the old entries.
void ParticleSystem::Clear() { _count = 0; }

void ParticleSystem::Emit(int32_t count) {
  // EmitNow reads the placement from these two members, which otherwise still hold that of the
  // last step.
  _origin = transform().Position();
  _rotation = transform().Rotation();
  EmitNow(count);
}

Vector3 ParticleSystem::WorldPosition(const Particle& particle) const {
  if (worldSpace) return particle.position;
  return transform().Position() + transform().Rotation() * particle.position;
}

// Follows maxParticles when it changes. Shrinking drops the particles beyond the new capacity, and
// the resize may move the pool, so no reference or span into it may be held across this call.
void ParticleSystem::EnsurePool() {
  const auto capacity = static_cast<size_t>(std::clamp(maxParticles, 0, kMaxParticles));
  if (_particles.size() == capacity) return;
  _particles.resize(capacity);
  _count = std::min(_count, static_cast<int>(capacity));
}

void ParticleSystem::EmitNow(int32_t count) {
  EnsurePool();
  const int room = static_cast<int>(_particles.size()) - _count;
  // A count beyond the free room is cut: with 95 of 100 places taken, asking for 20 emits 5, and
  // the other 15 are not kept for later. A negative count emits nothing.
  const int n = std::clamp(count, 0, room);
  if (n == 0) return;

  const Vector2 lifetime = OrderedRange(startLifetime, 0.0f);
  const Vector2 speed = OrderedRange(startSpeed, -1e6f);
  const Vector2 size = OrderedRange(startSize, 0.0f);
  const float ball = std::max(Finite(radius, 0.0f), 0.0f);
  const float cone = std::clamp(Finite(spread, 0.0f), 0.0f, 180.0f) * std::numbers::pi_v<float> / 180.0f;
  const float lowestCos = std::cos(cone);
  Vector3 axis = Finite(direction) && glm::length(direction) > 1e-6f
                     ? glm::normalize(direction)
                     : Vector3(0.0f, 1.0f, 0.0f);
  Vector3 u, v;
  Basis(axis, u, v);
  // A world-space system places its particles by the emitter's placement now; a local one
  // keeps them in the emitter's own (unscaled) frame.
  const Quaternion turn = worldSpace ? _rotation : math::Identity();
  const Vector3 origin = worldSpace ? _origin : Vector3(0.0f);
  const float fullTurn = 2.0f * std::numbers::pi_v<float>;

  for (int i = 0; i < n; ++i) {
    Particle& p = _particles[static_cast<size_t>(_count++)];
    // Drawing the cosine evenly, rather than the angle, spreads headings evenly over the cone's
    // cap of the sphere. A spread of 60 gives lowestCos 0.5, so a draw of 0.5 gives a cosine of
    // 0.75, about 41 degrees off the axis; a spread of 180 covers the whole sphere.
    const float cosTheta = 1.0f - _random.Value() * (1.0f - lowestCos);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = _random.Value() * fullTurn;
    const Vector3 heading = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
    Vector3 offset(0.0f);
    // Without a radius these three draws are skipped, so giving an effect a radius also shifts the
    // later draws of the same seed.
    if (ball > 0.0f) {
      const float z = _random.Range(-1.0f, 1.0f);
      const float around = _random.Value() * fullTurn;
      const float flat = std::sqrt(std::max(0.0f, 1.0f - z * z));
      // An even height and angle give an even point on the unit sphere; the cube root then fills
      // the volume evenly instead of crowding the centre. A draw of 0.125 lands at half the
      // radius.
      offset = Vector3(flat * std::cos(around), z, flat * std::sin(around)) *
               (ball * std::cbrt(_random.Value()));
    }
    p.position = origin + turn * offset;
    p.velocity = turn * heading * _random.Range(speed.x, speed.y);
    p.age = 0.0f;
    p.lifetime = _random.Range(lifetime.x, lifetime.y);
    p.startSize = _random.Range(size.x, size.y);
    p.size = p.startSize * SizeAt(0.0f);
    p.color = ColorAt(0.0f);
  }
}

float ParticleSystem::SizeAt(float life) const {
  return std::max(0.0f, Evaluate(sizeOverLifetime, life, &ParticleSizeKey::size, 1.0f));
}

glm::vec4 ParticleSystem::ColorAt(float life) const {
  const Vector3 rgb = Evaluate(colorOverLifetime, life, &ParticleColorKey::color, Vector3(1.0f));
  const float alpha = Evaluate(colorOverLifetime, life, &ParticleColorKey::alpha, 1.0f);
  // Colour may go above 1, but alpha may not.
  return glm::clamp(glm::vec4(rgb, alpha), glm::vec4(0.0f), glm::vec4(1e6f, 1e6f, 1e6f, 1.0f));
}

void ParticleSystem::Simulate(float deltaTime) {
  // The negated comparison also turns away NaN. A step of zero leaves here, before any burst can
  // fire.
  if (!(deltaTime > 0.0f) || !std::isfinite(deltaTime)) return;
  _origin = transform().Position();
  _rotation = transform().Rotation();

  // The living first, so that a particle emitted in this step starts its life at age 0.
  const Vector3 down = worldSpace ? Vector3(0.0f, -1.0f, 0.0f)
                                  : glm::inverse(_rotation) * Vector3(0.0f, -1.0f, 0.0f);
  // Local particles keep their velocity in the emitter's frame, so world down was turned into that
  // frame; otherwise the fall would tilt with the object.
  const Vector3 fall = down * (Finite(gravity, 0.0f) * deltaTime);
  // A drag of 2 over 0.1 s keeps 0.8 of the speed. The floor at 0 stops a strong drag or a long
  // step from reversing the motion.
  const float keep = std::max(0.0f, 1.0f - std::max(Finite(drag, 0.0f), 0.0f) * deltaTime);
  // The index moves on only past a survivor, because the particle moved into a dead one's place
  // has not been stepped yet. The pool is therefore not in order of age.
  for (int i = 0; i < _count;) {
    Particle& p = _particles[static_cast<size_t>(i)];
    p.age += deltaTime;
    // This test comes before the division by lifetime, so a lifetime of 0 ends here and never
    // divides.
    if (p.age >= p.lifetime) {
      p = _particles[static_cast<size_t>(--_count)];  // the last one takes its place
      continue;
    }
    p.velocity = (p.velocity + fall) * keep;
    p.position += p.velocity * deltaTime;
    const float life = p.age / p.lifetime;
    p.size = p.startSize * SizeAt(life);
    p.color = ColorAt(life);
    ++i;
  }

  if (!_emitting) return;
  // The floor keeps a duration of 0 or less from making a cycle in which no time can pass.
  const float cycle = std::max(Finite(duration, 1.0f), 1e-3f);
  _accumulator += std::max(Finite(rateOverTime, 0.0f), 0.0f) * deltaTime;
  // The fraction is carried over: at 10 per second, a step of 0.25 s owes 2.5, emits 2 and keeps
  // 0.5, so the next such step emits 3. The cap keeps the cast within int32_t.
  const auto owed = static_cast<int32_t>(std::min(_accumulator, 1e6f));
  _accumulator -= static_cast<float>(owed);
  EmitNow(owed);

  float from = _time;
  float remaining = deltaTime;
  // A step is walked piece by piece across cycle ends. In a looping cycle of 1 s, a step of 0.3 s
  // from 0.9 covers 0.9 to 1, then 0 to 0.2.
  for (int pass = 0; pass < kMaxCyclesPerStep; ++pass) {
    const float to = std::min(from + remaining, cycle);
    // Half-open [from, to): a burst at the cycle's start fires in the first step of each
    // cycle, and every burst fires once per cycle.
    for (const ParticleBurst& burst : bursts) {
      if (burst.time >= from && burst.time < to) EmitNow(burst.count);
    }
    remaining -= to - from;
    if (to < cycle) {
      _time = to;
      return;
    }
    if (!looping) {
      _time = cycle;
      // Emission ends itself here, so a later Play is not ignored and starts again from 0.
      _emitting = false;
      return;
    }
    from = 0.0f;
    _time = 0.0f;
    // A step that ends exactly on the cycle's end leaves the bursts at time 0 to the next step,
    // which starts there.
    if (remaining <= 0.0f) return;
  }
}

void ParticleSystem::Check(
    const std::function<void(const std::string&, const std::string&)>& issues) const {
  auto positive = [&](const char* field, float value, const std::string& what) {
    if (!(std::isfinite(value) && value > 0.0f)) {
      issues(field, what + " is " + Text(value) + "; it is more than 0");
    }
  };
  auto range = [&](const char* field, const Vector2& value, float minimum, bool above,
                   const std::string& what) {
    for (const float end : {value.x, value.y}) {
      // With `above` set the minimum itself is refused: a lifetime of 0 is reported, a start size
      // of 0 is not.
      if (!std::isfinite(end) || end < minimum || (above && end <= minimum)) {
        issues(field, what + " runs from " + Text(value.x) + " to " + Text(value.y) +
                          "; both ends are " + (above ? "more than " : "at least ") + Text(minimum));
        // One message covers both ends, and a range with a bad end is not also reported for its
        // order.
        return;
      }
    }
    if (value.x > value.y) {
      issues(field, what + " runs from " + Text(value.x) + " down to " + Text(value.y) +
                        "; put the smaller end first");
    }
  };
  positive("/duration", duration, "the cycle's duration (seconds)");
  range("/startLifetime", startLifetime, 0.0f, true, "a particle's lifetime (seconds)");
  range("/startSpeed", startSpeed, -1e6f, false, "a particle's start speed");
  range("/startSize", startSize, 0.0f, false, "a particle's start size");
  if (!(Finite(direction) && glm::length(direction) > 1e-6f)) {
    issues("/direction", "the direction is zero; give the way particles set off");
  }
  for (size_t i = 0; i < bursts.size(); ++i) {
    const float time = bursts[i].time;
    // A burst exactly at the duration counts as past the end, because Simulate's intervals leave
    // out their upper end. A duration of 0 or less has its own report above.
    if (duration > 0.0f && time >= duration) {
      issues("/bursts/" + std::to_string(i) + "/time",
             "the burst is at " + Text(time) + " s, past the cycle's end at " + Text(duration) +
                 " s, so it never fires; put it before the end");
    }
  }
  auto inOrder = [&](const char* list, const auto& keys) {
    for (size_t i = 1; i < keys.size(); ++i) {
      // Equal times are reported as well as falling ones.
      if (keys[i].time <= keys[i - 1].time) {
        issues(std::string(list) + "/" + std::to_string(i) + "/time",
               "keys are out of order: " + Text(keys[i].time) + " comes after " +
                   Text(keys[i - 1].time) + "; list them from the earliest");
      }
    }
  };
  inOrder("/sizeOverLifetime", sizeOverLifetime);
  inOrder("/colorOverLifetime", colorOverLifetime);
}

}  // namespace engine
