/*
 * Holds IslandGenerator to a row of template copies fixed by a piece count and a seed. Each test
 * sets up an IslandScene, calls Generate, then reads back the Islands list and the container found
 * under the generator. The expected order comes from running the same seeded shuffle on plain
 * names, so it follows the seed rather than a recorded list. The last two tests cover the edges: a
 * rebuild with no pieces, and a length with no templates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/common/Common.h"
#include "game/generation/IslandGenerator.h"
#include "tests/support/VectorAsserts.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using testing_support::ExpectVec;

namespace {

struct IslandScene {
  explicit IslandScene(std::vector<std::string> names = {"a", "b", "c"}) {
    GameObject& holder = scene.CreateObject("Islands");
    // Where the generator stands does not move the row.
    holder.transform().SetPosition({40, 3, -8});
    holder.transform().SetLocalEulerAngles({0, 70, 0});
    generator = &holder.AddComponent<IslandGenerator>();
    // Only z shows in the row: piece i stands at z = 12 × i, so piece 3 is at 36.
    generator->Size = {5, 5, 12};
    for (const std::string& name : names) {
      GameObject& t = scene.CreateTemplate(name);
      t.transform().SetLocalEulerAngles({0, 15, 0});
      t.transform().SetLocalScale({2, 2, 2});
      IslandItem item;
      item.obj = &t;
      generator->allIslandItems.push_back(item);
    }
  }
  const Transform* Container() const { return generator->transform().Find(IslandGenerator::kContainerName); }

  engine::Scene scene;
  IslandGenerator* generator = nullptr;
};

// When the suffix is absent, find gives npos and substr keeps the whole name, so this also works
// on a template itself, as with the queue's front.
std::string BaseName(const GameObject& copy) {
  const std::string& name = copy.Name();
  return name.substr(0, name.find(" (Clone)"));
}

}  // namespace

TEST(IslandGenerator, PiecesTakeTheShuffledTemplatesInRotation) {
  IslandScene s;
  const IslandInfo info{7, 21};
  std::vector<std::string> shuffled = {"a", "b", "c"};
  Helper::Common::ShuffleArray(shuffled, info.seed, false);
  ASSERT_NE(shuffled, (std::vector<std::string>{"a", "b", "c"})) << "pick a seed that reorders";

  s.generator->Generate(info);
  ASSERT_EQ(s.generator->Islands.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const GameObject& piece = *s.generator->Islands[i];
    // With three templates, pieces 0, 3 and 6 all come from shuffled[0].
    EXPECT_EQ(BaseName(piece), shuffled[i % 3]);
    EXPECT_EQ(&piece.transform(), s.Container()->GetChild(static_cast<int>(i)));
    ExpectVec(piece.transform().Position(), {0, 0, 12.0f * i});
    // Rotation and scale stay the template's, relative to the container.
    ExpectVec(piece.transform().LocalScale(), {2, 2, 2});
    EXPECT_NEAR(piece.transform().LocalEulerAngles().y, 15.0f, 1e-3f);
    EXPECT_FALSE(piece.ActiveSelf());  // defaultShow is false
  }
  EXPECT_EQ(s.generator->currentIsland.seed, 21);
  // The queue has turned seven times: the front is the template after piece 6's.
  EXPECT_EQ(BaseName(*s.generator->shuffledIslandItems.front().obj), shuffled[7 % 3]);
}

TEST(IslandGenerator, SameSeedSameRowAndDefaultShowActivates) {
  IslandScene s;
  s.generator->defaultShow = true;
  auto row = [&](int seed) {
    s.generator->Generate(IslandInfo{5, seed});
    std::vector<std::string> names;
    // Names are copied out as strings because the next Generate destroys these pieces.
    for (const auto& piece : s.generator->Islands) {
      EXPECT_TRUE(piece->ActiveSelf());
      names.push_back(BaseName(*piece));
    }
    return names;
  };
  const auto first = row(4);
  EXPECT_EQ(row(4), first);
}

TEST(IslandGenerator, EveryBuildReplacesTheContainerAtOnce) {
  IslandScene s;
  s.generator->Generate(IslandInfo{4, 1});
  const Transform* old = s.Container();
  // A copy of the list is needed, since Generate refills Islands; each Ref in it then reads as
  // false once its piece is destroyed.
  const std::vector<engine::Ref<GameObject>> oldPieces = s.generator->Islands;
  s.generator->Generate(IslandInfo{0, 1});
  EXPECT_FALSE(old->IsAlive());
  for (const auto& piece : oldPieces) EXPECT_FALSE(piece);
  ASSERT_NE(s.Container(), nullptr);
  EXPECT_EQ(s.Container()->ChildCount(), 0);
  EXPECT_TRUE(s.generator->Islands.empty());
  EXPECT_EQ(s.generator->transform().ChildCount(), 1);
}

TEST(IslandGenerator, NoTemplatesWithALengthIsReportedNotACrash) {
  // The empty list must be passed explicitly, as leaving it out would give the three default
  // templates.
  IslandScene s(std::vector<std::string>{});
  engine::LogCapture log;
  s.generator->Generate(IslandInfo{3, 1});
  EXPECT_TRUE(log.HasError("allIslandItems is empty"));
  EXPECT_TRUE(s.generator->Islands.empty());
  ASSERT_NE(s.Container(), nullptr);
}
