/*
 * Writes a component's fields to JSON, reads them into a second component and compares what each
 * of them writes. One ObjectNames serves the writing, the reading and the second writing, so a
 * reference to the same object gets the same name throughout. A separate test covers the two
 * written forms of a layer mask.
 */
#include <gtest/gtest.h>

#include "engine/content/FieldWriter.h"
#include "tests/engine/content/FieldFiller.h"
#include "tests/engine/content/Probe.h"
#include "tests/engine/content/ProbeRegistry.h"
#include "tests/engine/content/RoundTripHelpers.h"

using testing_support::ObjectNames;

TEST(FieldRoundTrip, EveryKindOfFieldReadsBackAsWritten) {
  engine::Scene scene;
  Probe& source = scene.CreateTemplate("source").AddComponent<Probe>();
  testing_support::FieldFiller filler(scene, testing_support::ProbeRegistry());
  source.Fields(filler);
  // The filler points the component reference at a fresh Probe; a self reference too.
  source.where = &source.transform();

  Probe& target = scene.CreateTemplate("target").AddComponent<Probe>();
  ObjectNames names;
  engine::ContentProblems problems;
  const engine::Json written = testing_support::WriteAndReadBack(source, target, names, problems);
  for (const auto& p : problems) ADD_FAILURE() << p.ToString();

  engine::FieldWriter again([&](const engine::Object* o) { return names.Name(o); });
  EXPECT_TRUE(testing_support::NearlyEqual(again.Write(target), written))
      << again.Write(target).dump(1) << "\nwritten:\n" << written.dump(1);
  // An untouched Probe must write something different; otherwise the comparison above could pass
  // although nothing was filled or read.
  Probe fresh;
  EXPECT_FALSE(testing_support::NearlyEqual(again.Write(fresh), written));
  EXPECT_EQ(target.records.size(), 2u);
  EXPECT_EQ(target.other.Get(), source.other.Get());
  // Two null references would satisfy the equality above, so null is ruled out separately.
  EXPECT_NE(target.other.Get(), nullptr);
}

TEST(FieldRoundTrip, MasksAreWrittenByLayerNameWhenEveryLayerHasOne) {
  engine::LayerTable layers;
  std::string why;
  ASSERT_TRUE(layers.SetName(8, "Player", why));
  auto none = [](const engine::Object*) { return engine::Json(nullptr); };
  engine::FieldWriter writer(none, &layers);
  Probe probe;
  probe.mask.bits = (1u << 8) | 1u;
  EXPECT_EQ(writer.Write(probe)["mask"], engine::Json::parse(R"(["Default", "Player"])"));
  // Layer 20 has no name, so the whole mask falls back to its number: 257 for layers 0 and 8, plus
  // 1048576, is 1048833. A list of names would drop that layer.
  probe.mask.bits |= 1u << 20;
  EXPECT_EQ(writer.Write(probe)["mask"], probe.mask.bits);
}
