/*
 * Checks how routines started on a behaviour run, wait and stop. StartRoutine runs the body up to
 * its first co_await at once, and later frames resume it when the wait is over. Blinker logs its
 * progress, so the tests can tell from the entries how far a routine got before it finished, was
 * stopped by name, or lost its object.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class Blinker final : public Behaviour {
  ENGINE_COMPONENT(Blinker)
 public:
  std::vector<std::string> log;
  // The tag is taken by value so that the coroutine keeps its own copy across waits, after the
  // caller's temporary is gone.
  Routine Blink(std::string tag, float wait) {
    for (int i = 0; i < 3; ++i) {
      log.push_back(tag + std::to_string(i) + "@" + std::to_string(scene().time().frameCount));
      co_await WaitForSeconds{wait};
    }
  }
  Routine Frames() {
    log.push_back("f0");
    co_await NextFrame{};
    log.push_back("f1");
    StopRoutine("frames");  // stopping itself while it runs is safe
    co_await NextFrame{};
    log.push_back("never");
  }
};

}  // namespace

TEST(Routines, RunAtOnceThenResumeAfterTheirWait) {
  Scene scene;
  Blinker* b = nullptr;
  scene.Load([&](Scene& s) { b = &s.CreateObject("b").AddComponent<Blinker>(); });
  scene.Frame(0.1f);  // frame 1
  b->StartRoutine("blink", b->Blink("x", 0.25f));
  EXPECT_EQ(b->log, (std::vector<std::string>{"x0@1"}));
  scene.Frame(0.1f);  // t 0.2
  scene.Frame(0.1f);  // t 0.3, short of the 0.35 the wait ends at
  scene.Frame(0.1f);  // t 0.4
  EXPECT_EQ(b->log, (std::vector<std::string>{"x0@1", "x1@4"}));
  EXPECT_TRUE(b->IsRoutineRunning("blink"));
  scene.Simulate(1.0f, 0.1f);
  // The third entry comes within this second, and the wait after it also ends, so the routine
  // finishes.
  EXPECT_EQ(b->log.size(), 3u);
  EXPECT_FALSE(b->IsRoutineRunning("blink"));
}

TEST(Routines, StopByNameStopsOnlyThatName) {
  Scene scene;
  Blinker* b = nullptr;
  scene.Load([&](Scene& s) { b = &s.CreateObject("b").AddComponent<Blinker>(); });
  b->StartRoutine("a", b->Blink("a", 0.1f));
  b->StartRoutine("b", b->Blink("b", 0.1f));
  b->StopRoutine("a");
  scene.Simulate(1.0f, 0.1f);
  int as = 0, bs = 0;
  for (auto& s : b->log) (s[0] == 'a' ? as : bs)++;
  // The one entry was written by StartRoutine, before the stop.
  EXPECT_EQ(as, 1);
  EXPECT_EQ(bs, 3);
}

TEST(Routines, NextFrameAndSelfStop) {
  Scene scene;
  Blinker* b = nullptr;
  scene.Load([&](Scene& s) { b = &s.CreateObject("b").AddComponent<Blinker>(); });
  b->StartRoutine("frames", b->Frames());
  scene.Frame(0.01f);
  scene.Frame(0.01f);
  scene.Frame(0.01f);
  // The second frame would have resumed the routine past its last wait, had it not stopped itself.
  EXPECT_EQ(b->log, (std::vector<std::string>{"f0", "f1"}));
}

TEST(Routines, EndWhenTheObjectIsDeactivatedOrDestroyed) {
  Scene scene;
  Blinker* b = nullptr;
  Blinker* c = nullptr;
  scene.Load([&](Scene& s) {
    b = &s.CreateObject("b").AddComponent<Blinker>();
    c = &s.CreateObject("c").AddComponent<Blinker>();
  });
  b->StartRoutine("blink", b->Blink("b", 0.1f));
  c->StartRoutine("blink", c->Blink("c", 0.1f));
  b->gameObject().SetActive(false);
  scene.DestroyImmediate(c->gameObject());
  // Both routines are gone already, without a frame having run.
  EXPECT_EQ(scene.routines().Count(), 0u);
  scene.Simulate(1.0f, 0.1f);
  EXPECT_EQ(b->log.size(), 1u);
}
