#pragma once

#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Rig.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace animation_test {

using engine::Vector3;

// The angle in degrees of a rotation about x (for rotations about x only).
inline float PitchOf(const engine::Quaternion& q) {
  return glm::degrees(2.0f * std::atan2(q.x, q.w));
}

// A clip that turns one bone about x from `from` to `to` degrees over `seconds`.
inline engine::BoneTrack Swing(const std::string& bone, float from, float to, float seconds) {
  engine::BoneTrack track;
  track.bone = bone;
  track.rotations = {{0.0f, engine::math::FromEuler({from, 0.0f, 0.0f})},
                     {seconds, engine::math::FromEuler({to, 0.0f, 0.0f})}};
  return track;
}

// A character of three bones (Hips, with Arm and Leg under it) on a live scene, its clips
// and controller on a template, and an animator on the character's root. Build the
// controller's layers, then call Wake().
struct AnimatedCharacter {
  engine::Scene scene;
  engine::GameObject& library = scene.CreateTemplate("Clips");
  engine::AnimatorController& controller = library.AddComponent<engine::AnimatorController>();
  engine::GameObject* root = nullptr;
  engine::Transform* hips = nullptr;
  engine::Transform* arm = nullptr;
  engine::Transform* leg = nullptr;
  engine::Animator* animator = nullptr;

  // A clip on the library template.
  engine::AnimationClip& Clip(std::vector<engine::BoneTrack> tracks, float length = 0.0f) {
    auto& clip = library.AddComponent<engine::AnimationClip>();
    clip.tracks = std::move(tracks);
    clip.length = length;
    return clip;
  }

  // Valid until the next Layer call.
  engine::AnimatorLayer& Layer(const std::string& name, float weight = 1.0f) {
    controller.layers.push_back({});
    controller.layers.back().name = name;
    controller.layers.back().weight = weight;
    return controller.layers.back();
  }

  static engine::AnimatorState State(const std::string& name, engine::AnimationClip* clip,
                                     bool loop = true) {
    engine::AnimatorState state;
    state.name = name;
    state.clip = clip;
    state.loop = loop;
    return state;
  }

  void Parameter(const std::string& name, engine::AnimatorParameterType type, float value = 0.0f) {
    controller.parameters.push_back({name, type, value});
  }

  engine::Animator& Wake() {
    auto build = scene.Build();
    root = &scene.CreateObject("Character");
    hips = &scene.CreateObject("Hips", &root->transform()).transform();
    hips->SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
    arm = &scene.CreateObject("Arm", hips).transform();
    arm->SetLocalPosition(Vector3(0.3f, 0.4f, 0.0f));
    leg = &scene.CreateObject("Leg", hips).transform();
    leg->SetLocalPosition(Vector3(0.1f, -0.1f, 0.0f));
    auto& rig = root->AddComponent<engine::Rig>();
    for (engine::Transform* bone : {hips, arm, leg}) {
      engine::RigBone entry;
      entry.bone = bone;
      rig.bones.push_back(entry);
    }
    animator = &root->AddComponent<engine::Animator>();
    animator->controller = &controller;
    return *animator;
  }

  // One frame of `seconds` (the animators step in its tail).
  void Frame(float seconds = 0.02f) { scene.Frame(seconds); }
};

}  // namespace animation_test
