#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Behaviour.h"

// The scene-wide pool of template copies, keyed by template name. Every object it hands out
// is named exactly like its template, and an object given back is filed under its current
// name, so it returns to its template's queue. Two templates of one name share a queue.
class DictPool final : public engine::Behaviour {
  ENGINE_COMPONENT(DictPool)

 public:
  struct Pool {
    std::string tag;
    engine::Ref<engine::GameObject> prefab;
  };

  // Never filled: lookups in it always miss, so any template can be passed to Create.
  std::vector<Pool> pools;
  std::unordered_map<std::string, std::vector<engine::Ref<engine::GameObject>>> inUsing;
  std::unordered_map<std::string, std::deque<engine::Ref<engine::GameObject>>> recycle;

  // The scene's one DictPool: the last to wake there publishes itself; null once it has gone.
  static DictPool* instance(const engine::Scene& scene);

  // An object for `_target`: a recycled one when its queue has one that still exists
  // (moved under `parent`, keeping its world placement), otherwise a new copy (under
  // `parent` with the template's placement as local values, or at the root with the
  // template's own). Named as the template, active as `active` says.
  engine::GameObject& Create(engine::GameObject& _target, engine::Transform* parent = nullptr,
                             bool _inUsing = false, bool active = true);
  // Deactivates the object and queues it under its name (once, however often it is given
  // back); with `move` it goes under the pool's own object.
  void Destroy(engine::GameObject& _target, bool move = false, bool _inUsing = false);
  void Destroy(const std::vector<engine::Ref<engine::GameObject>>& list, bool move = false,
               bool _inUsing = false);
  // The in-use list of the object's (or template's) name, made empty when missing.
  std::vector<engine::Ref<engine::GameObject>>& InUsing(const engine::GameObject& _target);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<engine::Ref<engine::GameObject>>& GetInUsing(const std::string& _tag);
  std::deque<engine::Ref<engine::GameObject>>& GetRecycle(const std::string& _tag);
  Pool GetPool(engine::GameObject& target);
};
