#include "game/generation/IslandGenerator.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/common/Common.h"

using engine::GameObject;
using engine::Transform;

void IslandGenerator::Fields(engine::FieldVisitor& v) {
  v("defaultShow", defaultShow);
  v("allIslandItems", allIslandItems);
  v("Size", Size);
}

void IslandGenerator::ReRandomTileItem() {
  std::vector<IslandItem> array = allIslandItems;
  Helper::Common::ShuffleArray(array, currentIsland.seed, false);
  shuffledIslandItems = Helper::Common::ListToQueue(array);
}

IslandGenerator& IslandGenerator::Generate(const IslandInfo& island, bool editor) {
  (void)editor;
  currentIsland = island;
  if (Transform* old = transform().Find(kContainerName)) scene().DestroyImmediate(old->gameObject());
  Transform& container = scene().CreateObject(kContainerName, &transform()).transform();
  ReRandomTileItem();
  Islands.clear();

  if (island.length > 0 && shuffledIslandItems.empty()) {
    engine::Log::Error("IslandGenerator \"" + gameObject().Name() +
                       "\": allIslandItems is empty, so none of the " +
                       std::to_string(island.length) + " islands can be laid");
    return *this;
  }
  for (int32_t i = 0; i < island.length; ++i) {
    const IslandItem item = Helper::Common::QueueToLast(shuffledIslandItems);
    GameObject* source = item.obj.Get();
    if (!source) {
      engine::Log::Error("IslandGenerator \"" + gameObject().Name() + "\": island " +
                         std::to_string(i) + " comes from an item without obj; it is left out");
      continue;
    }
    GameObject& copy = scene().Instantiate(*source, &container, false);
    copy.transform().SetPosition({0.0f, 0.0f, Size.z * static_cast<float>(i)});
    copy.SetActive(defaultShow);
    Islands.emplace_back(&copy);
  }
  return *this;
}
