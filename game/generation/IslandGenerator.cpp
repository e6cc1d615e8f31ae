/*
 * Rebuilds a row of island copies from a description. The values are first held to their field
 * rules, the old row is removed, and the templates are shuffled into a queue from which each piece
 * takes the front entry and returns it to the back.
 */
#include "game/generation/IslandGenerator.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/FieldRules.h"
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
  // Shuffles a copy, so the authored order stays as it is and a repeated seed starts from the same
  // list.
  std::vector<IslandItem> array = allIslandItems;
  Helper::Common::ShuffleArray(array, currentIsland.seed, false);
  shuffledIslandItems = Helper::Common::ListToQueue(array);
}

IslandGenerator& IslandGenerator::Generate(const IslandInfo& island, bool editor) {
  (void)editor;
  // Content keeps its fields' rules when it loads; a caller's values are held to them here.
  const std::string who = "IslandGenerator \"" + gameObject().Name() + "\"";
  currentIsland = island;
  engine::FieldRules::Enforce(currentIsland, who);
  engine::FieldRules::Enforce(*this, who);
  // Removed at once, so the new container never shares its name with an old one that Find could
  // return.
  if (Transform* old = transform().Find(kContainerName)) scene().DestroyImmediate(old->gameObject());
  Transform& container = scene().CreateObject(kContainerName, &transform()).transform();
  ReRandomTileItem();
  Islands.clear();

  const int32_t length = currentIsland.length;
  // Must come before the loop, which takes from the queue.
  if (length > 0 && shuffledIslandItems.empty()) {
    engine::Log::Error(who + ": allIslandItems is empty, so none of the " + std::to_string(length) +
                       " islands can be laid");
    return *this;
  }
  for (int32_t i = 0; i < length; ++i) {
    const IslandItem item = Helper::Common::QueueToLast(shuffledIslandItems);
    GameObject* source = item.obj.Get();
    if (!source) continue;  // reported with the rules above
    GameObject& copy = scene().Instantiate(*source, &container, false);
    copy.transform().SetPosition({0.0f, 0.0f, Size.z * static_cast<float>(i)});
    copy.SetActive(defaultShow);
    Islands.emplace_back(&copy);
  }
  return *this;
}
