/*
 * Drives a TweenScheduler by hand, with chosen frame lengths, and checks when tweens read, write,
 * call back and let go of their callbacks. The fixture offers one float to tween and logs each
 * write to it, so tests can compare both values and order. Time passes only through Update, called
 * directly or by Run. Many tests act from inside a callback, while the scheduler is in the middle
 * of its pass, because creating, killing and ending owners there must not upset the other tweens.
 */
#include "engine/tween/TweenScheduler.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

using engine::Ease;
using engine::Tween;
using engine::TweenScheduler;

// One tweened float with a record of every write and callback, in order.
class TweenTest : public ::testing::Test {
 protected:
  // The start value is not passed in: the scheduler reads it through the getter. Callers may
  // therefore set value after this call and before the tween begins.
  Tween TweenValue(float end, float duration) {
    return scheduler.To([this] { return value; },
                        [this](float v) {
                          value = v;
                          writes.push_back(v);
                          events.push_back("write");
                        },
                        end, duration);
  }

  // Steps the scheduler in frames of `frame` seconds until `seconds` have passed.
  void Run(float seconds, float frame = 0.02f) {
    // The small margin keeps a rounding error in the summed time from adding a whole extra frame.
    // When seconds is not a multiple of frame, the last step runs past it.
    for (float t = 0.0f; t < seconds - 1e-6f; t += frame) scheduler.Update(frame);
  }

  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& e : events) n += e == event ? 1 : 0;
    return n;
  }

  TweenScheduler scheduler;
  float value = 0.0f;
  // Holds the numbers written, while events holds the order of writes and callbacks together.
  std::vector<float> writes;
  std::vector<std::string> events;
};

