#pragma once

#include <cstdint>
#include <vector>

#include "engine/animation/StringToHash.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/tween/Tween.h"
#include "game/player/CarriedCasualty.h"

namespace engine {
class Animator;
class CharacterController;
class ParticleSystem;
}  // namespace engine
class RunwayGenerator;

// The runner that carries the stretcher. While the game runs it advances along the track
// (local z) at `speed` every physics step, eases sideways (local x) toward the target that
// drag input moves, turns its heading toward its sideways motion and feeds its speed to
// its animators (0 while it does not run, so a stopped runner stands). Hazards push it back or speed it up for a while. One per scene,
// published in `instance`; hidden from its creation until the opening drive shows it.
class PlayerController final : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerController)

 public:
  // The runner stops this far inside each track edge (world units).
  static constexpr float kEdgeMargin = 0.3f;
  static constexpr float kMaxHeading = 35.0f;    // degrees either way
  static constexpr float kHeadingMargin = 0.05f;  // sideways units per step that count as a turn
  static constexpr int32_t Idle = engine::StringToHash("Idle");  // animator float: the run speed

  engine::Ref<engine::ParticleSystem> particleSystem;  // the speed-up effect; may be none
  float speedHand = 1.8f;     // sideways units per track width dragged, less the 1 below
  float speedLr = 1.0f;       // sideways easing per second; × 10 degrees per second of turn
  float speedForward = 1.0f;  // units per second
  std::vector<engine::Ref<engine::Animator>> ani;
  engine::Ref<engine::Transform> Stretcher;
  engine::Ref<engine::CharacterController> ctrl;
  engine::Ref<engine::GameObject> frontWall, endWall, leftWall, rightWall;

  bool running = false;     // advances in physics steps only while true
  float moveDistance = 0.0f;  // the sideways target (local x), within ± half the track width
  bool inputStart = false;  // drag input counts only between a press and its release
  engine::Ref<RunwayGenerator> currentMap;
  // Casualties on the stretcher, in joining order (the casualties add and remove
  // themselves). Made on the first frame.
  std::vector<engine::Ref<CarriedCasualty>> injureds;
  float speed = 0.0f;  // units per second; negative while pushed back
  engine::Tween cacheInvoke;  // the pending return to normal speed

  // The scene's one PlayerController: the last to wake there publishes itself; null once it has gone.
  static PlayerController* instance(const engine::Scene& scene);

  // A casualty joined the stretcher's list (a catch, as it drops onto the pile).
  engine::Event<CarriedCasualty&> joined;
  // A casualty left the list: it fell off, or a throw took it (a throw raises this once
  // for each casualty it takes, then `thrownOff` once).
  engine::Event<CarriedCasualty&> left;
  // A throw emptied the stretcher, taking this many (0 when it carried nothing).
  engine::Event<int> thrownOff;

  // In this game: the casualties thrown off the stretcher, and those that joined it again
  // after a throw had taken them (each once a throw).
  int32_t Thrown() const { return _thrown; }
  int32_t Recaught() const { return _recaught; }

  float SpeedForward() const { return speedForward; }
  float Speed() const { return speed; }
  int32_t InjuredCount() const { return static_cast<int32_t>(injureds.size()); }

  // Raised as the runner is knocked back and sped up: for its sounds and feel.
  engine::Event<> hitBack;
  engine::Event<> spedUp;

  // A casualty joins the stretcher's list (again, if it is there already).
  void Join(CarriedCasualty* person);
  // The first entry of that casualty leaves the list; nothing when it is not there.
  void Out(const CarriedCasualty* person);

  // Throws every casualty on the stretcher into the sky, oldest first; the list is empty
  // afterwards. An entry whose casualty has gone, or is no longer carried, is dropped.
  void ThrowToSky();

  // Shows the runner with its forward speed set; it does not move until `running`.
  void ShowOut();
  // Runs at its forward speed (true) or stops (false); the opening drive calls it when it
  // hands the game over and when the game ends.
  void GameTypeChange(bool run);
  // Driven backwards at `force` times the normal speed, back to normal after time ÷ force
  // seconds. Replaces any pending return; the speed effect of a speed-up it cuts short
  // plays on until then.
  void HitBack(float force = 1.0f, float time = 1.5f);
  // Driven forward at `force` times the normal speed with the speed effect playing, back
  // to normal after `time` seconds. Replaces any pending return.
  void SpeedUp(float force = 2.0f, float time = 1.5f);

  // The track width the runner keeps inside (world units): the track builder's, or its
  // default without one.
  float TrackWidth() const;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void Move(const engine::Vector3& dis);
  void BeforeDown() { inputStart = true; }
  void BeforeUp() { inputStart = false; }
  void FeedAnimators(float idle);
  void Unsubscribe();

  int _handKey = 0, _downKey = 0, _upKey = 0;
  int32_t _thrown = 0;
  int32_t _recaught = 0;
};
