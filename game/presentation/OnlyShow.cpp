/*
 * At start, keeps active the chosen direct child and those listed in `pass`, and deactivates the
 * rest. The choice is `show` when that is set, otherwise an index drawn from the level's random
 * source.
 */
#include "game/presentation/OnlyShow.h"

#include <algorithm>

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/GameObject.h"
#include "game/common/Common.h"
#include "game/common/GameServices.h"

void OnlyShow::Fields(engine::FieldVisitor& v) {
  v("show", show);
  v("pass", pass);
}

void OnlyShow::Start() {
  const int count = transform().ChildCount();
  if (show) {
    // Matches no child's index, so just `show` and `pass` decide.
    index = -1;
  } else if (count == 0) {
    return;
  } else {
    index = Helper::Common::RandomSeed(1, count, GameServices::LevelRandom(scene()));
  }
  // A copy: a child's hooks may move children about.
  const std::vector<engine::Transform*> children = transform().Children();
  for (size_t i = 0; i < children.size(); ++i) {
    engine::GameObject& child = children[i]->gameObject();
    // The tests are independent, so a child in `pass` stays whichever one is chosen.
    const bool kept = show.Get() == &child || static_cast<int32_t>(i) == index ||
                      std::any_of(pass.begin(), pass.end(),
                                  [&](const engine::Ref<engine::GameObject>& p) { return p.Get() == &child; });
    child.SetActive(kept);
  }
}
