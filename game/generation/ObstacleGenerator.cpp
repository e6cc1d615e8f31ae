#include "game/generation/ObstacleGenerator.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/content/ValueReader.h"
#include "engine/core/Log.h"
#include "engine/core/SeededRandom.h"
#include "engine/scene/FieldRules.h"
#include "engine/scene/Scene.h"
#include "game/common/DictPool.h"
#include "game/generation/ObstacleFilterFactory.h"
#include "game/generation/RunwayGenerator.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

ObstacleGenerator& ObstacleGenerator::Generate(const LevelItem& levelIn, RunwayGenerator& runway,
                                               bool editor) {
  // Placed from a copy of its own: a placement wakes components, which may change the list
  // the level came from, or build again and replace currentLevel.
  LevelItem level = levelIn;
  const std::string who = "Level " + engine::ValueReader::Quoted(level.levelname);
  engine::FieldRules::Enforce(level, who);
  currentRunway = &runway;
  currentLevel = level;
  runWayWide = runway.runWayWide;

  DictPool* pool = editor ? nullptr : DictPool::instance(scene());
  if (!editor && !pool) {
    engine::Log::Error("ObstacleGenerator \"" + gameObject().Name() +
                       "\": the scene has no DictPool; the obstacles are plain copies");
  }

  if (Transform* old = transform().Find(TileName)) {
    if (pool) {
      // A copy: each return re-parents the object and shrinks the child list.
      const std::vector<Transform*> children = old->Children();
      for (Transform* child : children) pool->Destroy(child->gameObject(), /*move*/ true, false);
    }
    if (editor) {
      scene().DestroyImmediate(old->gameObject());
    } else {
      // Gone at the end of the frame; detached now, so that a second build in the same
      // frame finds the new container, not this one.
      old->SetParent(nullptr, true);
      scene().Destroy(old->gameObject());
    }
  }
  Transform& container = scene().CreateObject(TileName, &transform()).transform();

  for (size_t i = 0; i < level.obstacleSetting.size(); ++i) {
    const ObstacleItem& item = level.obstacleSetting[i];
    GameObject* source = item.obj.Get();
    if (!source) continue;
    std::unique_ptr<IObstacleFilter> filter = ObstacleFilterFactory::CreateFilter(item.setting);
    if (!filter) {
      engine::Log::Error(who + ": obstacleSetting[" +
                         std::to_string(i) + "] has filterType " +
                         std::to_string(static_cast<int32_t>(item.setting.filterType)) +
                         ", which no placement rule knows; it is skipped");
      continue;
    }
    // A pooled object comes inactive and wakes once placed; a plain authoring copy is
    // placed active, as the walking floors search only active objects for their members.
    GameObject& object = pool ? pool->Create(*source, &container, false, false)
                              : scene().Instantiate(*source, &container, /*worldPositionStays*/ true);
    if (!pool && !editor) object.SetActive(false);
    if (!filter->Evaluate(object.transform(), runway, *this)) {
      // Unplaced, it would stand wherever the template stands; it is taken away instead.
      if (pool) {
        pool->Destroy(object, /*move*/ true, false);
      } else {
        scene().DestroyImmediate(object);
      }
      continue;
    }
    object.SetActive(true);
  }
  return *this;
}

Vector3 ObstacleGenerator::PointsToPoint(const ::Points& point, ObstaclePosition obP,
                                         int32_t index) const {
  auto first = [](const std::vector<engine::Ref<GameObject>>& markers) {
    GameObject* marker = markers.empty() ? nullptr : markers.front().Get();
    return marker ? marker->transform().Position() : Vector3(0.0f);
  };
  const Vector3 marker = first(point.Lane(obP));
  if (obP != ObstaclePosition::Random) return marker;
  // The sum wraps on overflow like the 32-bit arithmetic the layouts were made with.
  const auto seed = static_cast<int32_t>(static_cast<uint32_t>(currentLevel.map.seed) +
                                         static_cast<uint32_t>(index));
  return PointToRandom(marker, seed);
}

Vector3 ObstacleGenerator::PointToRandom(const Vector3& pos, int32_t seed) const {
  engine::SeededRandom rand(seed);
  const auto d1 = static_cast<float>(rand.NextDouble());
  const auto d2 = static_cast<float>(rand.NextDouble());
  const float w = runWayWide;
  return {pos.x + (w * d1 - w / 2.0f), pos.y, pos.z + (w * d2 - w / 2.0f)};
}
