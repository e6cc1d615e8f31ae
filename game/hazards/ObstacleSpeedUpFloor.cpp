/*
 * Rebuilds a diagonal of pooled pad copies: earlier copies go back to the pool, one random draw
 * picks the side, then new ones are placed relative to the first pad.
 */
#include "game/hazards/ObstacleSpeedUpFloor.h"

#include "engine/core/Log.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"
#include "game/common/DictPool.h"

using engine::GameObject;
using engine::Vector3;

void ObstacleSpeedUpFloor::Fields(engine::FieldVisitor& v) {
  v("aid", aid, engine::Required{});
  v("size", size, engine::Range{0.0f, 100.0f});
}

void ObstacleSpeedUpFloor::ObstaclePassNumber(int32_t count, float /*distance*/,
                                              const ObstacleSettingNumber& /*setting*/) {
  DictPool* pool = DictPool::instance(scene());
  if (!pool) return;
  for (const engine::Ref<GameObject>& old : _pads) {
    GameObject* pad = old.Get();
    // A pad that is gone or now sits under another parent is no longer this floor's to return.
    if (pad && pad->transform().Parent() == &transform()) pool->Destroy(*pad, /*move*/ true, false);
  }
  _pads.clear();
  GameObject* first = aid.Get();
  if (!first) {
    engine::Log::Error("ObstacleSpeedUpFloor on \"" + gameObject().Name() + "\": no aid pad to copy");
    return;
  }
  const float u = scene().random().Value();
  const float d = u > 0.5f ? -size : size;
  // Starts at 1 because `aid` is pad 0, so a count of 1 or less adds nothing. With `size` 1.5,
  // `aid` at the origin and u = 0.7, a count of 3 adds (-1.5, 0, 1.5) and (-3, 0, 3).
  for (int32_t i = 1; i < count; ++i) {
    const Vector3 a = first->transform().LocalPosition();
    GameObject& pad = pool->Create(*first, &transform(), false, true);
    const auto step = static_cast<float>(i);
    pad.transform().SetLocalPosition({a.x + d * step, a.y, a.z + size * step});
    _pads.emplace_back(&pad);
  }
}
