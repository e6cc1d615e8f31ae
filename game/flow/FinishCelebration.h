#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"

namespace engine {
class UiButton;
class UiLabel;
class UiPanel;
class UiRect;
}  // namespace engine
class UiController;

// What the finish line sets off, over the game-over card `ui` shows: a burst of confetti at
// the arch (`confetti` is shown), the saved and lost counts counting up from 0 to their
// "X N", the stars appearing one by one over their faint places (earned in their colour,
// the rest in the missed one), and CONTINUE (faint until then) taking taps from `continueFrom` seconds after the line. A tap before
// the sequence ends finishes it at once; it is over within 2 s. The card itself shows as
// the game's end event fires, as it would without this.
class FinishCelebration final : public engine::Behaviour {
  ENGINE_COMPONENT(FinishCelebration)

 public:
  engine::Ref<UiController> ui;
  engine::Ref<engine::GameObject> confetti;  // shown at the line; may be none
  float countFrom = 0.2f;     // seconds after the line the counts start
  float countSeconds = 0.8f;  // they take to reach their totals
  float starsFrom = 1.1f;     // the first star appears
  float starEvery = 0.25f;    // seconds between stars
  float starPop = 0.25f;      // seconds a star takes to settle to its size
  float continueFrom = 0.5f;  // CONTINUE takes taps from then on

  // Each moment, for sounds to follow: a count shown changed (saved, lost as shown); a star
  // appeared (its index from 0, whether it was earned); CONTINUE takes taps; all is shown.
  engine::Event<int, int> counted;
  engine::Event<int, bool> starShown;
  engine::Event<> continueReady;
  engine::Event<> done;

  // Whether a sequence runs (from the line until it is done).
  bool Running() const { return _time >= 0.0f && !_done; }
  bool Done() const { return _done; }
  bool ContinueTakesTaps() const { return _continueReady; }
  // Shows the end at once: the totals, every star.
  void Finish();

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Begin(int saved, int lost, int earned);
  void ShowCounts(int saved, int lost);
  void ShowStar(size_t index, float since);
  void SetContinue(bool takes);

  int _resultKey = 0;
  engine::Ref<UiController> _subscribed;
  float _time = -1.0f;  // seconds since the line; < 0 before it
  bool _done = false;
  bool _continueReady = false;
  int _saved = 0, _lost = 0, _earned = 0;
  int _shownSaved = -1, _shownLost = -1;
  std::vector<bool> _starShown;
  std::vector<engine::Vector2> _starSizes;
  std::vector<float> _starFonts;
  float _continueOpacity = 1.0f, _continueLabelOpacity = 1.0f;
};
