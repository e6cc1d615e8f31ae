/*
 * Reduces the runner, casualties and chaser of a scene to one number in two steps: Collect walks
 * the scene and keeps references, and Combine hashes what they point to now. The call operator
 * repeats the walk only when the scene's load or structure count has moved, while Of starts from a
 * fresh instance. Two hashes compare only if both were made with the same fields in the same
 * sequence.
 */
#include "game/replay/StateHash.h"

#include <cstring>

#include "engine/scene/Scene.h"
#include "game/casualties/DeathFollower.h"
#include "game/casualties/InjuredPerson.h"
#include "game/player/PlayerController.h"

namespace {

// FNV-1a over the bytes of each value.
class Fnv {
 public:
  // Works on the raw bytes, so 0.0 and -0.0 hash differently though they compare equal.
  template <class T>
  void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) _h = (_h ^ b) * 1099511628211ull;
  }
  // Chosen over the template for a Transform, whose object bytes would otherwise be hashed instead
  // of its place and heading.
  void Add(const engine::Transform& t) {
    const engine::Vector3 p = t.Position();
    const engine::Quaternion r = t.Rotation();
    Add(p.x), Add(p.y), Add(p.z);
    Add(r.w), Add(r.x), Add(r.y), Add(r.z);
  }
  uint64_t Value() const { return _h; }

 private:
  uint64_t _h = 14695981039346656037ull;
};

// A type added here needs its own branch and tag in Combine, or it goes in untagged.
bool Hashed(const engine::Component& component) {
  return dynamic_cast<const PlayerController*>(&component) || dynamic_cast<const InjuredPerson*>(&component) ||
         dynamic_cast<const DeathFollower*>(&component);
}

}  // namespace

uint64_t StateHash::Of(const engine::Scene& scene) {
  StateHash hash;
  return hash(scene);
}

uint64_t StateHash::operator()(const engine::Scene& scene) {
  if (_load != scene.LoadCount() || _structure != scene.StructureCount()) Collect(scene);
  return Combine();
}

void StateHash::Collect(const engine::Scene& scene) {
  _load = scene.LoadCount();
  _structure = scene.StructureCount();
  _found.clear();
  for (engine::Transform* root : scene.Roots()) {
    root->ForEachDescendant([&](engine::Transform& t) {
      for (const auto& component : t.gameObject().Components()) {
        if (component->IsAlive() && Hashed(*component)) _found.emplace_back(component.get());
      }
    });
  }
}

uint64_t StateHash::Combine() const {
  // Each object's own hash, summed: the sum does not depend on their order.
  uint64_t sum = 0;
  int32_t carried = 0;
  int32_t dead = 0;
  for (const engine::Ref<engine::Component>& ref : _found) {
    const engine::Component* component = ref.Get();
    // A reference can outlive its object between walks; such an entry adds nothing.
    if (!component || !component->IsAlive()) continue;
    const engine::Transform& t = component->transform();
    Fnv h;
    if (const auto* runner = dynamic_cast<const PlayerController*>(component)) {
      // The tag keeps different kinds standing at the same place from hashing alike.
      h.Add(int32_t{1});
      carried += runner->InjuredCount();
    } else if (dynamic_cast<const InjuredPerson*>(component)) {
      h.Add(int32_t{2});
      h.Add(static_cast<uint8_t>(t.gameObject().ActiveInHierarchy()));
    } else if (const auto* chaser = dynamic_cast<const DeathFollower*>(component)) {
      h.Add(int32_t{3});
      dead += chaser->DeathCount;
    }
    h.Add(t);
    // Wraps modulo 2^64. Unlike XOR, adding keeps two identical objects from cancelling out.
    sum += h.Value();
  }
  Fnv h;
  h.Add(sum);
  h.Add(carried);
  h.Add(dead);
  return h.Value();
}
