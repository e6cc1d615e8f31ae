#include "game/hazards/ObstacleWalkingFloor.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/casualties/InjuredPerson.h"
#include "game/common/Common.h"
#include "game/common/GameServices.h"
#include "game/common/DictPool.h"
#include "game/generation/RunwayGenerator.h"

using engine::GameObject;
using engine::Vector3;

void ObstacleWalkingFloor::Fields(engine::FieldVisitor& v) {
  v("injured", injured, engine::Template{});
  v("walkSpeed", walkSpeed, engine::Range{0.0f, 100.0f});
  v("smooth", smooth);
}

void ObstacleWalkingFloor::ObstaclePassNumber(int32_t count, float /*distance*/,
                                              const ObstacleSettingNumber& /*setting*/) {
  const RunwayGenerator* runway = RunwayGenerator::instance(scene());
  const float s = runway ? runway->runWayWide : kSideWithoutTrack;
  DictPool* pool = DictPool::instance(scene());

  // A floor the pool hands out again still holds the crowd it made last time.
  for (const engine::Ref<GameObject>& old : list) {
    GameObject* member = old.Get();
    if (!member || member->transform().Parent() != &transform()) continue;
    if (pool) {
      pool->Destroy(*member, /*move*/ true, false);
    } else {
      scene().Destroy(*member);
    }
  }
  list.clear();
  count = std::max(count, 0);
  speedList.assign(static_cast<size_t>(count), 0.0f);
  GameObject* source = injured.Get();
  if (count == 0) return;
  if (!source) {
    engine::Log::Error("ObstacleWalkingFloor on \"" + gameObject().Name() +
                       "\": no injured template, so the floor stays empty");
    return;
  }

  // Every cell is drawn before any member is made: the members' own draws come after.
  engine::SeededRandom* level = GameServices::LevelRandom(scene());
  const std::vector<Vector3> points = Helper::Common::RandomGrid({s, s}, {1.0f, 1.0f}, count, level);
  const float edge = (s - 0.5f) / 2.0f;
  for (const Vector3& p : points) {
    GameObject& member = pool ? pool->Create(*source, &transform(), false, true)
                              : scene().Instantiate(*source, &transform(), false);
    const float x = std::clamp(p.x - s / 2.0f, -edge, edge);
    const float z = p.z - s / 2.0f;
    member.transform().SetLocalPosition({x, p.y, z});
    // The floor is inactive while the placement passes the count, so its members are too;
    // they get their kinds all the same.
    if (InjuredPerson* person = member.GetComponentInChildren<InjuredPerson>(/*includeInactive*/ true)) {
      const int32_t r = Helper::Common::RandomSeed(0, 10, level);
      if (r < kLieBelow || CheckFront(x, z, list)) {
        person->ChangeType(InjuredType::Stomachache, 0.0f);
      } else {
        const float v = Helper::Common::RandomSeed(0.25f * walkSpeed, walkSpeed, level);
        person->ChangeType(InjuredType::Walking, v);
      }
    }
    list.emplace_back(&member);
  }
}

bool ObstacleWalkingFloor::CheckFront(float x, float z,
                                      const std::vector<engine::Ref<GameObject>>& listPos) {
  for (const engine::Ref<GameObject>& entry : listPos) {
    const GameObject* member = entry.Get();
    if (!member) continue;
    const Vector3 q = member->transform().LocalPosition();
    // One-sided on x: a member anywhere to the left counts as well as one on the column.
    if (q.z > z && q.x - x < 0.1f) return true;
  }
  return false;
}

void ObstacleWalkingFloor::Out(const engine::Transform& child) {
  const GameObject* object = &child.gameObject();
  const auto at = std::find_if(list.begin(), list.end(),
                               [object](const engine::Ref<GameObject>& m) { return m.Get() == object; });
  if (at != list.end()) list.erase(at);
}
