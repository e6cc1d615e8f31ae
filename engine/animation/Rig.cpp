/*
 * Answers bone lookups from tables derived from the bone list: rest pose, name hashes and parent
 * indices, all indexed like the list. The lookups that need the tables call Prepare first, which
 * fills them on first use and again when the number of bones changes. CaptureRestPose forces a
 * refill. Check stands apart: it reads the bones directly and reports faults without changing
 * anything.
 */
#include "engine/animation/Rig.h"

#include <cmath>
#include <sstream>

#include "engine/animation/StringToHash.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

std::string Degrees(float value) {
  std::ostringstream out;
  out << value << "°";
  return out.str();
}

std::string Named(int index, const Transform* bone) {
  std::string text = "bone " + std::to_string(index);
  if (bone) text += " (\"" + bone->gameObject().Name() + "\")";
  return text;
}

}  // namespace

void Rig::Fields(FieldVisitor& visitor) { visitor("bones", bones); }

Transform* Rig::Bone(int index) const {
  // Callers may pass the -1 that FindBone or Parent returns and get null back.
  if (index < 0 || index >= BoneCount()) return nullptr;
  return bones[static_cast<size_t>(index)].bone.Get();
}

int Rig::FindBone(std::string_view name) const { return FindBone(StringToHash(name)); }

int Rig::FindBone(int32_t nameHash) const {
  Prepare();
  for (size_t i = 0; i < _hashes.size(); ++i) {
    // An unset bone keeps hash 0 in the table and a destroyed one keeps its old hash, so the bone
    // itself is tested too.
    if (_hashes[i] == nameHash && bones[i].bone) return static_cast<int>(i);
  }
  return -1;
}

int Rig::Parent(int index) const {
  Prepare();
  if (index < 0 || index >= static_cast<int>(_parents.size())) return -1;
  return _parents[static_cast<size_t>(index)];
}

const std::vector<BonePose>& Rig::RestPose() const {
  Prepare();
  return _rest;
}

// Refills the name hashes and parents as well, so this also picks up renamed or reparented bones.
void Rig::CaptureRestPose() {
  _prepared = false;
  Prepare();
}

// Const because the tables are a mutable cache. Replacing a bone without changing the count does
// not trigger a refill.
void Rig::Prepare() const {
  if (_prepared && _rest.size() == bones.size()) return;
  _prepared = true;
  _rest.assign(bones.size(), BonePose{});
  _hashes.assign(bones.size(), 0);
  _parents.assign(bones.size(), -1);
  for (size_t i = 0; i < bones.size(); ++i) {
    const Transform* bone = bones[i].bone.Get();
    if (!bone) continue;
    _rest[i] = {bone->LocalPosition(), bone->LocalRotation()};
    _hashes[i] = StringToHash(bone->gameObject().Name());
    // Walks up past ancestors that are not listed and stops at the first listed one. If a hand
    // hangs on an unlisted helper below a forearm at index 3, its parent is 3.
    for (const Transform* up = bone->Parent(); up && _parents[i] < 0; up = up->Parent()) {
      for (size_t j = 0; j < bones.size(); ++j) {
        if (j != i && bones[j].bone.Get() == up) {
          _parents[i] = static_cast<int>(j);
          break;
        }
      }
    }
  }
}

void Rig::Check(const FieldIssues& issues) const {
  const Transform& own = transform();
  for (size_t i = 0; i < bones.size(); ++i) {
    const RigBone& entry = bones[i];
    const std::string field = "/bones/" + std::to_string(i);
    const Transform* bone = entry.bone.Get();
    const int index = static_cast<int>(i);
    if (!bone) {
      continue;  // required; refused at load
    } else if (!bone->IsChildOf(own)) {
      issues(field + "/bone", Named(index, bone) + " is not the rig's object or below it");
    } else {
      // Looks only at earlier entries, so a clashing pair is reported once, at the later one.
      for (size_t j = 0; j < i; ++j) {
        const Transform* earlier = bones[j].bone.Get();
        if (!earlier) continue;
        if (earlier == bone) {
          issues(field + "/bone", Named(index, bone) + " is listed already as bone " +
                                      std::to_string(j));
        } else if (earlier->gameObject().Name() == bone->gameObject().Name()) {
          issues(field + "/bone", "bones " + std::to_string(j) + " and " + std::to_string(i) +
                                      " are both named \"" + bone->gameObject().Name() +
                                      "\"; clips find bones by name, so each needs its own");
        }
      }
      for (size_t j = i + 1; j < bones.size(); ++j) {
        const Transform* later = bones[j].bone.Get();
        if (later && later != bone && bone->IsChildOf(*later)) {
          issues(field + "/bone", Named(index, bone) + " comes before its parent " +
                                      Named(static_cast<int>(j), later) + "; list parents first");
          // One report per bone is enough, even when several of its ancestors come later.
          break;
        }
      }
    }
    // Without a joint, the range and axis are not checked.
    if (entry.joint == RigJoint::None) continue;
    if (entry.low > entry.high) {
      issues(field + "/low", "the joint's range is " + Degrees(entry.low) + " to " +
                                 Degrees(entry.high) + "; put the lower end first");
    }
    // Written as a negated comparison so that a NaN length is reported too.
    if (!(glm::length(entry.axis) > 1e-6f)) {
      issues(field + "/axis", "the joint's axis is zero; give the direction it turns about");
    }
  }
}

}  // namespace engine
