#pragma once

namespace engine {
class Transform;
}

// Implemented by a component that holds a group of casualties on the track under its object
// (a walking floor's crowd, one layer up): a caught member leaves the group before it
// leaves the object. The casualty calls it; the group knows the casualty, never the reverse.
class ICasualtyGroup {
 public:
  virtual ~ICasualtyGroup() = default;
  // `child` (a member's root) is taken away: it leaves the group (nothing when it is not in it).
  virtual void Out(const engine::Transform& child) = 0;
};
