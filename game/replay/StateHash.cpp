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
  template <class T>
  void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) _h = (_h ^ b) * 1099511628211ull;
  }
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

}  // namespace

uint64_t StateHash::Of(const engine::Scene& scene) {
  Fnv h;
  int32_t carried = 0;
  int32_t dead = 0;
  for (engine::Transform* root : scene.Roots()) {
    root->ForEachDescendant([&](engine::Transform& t) {
      for (const auto& component : t.gameObject().Components()) {
        if (!component->IsAlive()) continue;
        if (const auto* runner = dynamic_cast<const PlayerController*>(component.get())) {
          h.Add(int32_t{1});
          h.Add(t);
          carried += runner->InjuredCount();
        } else if (dynamic_cast<const InjuredPerson*>(component.get())) {
          h.Add(int32_t{2});
          h.Add(t);
          h.Add(static_cast<uint8_t>(t.gameObject().ActiveInHierarchy()));
        } else if (const auto* chaser = dynamic_cast<const DeathFollower*>(component.get())) {
          h.Add(int32_t{3});
          h.Add(t);
          dead += chaser->DeathCount;
        }
      }
    });
  }
  h.Add(carried);
  h.Add(dead);
  return h.Value();
}
