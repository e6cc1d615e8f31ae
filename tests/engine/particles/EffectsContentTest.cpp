/*
 * Loads effects.json through the content builder, checks that it has no problems, then breaks one
 * field at a time to see that the report names the right place and reason. The remaining tests
 * copy templates from the same file into the live scene and simulate them, to see when the effects
 * start and how soon they are gone. They therefore depend on the values and template names in that
 * file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/JsonDocument.h"
#include "engine/particles/ParticleChecks.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticlesTypes.h"
#include "tests/support/BuiltContent.h"

using engine::Json;
using engine::ParticleSystem;
using testing_support::BuiltContent;

namespace {

// Problems found while building come back at once; the particle checks run only over content that
// built without any, so a caller sees one stage's findings and not a mix of both.
engine::ContentProblems Check(const std::string& text) {
  BuiltContent built({{"content/effects.json", text}}, engine::RegisterParticlesTypes);
  if (!built.problems.empty()) return built.problems;
  return engine::ParticleChecks::Run(*built.scene, built.origins);
}

// The first system of a template copied into the live scene, active.
ParticleSystem* Show(BuiltContent& content, const std::string& name) {
  // Null for a name the content lacks, which the callers assert on before using the pointer.
  engine::GameObject* effect = content.Template(name);
  if (!effect) return nullptr;
  // Held until the function returns, so the copy is made and its component looked up while the
  // build is still open.
  auto build = content.scene->Build();
  return content.scene->Instantiate(*effect).GetComponent<ParticleSystem>();
}

}  // namespace

TEST(EffectsContent, LoadsCleanAndPassesTheChecks) {
  const auto file = BuiltContent::File("effects.json");
  const engine::ContentProblems problems = Check(file.second);
  EXPECT_TRUE(problems.empty()) << BuiltContent::Text(problems);
}

TEST(EffectsContent, ChecksPointAtTheFieldAndSayWhatIsWrong) {
  // The path must match exactly, while the message need only be contained in the reported one.
  struct Case {
    const char* field;
    Json value;
    const char* path;
    const char* message;
  };
  // Two lifetime cases sit on either side of a limit: -1 fails the range of at least 0, while 0
  // passes it and fails the rule that a lifetime is more than 0. The burst at 0.6 s counts as late
  // because the splash in the file has a 0.5 s cycle; changing that duration changes the expected
  // message.
  const Case cases[] = {
      {"startLifetime", Json::array({-1, 1}), "Water Splash.ParticleSystem.startLifetime",
       "expected [x, y] with every number of at least 0, got [-1, 1]"},
      {"startLifetime", Json::array({0, 1}), "Water Splash.ParticleSystem.startLifetime",
       "a particle's lifetime (seconds) runs from 0 to 1; both ends are more than 0"},
      {"startLifetime", Json::array({2, 1}), "Water Splash.ParticleSystem.startLifetime",
       "runs from 2 down to 1; put the smaller end first"},
      {"duration", 0, "Water Splash.ParticleSystem.duration", "the cycle's duration (seconds) is 0"},
      {"maxParticles", 0, "Water Splash.ParticleSystem.maxParticles", "expected an integer from 1 to 100000, got 0"},
      {"spread", 200, "Water Splash.ParticleSystem.spread", "expected a number from 0 to 180, got 200"},
      {"gravity", "down", "Water Splash.ParticleSystem.gravity", "number"},
      {"bursts", Json::parse(R"([{"time": 0.6, "count": 10}])"),
       "Water Splash.ParticleSystem.bursts[0].time", "past the cycle's end at 0.5 s, so it never fires"},
      {"bursts", Json::parse(R"([{"time": 0, "count": -3}])"),
       "Water Splash.ParticleSystem.bursts[0].count", "expected an integer of at least 0, got -3"},
      {"sizeOverLifetime", Json::parse(R"([{"time": 0.5, "size": 1}, {"time": 0.2, "size": 0}])"),
       "Water Splash.ParticleSystem.sizeOverLifetime[1].time", "keys are out of order: 0.2 comes after 0.5"},
      {"colorOverLifetime", Json::parse(R"([{"time": 0, "alpha": 2}])"),
       "Water Splash.ParticleSystem.colorOverLifetime[0].alpha", "expected a number from 0 to 1, got 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Parsed afresh for each case, so that one case's broken value does not carry over into the
    // next.
    Json root = Json::parse(BuiltContent::File("effects.json").second);
    // Relies on Water Splash being the first template and its ParticleSystem the first component;
    // reordering the file breaks the expected paths.
    root["templates"][0]["components"][0]["fields"][c.field] = c.value;
    // Reported line numbers refer to this re-indented text and not to the file on disk, so below
    // they are only required to be above 0.
    const engine::ContentProblems problems = Check(root.dump(2));
    // Stops the test on any other count, as the lines below index the first problem.
    ASSERT_EQ(problems.size(), 1u) << BuiltContent::Text(problems);
    EXPECT_EQ(problems[0].path, c.path);
    EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].message;
    EXPECT_GT(problems[0].line, 0);
  }
}

TEST(EffectsContent, TheSplashPlaysWhenShownAndIsGoneBeforeItIsHidden) {
  BuiltContent content({BuiltContent::File("effects.json")}, engine::RegisterParticlesTypes);
  ParticleSystem* splash = Show(content, "Water Splash");
  ASSERT_TRUE(splash);
  content.scene->Frame(0.02f);
  EXPECT_GT(splash->ParticleCount(), 0) << "a shown splash bursts at once";
  content.scene->Simulate(0.3f);
  // 0.32 s have been simulated by now.
  for (const engine::Particle& p : splash->Particles()) EXPECT_GT(p.position.y, -3.0f);
  // The splash is hidden 1.7 s after it is shown; by then it has played out.
  content.scene->Simulate(1.4f);
  EXPECT_FALSE(splash->IsAlive());
}

TEST(EffectsContent, TheSpeedUpAndStrikeEffectsWaitToBePlayed) {
  BuiltContent content({BuiltContent::File("effects.json")}, engine::RegisterParticlesTypes);
  ParticleSystem* speedUp = Show(content, "Speed Lines");
  ParticleSystem* strike = Show(content, "Strike Burst");
  ASSERT_TRUE(speedUp && strike);
  // Both effects share the scene, so each simulated stretch advances the two together.
  content.scene->Simulate(0.5f);
  EXPECT_FALSE(speedUp->IsAlive());
  EXPECT_FALSE(strike->IsAlive());

  speedUp->Play();
  strike->Play();
  content.scene->Simulate(3.0f);
  EXPECT_TRUE(speedUp->IsEmitting()) << "the speed-up plays until it is stopped";
  EXPECT_GT(speedUp->ParticleCount(), 0);
  EXPECT_FALSE(strike->IsAlive()) << "the strike plays once";
  speedUp->Stop();
  // Stopping lets living particles finish, so this also requires the speed lines' last particles
  // to be gone within 0.5 s.
  content.scene->Simulate(0.5f);
  EXPECT_FALSE(speedUp->IsAlive());
}
