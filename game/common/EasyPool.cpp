/*
 * Hands out copies of one template and takes them back, moving each between the in-use list and
 * the recycle queue, with membership of the in-use list deciding whether Remove accepts it.
 */
#include "game/common/EasyPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/common/IEasyPool.h"

EasyPool::EasyPool(engine::GameObject& _target) : target(&_target) {}

engine::GameObject* EasyPool::Create() {
  engine::GameObject* object = nullptr;
  if (!recycle.empty()) {
    // The handle is empty if the queued object was destroyed meanwhile; its entry is dropped
    // either way.
    object = recycle.front().Get();
    recycle.pop_front();
  }
  if (!object) {
    engine::GameObject* original = target.Get();
    if (!original) {
      engine::Log::Error("EasyPool::Create: the pool's template was destroyed and no object "
                         "is left to recycle");
      return nullptr;
    }
    object = &original->scene().Instantiate(*original);
  }
  inUsing.emplace_back(object);
  if (auto* hook = object->GetComponent<Helper::IEasyPool>()) hook->OnOjbectUsing();
  return object;
}

void EasyPool::Remove(engine::GameObject& _target) {
  auto it = std::find(inUsing.begin(), inUsing.end(), &_target);
  // This also makes a second Remove harmless, so an object is not queued twice.
  if (it == inUsing.end()) return;
  _target.SetActive(false);
  recycle.emplace_back(&_target);
  inUsing.erase(it);
  if (auto* hook = _target.GetComponent<Helper::IEasyPool>()) hook->OnOjbectRecycle();
}
