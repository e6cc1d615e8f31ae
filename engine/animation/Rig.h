#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/animation/BonePose.h"
#include "engine/animation/FieldIssues.h"
#include "engine/animation/RigBone.h"
#include "engine/scene/Component.h"

namespace engine {

// A bone hierarchy of scene objects with a rest pose. The bones are objects at or below
// the rig's own object, listed parents before children; their names are what clips call
// them. The rest pose is the bones' local placement when the rig is first asked for it
// (a copy of a template starts at the template's placement), and is what a layer leaves
// a bone at when nothing animates it.
class Rig final : public Component {
  ENGINE_COMPONENT(Rig)

 public:
  std::vector<RigBone> bones;

  // "bones".
  void Fields(FieldVisitor& visitor) override;

  int BoneCount() const { return static_cast<int>(bones.size()); }
  // The bone's transform; null for a bone that content left unset or that was destroyed.
  Transform* Bone(int index) const;
  // The index of the bone whose object has this name (or whose name hashes to this), or -1.
  int FindBone(std::string_view name) const;
  int FindBone(int32_t nameHash) const;
  // The nearest listed ancestor of a bone, or -1 for the root (and bones above every other).
  int Parent(int index) const;

  const std::vector<BonePose>& RestPose() const;
  // Takes the bones' current local placement as the rest pose.
  void CaptureRestPose();

  // Reports what the fields' own rules cannot say: a repeated bone or bone name, a bone
  // outside the rig's object, a child listed before its parent, a joint's range the wrong
  // way round, a joint without an axis.
  void Check(const FieldIssues& issues) const;

 private:
  void Prepare() const;

  mutable std::vector<BonePose> _rest;
  mutable std::vector<int32_t> _hashes;
  mutable std::vector<int> _parents;
  mutable bool _prepared = false;
};

}  // namespace engine
