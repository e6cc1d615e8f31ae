#pragma once

#include <deque>
#include <vector>

#include "engine/scene/GameObject.h"

// A pool for a single template. Objects keep their name and active state: a recycled one
// comes back inactive, a new copy is as active as the template.
class EasyPool {
 public:
  explicit EasyPool(engine::GameObject& _target);

  std::vector<engine::Ref<engine::GameObject>> inUsing;
  std::deque<engine::Ref<engine::GameObject>> recycle;
  engine::Ref<engine::GameObject> target;

  // A recycled object that still exists, or else a new copy of the template at the root.
  // Null, with an error line, when neither can be had (the template was destroyed).
  engine::GameObject* Create();
  // Gives back an object handed out by Create; one not handed out is ignored.
  void Remove(engine::GameObject& _target);
};