TEST_F(TweenTest, RunsFromStartToEndAndCompletesOnce) {
  // A start other than zero shows that the tween interpolates between start and end: a quarter of
  // the way from 2 to 4 is 2.5.
  value = 2.0f;
  Tween tween = TweenValue(4.0f, 1.0f).SetEase(Ease::Linear).OnComplete([this] {
    events.push_back("complete");
  });
  EXPECT_TRUE(tween.IsActive());
  EXPECT_EQ(scheduler.ActiveCount(), 1u);

  scheduler.Update(0.25f);
  EXPECT_FLOAT_EQ(value, 2.5f);
  scheduler.Update(0.25f);
  EXPECT_FLOAT_EQ(value, 3.0f);
  Run(0.5f, 0.05f);
  // Exact comparison on purpose; the end value has to be the one asked for, not the result of the
  // interpolation.
  EXPECT_EQ(value, 4.0f);
  EXPECT_TRUE(tween.IsComplete());
  EXPECT_FALSE(tween.IsActive());

  const size_t writesAtEnd = writes.size();
  Run(1.0f);
  EXPECT_EQ(Count("complete"), 1);
  EXPECT_EQ(writes.size(), writesAtEnd) << "a finished tween writes nothing more";
  EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

TEST_F(TweenTest, EndValueIsWrittenExactlyBeforeCompletionWhateverTheEase) {
  // End values and durations that float arithmetic does not hit exactly on the way.
  for (Ease ease : {Ease::Default, Ease::OutBack, Ease::OutElastic, Ease::InOutSine}) {
    SCOPED_TRACE(static_cast<int>(ease));
    value = 0.1f;
    // Differs from the end value, so a completion that is never called also fails the check.
    float seenAtCompletion = -1.0f;
    TweenValue(-15.3f, 0.35f).SetEase(ease).OnComplete([&] { seenAtCompletion = value; });
    // Runs longer than the 0.35 s tween, so the callback is finished with before the local it
    // refers to goes out of scope.
    Run(0.5f, 1.0f / 60.0f);
    EXPECT_EQ(value, -15.3f);
    EXPECT_EQ(seenAtCompletion, -15.3f);
  }
}

TEST_F(TweenTest, FrameLongerThanWhatIsLeftCompletesWithoutOvershoot) {
  TweenValue(10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([this] {
    events.push_back("complete");
  });
  scheduler.Update(0.9f);
  // Only 0.1 s is left, so most of this frame is surplus. It must give a single write of exactly
  // 10, not a value beyond it.
  scheduler.Update(5.0f);
  EXPECT_EQ(Count("complete"), 1);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_FLOAT_EQ(writes[0], 9.0f);
  EXPECT_EQ(writes[1], 10.0f);
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheFirstUpdateThatReachesIt) {
  struct Case {
    float delay;
    std::vector<float> frames;
    size_t completingFrame;  // index into frames
  };
  // In the last case 0.04 + 0.04 = 0.08 is still short of the 0.1 delay, so the third frame is the
  // one that completes.
  const Case cases[] = {
      {0.0f, {0.0f}, 0},                // even a zero-length frame reaches it
      {0.0f, {0.02f, 0.02f}, 0},
      {0.1f, {0.05f, 0.05f, 0.05f}, 1},  // the delay ends exactly on the second frame
      {0.1f, {0.04f, 0.04f, 0.04f}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("delay " + std::to_string(c.delay));
    value = 1.0f;
    int completions = 0;
    Tween tween = TweenValue(3.0f, 0.0f).SetDelay(c.delay).OnComplete([&] { ++completions; });
    for (size_t i = 0; i < c.frames.size(); ++i) {
      scheduler.Update(c.frames[i]);
      // Checked after every frame, which catches a completion that comes early as well as one that
      // is repeated.
      EXPECT_EQ(completions, i >= c.completingFrame ? 1 : 0) << "after frame " << i;
      EXPECT_EQ(value, i >= c.completingFrame ? 3.0f : 1.0f) << "after frame " << i;
    }
  }
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
  value = 0.0f;
  Tween tween = TweenValue(10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
  scheduler.Update(0.3f);
  EXPECT_TRUE(writes.empty());
  EXPECT_TRUE(tween.IsActive()) << "a waiting tween counts as active";

  value = 6.0f;  // moved by someone else during the delay
  scheduler.Update(0.3f);  // 0.2 s of the delay left, then 0.1 s of the tween
  ASSERT_EQ(writes.size(), 1u);
  // From 6 to 10, a tenth of the way is 6 + 0.4 = 6.4. Had the start been read when the tween was
  // created, at 0, this would be 1.
  EXPECT_FLOAT_EQ(writes[0], 6.4f);

  tween.SetDelay(5.0f);  // too late: the tween is already running
  // Brings the tween to its full second. If the late SetDelay had taken effect, it would still be
  // waiting here.
  scheduler.Update(0.9f);
  EXPECT_TRUE(tween.IsComplete());
  EXPECT_EQ(value, 10.0f);
}

TEST_F(TweenTest, DelayedCallOfFixedStepsEndsOnTheFrameItIsDue) {
  // The delayed-call pattern: a private float from 0 to 1 whose completion is the call.
  // Ten frames of 0.02 s add up to slightly less than 0.2 in float arithmetic.
  float hidden = 0.0f;
  int calls = 0;
  int frame = 0;
  int calledOnFrame = -1;
  scheduler.To([&] { return hidden; }, [&](float v) { hidden = v; }, 1.0f, 0.2f)
      .OnComplete([&] {
        ++calls;
        calledOnFrame = frame;
      });
  // The callback sees the loop's own counter by reference, so it notes the frame it was called in.
  // The ten frames beyond the due one let a late call show up as a wrong number.
  for (frame = 1; frame <= 20; ++frame) scheduler.Update(0.02f);
  EXPECT_EQ(calls, 1);
  // The scheduler has to forgive the rounding shortfall; otherwise the call would slip to frame
  // 11.
  EXPECT_EQ(calledOnFrame, 10);
}

TEST_F(TweenTest, CallbacksComeInOrderWriteThenUpdateThenComplete) {
  TweenValue(1.0f, 0.1f)
      .OnUpdate([this] { events.push_back("update"); })
      .OnComplete([this] { events.push_back("complete"); });
  scheduler.Update(0.05f);
  scheduler.Update(0.05f);
  // The last frame has its ordinary write and update first, and completion follows them.
  const std::vector<std::string> expected = {"write", "update", "write", "update", "complete"};
  EXPECT_EQ(events, expected);
}

TEST_F(TweenTest, KillStopsWithoutCompletingAndLaterKillsDoNothing) {
  Tween tween = TweenValue(1.0f, 1.0f).OnComplete([this] { events.push_back("complete"); });
  scheduler.Update(0.5f);
  const float valueAtKill = value;
  tween.Kill();
  EXPECT_FALSE(tween.IsActive());
  EXPECT_FALSE(tween.IsComplete());
  // The count drops at once, without waiting for another Update.
  EXPECT_EQ(scheduler.ActiveCount(), 0u);
  Run(2.0f);
  EXPECT_EQ(value, valueAtKill);
  EXPECT_EQ(Count("complete"), 0);

  // A copy refers to the same tween; killing again, through either, changes nothing.
  Tween copy = tween;
  copy.Kill();
  // Setters on a killed tween can still be chained but must not bring it back to life or attach a
  // callback that later runs.
  tween.OnComplete([this] { events.push_back("complete"); }).SetDelay(1.0f);
  Run(1.0f);
  EXPECT_EQ(Count("complete"), 0);
}

TEST_F(TweenTest, KillAfterFinishingLeavesTheTweenComplete) {
  Tween tween = TweenValue(1.0f, 0.1f).OnComplete([this] { events.push_back("complete"); });
  Run(0.2f);
  // A finished tween stays complete: a late Kill must not turn its state into a killed one.
  tween.Kill();
  EXPECT_TRUE(tween.IsComplete());
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(Count("complete"), 1);
}

TEST_F(TweenTest, KillBeforeTheDelayEndsNeverReadsOrWrites) {
  int reads = 0;
  Tween tween = scheduler.To([&] { ++reads; return 0.0f; }, [&](float v) { value = v; }, 5.0f,
                             0.1f).SetDelay(0.2f);
  // Half of the 0.2 s delay has passed, so the getter has had no reason to run yet.
  scheduler.Update(0.1f);
  tween.Kill();
  Run(1.0f);
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(value, 0.0f);
}

TEST_F(TweenTest, DefaultHandleAndHandleOutlivingItsSchedulerAreSafe) {
  // A handle without a tween tests false, and each setter still returns something to chain on.
  Tween none;
  EXPECT_FALSE(none);
  none.SetDelay(1.0f).SetEase(Ease::Linear).OnUpdate([] {}).OnComplete([] {});
  none.Kill();
  EXPECT_FALSE(none.IsActive());
  EXPECT_FALSE(none.IsComplete());

  Tween orphan;
  {
    // The scheduler ends with this block while the handle lives on outside it.
    TweenScheduler shortLived;
    orphan = shortLived.To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
    EXPECT_TRUE(orphan.IsActive());
  }
  // The handle still tests true because it was given a tween; only IsActive tells whether that
  // tween is running.
  EXPECT_TRUE(orphan);
  EXPECT_FALSE(orphan.IsActive());
  EXPECT_FALSE(orphan.IsComplete());
  orphan.OnComplete([] {}).Kill();
}

TEST_F(TweenTest, TweenCreatedInsideACallbackStartsCountingAtTheNextUpdate) {
  // A ping-pong leg: each completion starts the next leg, as swinging scenery does.
  std::vector<Tween> legs;
  value = 0.0f;
  // The callback adds to legs, which is declared before it and outlives both tweens.
  legs.push_back(TweenValue(1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
    legs.push_back(TweenValue(0.0f, 0.5f).SetEase(Ease::Linear));
  }));
  scheduler.Update(0.5f);  // the first leg completes; the second must not move yet
  ASSERT_EQ(legs.size(), 2u);
  EXPECT_EQ(value, 1.0f);
  EXPECT_TRUE(legs[1].IsActive());
  // The finished leg has left the count and the new one has joined it within the same Update.
  EXPECT_EQ(scheduler.ActiveCount(), 1u);

  // Half of the second leg's 0.5 s, going from 1 down to 0.
  scheduler.Update(0.25f);
  EXPECT_FLOAT_EQ(value, 0.5f) << "the second leg started from the first leg's end";
  scheduler.Update(0.25f);
  EXPECT_TRUE(legs[1].IsComplete());
  EXPECT_EQ(value, 0.0f);
}

TEST_F(TweenTest, ManyTweensCreatedDuringUpdateDoNotDisturbTheWalk) {
  // Enough creations from one callback to make the scheduler's list grow while it is
  // walked, with tweens before and after the creator in the same frame.
  std::vector<float> values(3, 0.0f);
  std::vector<float> spawned(200, 0.0f);
  for (size_t i = 0; i < values.size(); ++i) {
    Tween t = scheduler.To([&values, i] { return values[i]; },
                           [&values, i](float v) { values[i] = v; }, 1.0f, 0.1f);
    // The middle tween is the creator, so one neighbour was advanced before the list grew and one
    // comes after.
    if (i == 1) {
      t.OnUpdate([&] {
        for (size_t k = 0; k < spawned.size(); ++k) {
          scheduler.To([&spawned, k] { return spawned[k]; },
                       [&spawned, k](float v) { spawned[k] = v; }, 2.0f, 0.0f);
        }
      });
    }
  }
  scheduler.Update(0.05f);
  // The third value shows that the pass went on to the tween behind the creator.
  for (float v : values) EXPECT_GT(v, 0.0f);
  for (float v : spawned) EXPECT_EQ(v, 0.0f);
  // New tweens count as active at once, 3 + 200 = 203, although none has written yet.
  EXPECT_EQ(scheduler.ActiveCount(), 3u + spawned.size());
  scheduler.Update(0.05f);  // the zero-length ones complete; the creator spawns 200 more
  for (float v : values) EXPECT_EQ(v, 1.0f);
  for (float v : spawned) EXPECT_EQ(v, 2.0f);
  // The three originals and the first 200 are done; what remains is the batch spawned in this last
  // frame.
  EXPECT_EQ(scheduler.ActiveCount(), spawned.size());
}

TEST_F(TweenTest, KillingFromInsideCallbacksIsSafe) {
  float a = 0.0f, b = 0.0f, c = 0.0f;
  int completions = 0;
  // Declared ahead of the tweens so that the callbacks, which capture them by reference, see the
  // handles assigned later.
  Tween ta, tb, tc;
  ta = scheduler.To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f);
  tb = scheduler.To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f)
           .OnUpdate([&] {
             ta.Kill();  // already advanced this frame
             tc.Kill();  // not yet advanced this frame
             tb.Kill();  // itself, from its own update
           })
           .OnComplete([&] { ++completions; });
  tc = scheduler.To([&] { return c; }, [&](float v) { c = v; }, 1.0f, 1.0f)
           .OnComplete([&] { ++completions; });
  scheduler.Update(0.1f);
  EXPECT_GT(a, 0.0f);
  // The write comes before the update callback, so b moved once before killing itself.
  EXPECT_GT(b, 0.0f);
  EXPECT_EQ(c, 0.0f) << "killed before its turn in the same frame";
  // Longer than the tweens' one second, so any survivor would have completed by now.
  Run(2.0f);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(scheduler.ActiveCount(), 0u);
  EXPECT_FALSE(ta.IsActive() || tb.IsActive() || tc.IsActive());
}

TEST_F(TweenTest, KillingItselfFromItsFinalUpdateSkipsCompletionAndKillInCompletionDoesNothing) {
  Tween first, second;
  first = TweenValue(1.0f, 0.1f)
              .OnUpdate([&] {
                // True only in the last frame, because the end value is written exactly. This kill
                // falls between the final write and the completion.
                if (value == 1.0f) first.Kill();
              })
              .OnComplete([this] { events.push_back("first complete"); });
  second = TweenValue(1.0f, 0.1f).OnComplete([&] {
    // Here the tween already counts as complete when its callback runs, so the kill changes
    // nothing.
    second.Kill();
    events.push_back(second.IsComplete() ? "second complete" : "second killed");
  });
  // One frame longer than both tweens, so both reach their final update in the same pass.
  scheduler.Update(0.2f);
  EXPECT_EQ(Count("first complete"), 0);
  EXPECT_FALSE(first.IsComplete());
  EXPECT_EQ(Count("second complete"), 1);
  EXPECT_TRUE(second.IsComplete());
}

TEST_F(TweenTest, KillAllStopsEverythingWithoutCompletingEvenFromACallback) {
  int completions = 0;
  for (int i = 0; i < 3; ++i) TweenValue(1.0f, 1.0f).OnComplete([&] { ++completions; });
  scheduler.KillAll();
  EXPECT_EQ(scheduler.ActiveCount(), 0u);

  float later = 0.0f;
  TweenValue(1.0f, 0.1f).OnUpdate([&] { scheduler.KillAll(); });
  // Created after the killer, so its turn has not come when KillAll runs, and its value must stay
  // 0.
  Tween after = scheduler.To([&] { return later; }, [&](float v) { later = v; }, 1.0f, 0.1f)
                    .OnComplete([&] { ++completions; });
  // Long enough to finish both tweens at once, had the first one's update not stopped them.
  scheduler.Update(0.2f);
  Run(1.0f);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(later, 0.0f);
  EXPECT_FALSE(after.IsActive());
  EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

TEST_F(TweenTest, FinishedTweensLetGoOfWhatTheirCallbacksCapture) {
  // A callback that keeps its own handle (a behaviour's pending call) must not keep
  // itself and its captures alive once the tween is over.
  auto owner = std::make_shared<int>(7);
  // The weak pointer watches without owning, so it expires exactly when the last callback holding
  // the value is gone.
  std::weak_ptr<int> watch = owner;
  {
    // The callback holds the handle and the handle refers to the tween that holds the callback.
    // Such a ring does not free itself; the scheduler has to drop the callbacks when the tween
    // ends.
    auto handle = std::make_shared<Tween>();
    *handle = TweenValue(1.0f, 0.1f).OnComplete([handle, owner] { (void)*owner; });
  }
  owner.reset();
  EXPECT_FALSE(watch.expired()) << "still scheduled";
  Run(0.2f);
  EXPECT_TRUE(watch.expired());

  auto killedOwner = std::make_shared<int>(8);
  std::weak_ptr<int> killedWatch = killedOwner;
  Tween killed = TweenValue(1.0f, 1.0f).OnUpdate([killedOwner] {});
  killedOwner.reset();
  killed.Kill();
  // Gives the scheduler one pass after the kill before looking at whether the capture is gone.
  scheduler.Update(0.02f);
  EXPECT_TRUE(killedWatch.expired());
}

TEST_F(TweenTest, AnOwnersEndKillsItsTweensWithoutCompletingThemAndLetsGoOfTheirCallbacks) {
  // The owner is known to the scheduler only through this shared token, passed as the last
  // argument.
  auto owner = std::make_shared<engine::Lifetime>();
  auto captured = std::make_shared<int>(1);
  std::weak_ptr<int> watch = captured;
  int completions = 0;
  Tween waiting = scheduler.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f,
                               owner).SetDelay(0.5f);
  Tween running = scheduler.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f,
                               owner)
                      .OnComplete([&completions, captured] { completions += *captured; });
  Tween unowned = TweenValue(1.0f, 1.0f);
  // From here on the running tween's callback is the only holder of the captured value.
  captured.reset();
  scheduler.Update(0.1f);
  const float valueAtEnd = value;

  // Clearing the flag is all it takes. The handles and the count reflect it straight away, before
  // the next Update.
  owner->alive = false;
  EXPECT_FALSE(waiting.IsActive());
  EXPECT_FALSE(running.IsActive());
  EXPECT_TRUE(unowned.IsActive());
  EXPECT_EQ(scheduler.ActiveCount(), 1u);
  // The release of the callbacks, unlike the state, is only checked after another pass.
  scheduler.Update(0.1f);
  EXPECT_TRUE(watch.expired()) << "the dead owner's callbacks are released";
  Run(2.0f);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(running.IsComplete());
  EXPECT_TRUE(unowned.IsComplete());
  // Guards against an empty success: the tweens really had moved the value before their owner
  // ended.
  EXPECT_NE(valueAtEnd, 0.0f);

  // An owner that ends inside its own tween's callback stops the rest of that tween.
  auto selfEnding = std::make_shared<engine::Lifetime>();
  int updates = 0;
  // The owner ends in the very first write, so neither the update nor the completion of that frame
  // may follow.
  scheduler.To([] { return 0.0f; }, [&](float) { selfEnding->alive = false; }, 1.0f, 0.1f,
               selfEnding)
      .OnUpdate([&] { ++updates; })
      .OnComplete([&] { ++completions; });
  Run(0.5f);
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, MisuseIsReportedAndChangesNothing) {
  engine::LogCapture log;
  // Without a getter or a setter no tween is made, and the returned handle tests false.
  EXPECT_FALSE(scheduler.To(nullptr, [](float) {}, 1.0f, 1.0f));
  EXPECT_FALSE(scheduler.To([] { return 0.0f; }, nullptr, 1.0f, 1.0f));
  int nested = 0;
  TweenValue(1.0f, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
    scheduler.Update(0.5f);  // from inside a callback
    ++nested;
  });
  scheduler.Update(0.25f);
  scheduler.Update(-1.0f);  // time does not run backwards
  scheduler.Update(std::numeric_limits<float>::quiet_NaN());
  // Only the 0.25 s frame counted. The nested 0.5 s, the negative step and the NaN moved nothing.
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_EQ(scheduler.ActiveCount(), 1u);
  EXPECT_EQ(log.ErrorLines().size(), 5u);  // two tweens not started, three nested updates
}

}  // namespace
