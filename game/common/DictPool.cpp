/*
 * Lends out copies of templates and takes them back for reuse, matched by object name alone.
 * Create takes the oldest entry from the name's queue or instantiates a copy, and Destroy appends
 * the object to the queue of the name it has then, so an object renamed while in use goes back to
 * another queue. The in-use lists follow only calls that pass _inUsing, so a caller must pass it
 * both ways or the list goes stale.
 */
#include "game/common/DictPool.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "game/common/GameServices.h"
#include "game/common/IEasyPool.h"

DictPool* DictPool::instance(const engine::Scene& scene) {
  return GameServices::Get<DictPool>(scene);
}

using engine::GameObject;
using engine::Ref;

void DictPool::Awake() {
  GameServices::Of(scene()).Publish(*this);
  inUsing.clear();
  recycle.clear();
  pools.clear();
}

void DictPool::OnDestroy() {
  GameServices::Withdraw(scene(), *this);
}

std::vector<Ref<GameObject>>& DictPool::GetInUsing(const std::string& _tag) {
  return inUsing[_tag];
}

std::deque<Ref<GameObject>>& DictPool::GetRecycle(const std::string& _tag) {
  return recycle[_tag];
}

DictPool::Pool DictPool::GetPool(GameObject& target) {
  for (const Pool& pool : pools) {
    if (pool.prefab == &target) return pool;
  }
  return Pool{target.Name(), &target};
}

std::vector<Ref<GameObject>>& DictPool::InUsing(const GameObject& _target) {
  return GetInUsing(_target.Name());
}

GameObject& DictPool::Create(GameObject& _target, engine::Transform* parent, bool _inUsing,
                             bool active) {
  const Pool record = GetPool(_target);
  auto& queue = GetRecycle(record.tag);
  GameObject* object = nullptr;
  // One entry is looked at per call: with a destroyed object queued ahead of a live one, this call
  // instantiates and the next one reuses the live object.
  if (!queue.empty()) {
    // A queued object destroyed meanwhile is used up and replaced by a new copy.
    object = queue.front().Get();
    queue.pop_front();
  }
  if (!object) {
    object = &scene().Instantiate(_target, parent, false);
  } else if (parent) {
    object->transform().SetParent(parent, true);
  }
  // Destroy finds the queue by name, so the name must equal the tag whichever way the object was
  // obtained.
  object->SetName(record.tag);
  if (_inUsing) GetInUsing(record.tag).emplace_back(object);
  // The hook runs before SetActive, so it can reset a recycled object before that object is
  // switched on again.
  if (auto* hook = object->GetComponent<Helper::IEasyPool>()) hook->OnOjbectUsing();
  object->SetActive(active);
  return *object;
}

void DictPool::Destroy(GameObject& _target, bool move, bool _inUsing) {
  const std::string tag = _target.Name();
  auto& queue = GetRecycle(tag);
  _target.SetActive(false);
  if (_inUsing) {
    auto& used = GetInUsing(tag);
    // An object not in the list leaves it unchanged.
    if (auto it = std::find(used.begin(), used.end(), &_target); it != used.end()) used.erase(it);
  }
  if (move) _target.transform().SetParent(&transform(), true);
  // Stops a second return before the hook and the queue; a duplicate entry would let two Create
  // calls hand out the same object.
  if (std::find(queue.begin(), queue.end(), &_target) != queue.end()) return;
  if (auto* hook = _target.GetComponent<Helper::IEasyPool>()) hook->OnOjbectRecycle();
  queue.emplace_back(&_target);
}

void DictPool::Destroy(const std::vector<Ref<GameObject>>& list, bool move, bool _inUsing) {
  // A copy, so that giving back the in-use list itself does not walk a list that shrinks.
  const std::vector<Ref<GameObject>> items = list;
  for (const Ref<GameObject>& item : items) {
    // Each handle is read at its turn, since hooks run for earlier items may have destroyed a
    // later one.
    if (GameObject* go = item.Get()) Destroy(*go, move, _inUsing);
  }
}
