/*
 * Walks the live and template objects of a scene and collects what is wrong with their animation
 * components as content problems. Clips and controllers are checked by running their data builders
 * with an issue callback and dropping the result; a rig checks itself, and an animator is checked
 * against the bones of the rig it would pose. The findings gather in one list, in the order of the
 * walk, which is handed over at the end.
 */
#include "engine/animation/AnimationChecks.h"

#include <set>
#include <string>
#include <tuple>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ClipData.h"
#include "engine/animation/ControllerData.h"
#include "engine/animation/Rig.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

class Checker {
 public:
  explicit Checker(const ContentOrigins& origins) : _origins(origins) {}

  void Visit(const Component& component) {
    if (const auto* clip = dynamic_cast<const AnimationClip*>(&component)) {
      const FieldIssues issues = Sink(*clip);
      // The built data is discarded, so the clip's own cache stays untouched.
      ClipData::Build(clip->tracks, clip->length, &issues);
    } else if (const auto* controller = dynamic_cast<const AnimatorController*>(&component)) {
      const FieldIssues issues = Sink(*controller);
      ControllerData::Build(*controller, &issues);
    } else if (const auto* rig = dynamic_cast<const Rig*>(&component)) {
      rig->Check(Sink(*rig));
    } else if (const auto* animator = dynamic_cast<const Animator*>(&component)) {
      CheckAnimator(*animator);
    }
  }

  // Moves the list out, so it is called once, after the last Visit.
  ContentProblems Done() { return std::move(_problems); }

 private:
  // The callback refers to this checker and to the component, so it must not outlive either; Visit
  // uses it up within one call.
  FieldIssues Sink(const Component& component) {
    return [this, &component](const std::string& field, const std::string& message) {
      _problems.push_back(_origins.ProblemAt(component, field, message));
    };
  }

  void CheckAnimator(const Animator& animator) {
    const AnimatorController* controller = animator.controller.Get();
    if (!controller) {
      _problems.push_back(_origins.ProblemAt(animator, "/controller",
                                             "an animator needs the controller it runs"));
      return;
    }
    const Rig* rig = animator.rig.Get();
    if (!rig) rig = animator.gameObject().GetComponentInChildren<Rig>(/*includeInactive*/ true);
    if (!rig) {
      _problems.push_back(_origins.ProblemAt(
          animator, "/rig", "the animator finds no Rig on its object or below it; set \"rig\""));
      return;
    }
    // The joined names serve twice: as text in the message and as part of the key that stops
    // repeats. Bones without a transform are left out.
    std::string boneList;
    for (int i = 0; i < rig->BoneCount(); ++i) {
      if (const Transform* bone = rig->Bone(i)) {
        boneList += (boneList.empty() ? "" : ", ") + bone->gameObject().Name();
      }
    }
    for (const Ref<AnimationClip>& ref : controller->Data().clips) {
      const AnimationClip* clip = ref.Get();
      if (!clip) continue;
      for (size_t t = 0; t < clip->tracks.size(); ++t) {
        const std::string& bone = clip->tracks[t].bone;
        if (bone.empty() || rig->FindBone(bone) >= 0) continue;
        // Once per clip track and set of bone names, however many animators share them.
        if (!_reported.emplace(clip, t, boneList).second) continue;
        _problems.push_back(_origins.ProblemAt(
            *clip, "/tracks/" + std::to_string(t) + "/bone",
            "unknown bone \"" + bone + "\": the animator on \"" + animator.gameObject().Name() +
                "\" poses a rig whose bones are " + (boneList.empty() ? "none" : boneList)));
      }
    }
  }

  const ContentOrigins& _origins;
  ContentProblems _problems;
  // Two animators whose rigs list the same bones in the same order report a bad track of a shared
  // clip once, naming the first animator; rigs with different lists report it twice.
  std::set<std::tuple<const AnimationClip*, size_t, std::string>> _reported;
};

}  // namespace

ContentProblems AnimationChecks::Run(const Scene& scene, const ContentOrigins& origins) {
  Checker checker(origins);
  for (const auto* roots : {&scene.Roots(), &scene.TemplateRoots()}) {
    for (const Transform* root : *roots) {
      root->ForEachDescendant([&](Transform& t) {
        for (const auto& component : t.gameObject().Components()) checker.Visit(*component);
      });
    }
  }
  return checker.Done();
}

}  // namespace engine
