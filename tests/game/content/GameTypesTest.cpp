/*
 * Checks that the fields of the registered game types survive being written as JSON and read back.
 * The component and record tests walk the registry, so a newly registered type is covered without
 * a change here. For each type they hand ExpectRoundTrip three objects: one to fill, one to read
 * into and one left at its defaults. The last test names level records outright, because the walks
 * cannot notice a type that was never registered.
 */
#include <gtest/gtest.h>

#include "engine/content/FieldWriter.h"
#include "game/GameTypes.h"
#include "tests/engine/content/FieldFiller.h"
#include "tests/engine/content/RoundTripHelpers.h"

using engine::Json;
using testing_support::NearlyEqual;
using testing_support::ObjectNames;

namespace {

// Fills `source` with values unlike the defaults, writes it, reads it into `target` the
// way content is read, and expects the same text back.
template <class T>
void ExpectRoundTrip(const std::string& name, T& source, T& target, engine::Scene& scene,
                     const T& fresh) {
  SCOPED_TRACE(name);
  testing_support::FieldFiller filler(scene, GameTypes::Registry());
  source.Fields(filler);
  ObjectNames names;
  engine::ContentProblems problems;
  const Json written = testing_support::WriteAndReadBack(source, target, names, problems);
  for (const auto& p : problems) ADD_FAILURE() << p.ToString();
  // Uses the same ObjectNames as the first write, so a reference to one object is written under
  // one name both times and the two texts can be compared.
  engine::FieldWriter writer([&](const engine::Object* o) { return names.Name(o); });
  EXPECT_TRUE(NearlyEqual(writer.Write(target), written))
      << "read back:\n" << writer.Write(target).dump(1) << "\nwritten:\n" << written.dump(1);
  // Whatever lists fields must have had them changed, or the comparison proves nothing.
  if (!written.empty()) {
    // The cast is there because writing needs a mutable object. A type that lists no fields writes
    // nothing and is exempt, since its filled and fresh forms are bound to be equal.
    EXPECT_FALSE(NearlyEqual(writer.Write(const_cast<T&>(fresh)), written)) << written.dump(1);
  }
}

}  // namespace

TEST(GameTypes, EveryComponentRoundTripsThroughItsFields) {
  const engine::ContentRegistry& registry = GameTypes::Registry();
  // With an empty registry the loop below would pass without testing anything.
  ASSERT_FALSE(registry.Components().empty());
  for (const auto& type : registry.Components()) {
    // A scene for each type keeps the objects of one round trip out of the next.
    engine::Scene scene;
    engine::Component& source = scene.CreateTemplate("source").AddComponent(type.create());
    engine::Component& target = scene.CreateTemplate("target").AddComponent(type.create());
    const auto fresh = type.create();
    EXPECT_EQ(source.TypeName(), type.name) << "registered under another name than its own";
    ExpectRoundTrip(type.name, source, target, scene, *fresh);
  }
}

TEST(GameTypes, EveryRecordRoundTripsThroughItsFields) {
  const engine::ContentRegistry& registry = GameTypes::Registry();
  ASSERT_FALSE(registry.Records().empty());
  for (const auto& type : registry.Records()) {
    engine::Scene scene;
    auto source = type.create();
    auto target = type.create();
    const auto fresh = type.create();
    ExpectRoundTrip(type.name, *source, *target, scene, *fresh);
  }
}

TEST(GameTypes, EveryLevelRecordIsRegistered) {
  const engine::ContentRegistry& registry = GameTypes::Registry();
  std::vector<std::string> names;
  for (const auto& type : registry.Records()) names.push_back(type.name);
  for (const char* record : {"LevelItem", "Runway", "RunwayItem", "ObstacleItem", "ObstacleSetting",
                             "ObstacleSettingSimple", "ObstacleSettingNumber"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), record), names.end()) << record;
  }
}
