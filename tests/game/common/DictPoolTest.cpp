/*
 * Checks two object pools that hand out copies of a template and take them back for reuse:
 * DictPool files idle objects by name, while EasyPool is bound to one template. Tests start from a
 * fresh scene holding a pool, a template and a container, then create, give back and create again.
 * Comparing addresses tells a reused object from a new copy, and a counting component on the
 * template shows which pool hooks ran.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/common/DictPool.h"
#include "game/common/EasyPool.h"
#include "game/common/IEasyPool.h"

using engine::GameObject;
using engine::Ref;
using engine::Scene;

namespace {

// Sits on the template, so a copy carries its own counters. A brand-new copy already reads used ==
// 1, because the using hook runs on first creation as well as on reuse.
class PoolHooks final : public engine::Behaviour, public Helper::IEasyPool {
  ENGINE_COMPONENT(PoolHooks)
 public:
  int used = 0;
  int recycled = 0;
  void OnOjbectUsing() override { ++used; }
  void OnOjbectRecycle() override { ++recycled; }
};

// The scene owns everything the pointers refer to; they are not reset when a test destroys an
// object, so they must not be followed after that.
struct PoolScene {
  PoolScene() {
    scene.Load([&](Scene& s) {
      pool = &s.CreateObject("Pool").AddComponent<DictPool>();
      tmpl = &s.CreateTemplate("Barrel");
      tmpl->transform().SetLocalPosition({1, 2, 3});
      tmpl->AddComponent<PoolHooks>();
      parent = &s.CreateObject("Container");
      parent->transform().SetLocalPosition({10, 0, 0});
    });
  }
  Scene scene;
  DictPool* pool = nullptr;
  GameObject* tmpl = nullptr;
  GameObject* parent = nullptr;
};

}  // namespace

TEST(DictPool, NewCopyIsNamedLikeItsTemplateUnderTheParent) {
  PoolScene p;
  EXPECT_EQ(DictPool::instance(p.scene), p.pool);
  GameObject& a = p.pool->Create(*p.tmpl, &p.parent->transform(), false, false);
  EXPECT_EQ(a.Name(), "Barrel");
  EXPECT_FALSE(a.ActiveSelf());
  EXPECT_EQ(a.transform().Parent(), &p.parent->transform());
  // The template's local position is kept, not its world one: under the container at x = 10 the
  // copy stands at world x = 11.
  EXPECT_EQ(a.transform().LocalPosition(), engine::Vector3(1, 2, 3));
  EXPECT_EQ(a.GetComponent<PoolHooks>()->used, 1);
  GameObject& root = p.pool->Create(*p.tmpl);
  EXPECT_TRUE(root.ActiveSelf());
  EXPECT_EQ(root.transform().Parent(), nullptr);
  EXPECT_EQ(root.transform().Position(), engine::Vector3(1, 2, 3));
}

TEST(DictPool, GivenBackObjectIsReusedOnceAndMovedUnderTheNewParent) {
  PoolScene p;
  GameObject& a = p.pool->Create(*p.tmpl);
  a.transform().SetPosition({5, 5, 5});
  p.pool->Destroy(a, true);
  p.pool->Destroy(a, true);  // twice: queued once, hooked once
  EXPECT_FALSE(a.ActiveSelf());
  EXPECT_EQ(a.transform().Parent(), &p.pool->transform());
  EXPECT_EQ(a.GetComponent<PoolHooks>()->recycled, 1);
  EXPECT_EQ(p.pool->recycle["Barrel"].size(), 1u);

  // Reuse holds the world position instead, so under the container the object's local position
  // becomes (-5, 5, 5).
  GameObject& again = p.pool->Create(*p.tmpl, &p.parent->transform());
  EXPECT_EQ(&again, &a);
  EXPECT_EQ(again.transform().Parent(), &p.parent->transform());
  EXPECT_EQ(again.transform().Position(), engine::Vector3(5, 5, 5));  // world placement kept
  EXPECT_TRUE(again.ActiveSelf());
  EXPECT_EQ(again.GetComponent<PoolHooks>()->used, 2);
  // The queue is empty now: the next one is a new copy.
  EXPECT_NE(&p.pool->Create(*p.tmpl), &a);
}

TEST(DictPool, ObjectsReturnByTheirCurrentName) {
  PoolScene p;
  GameObject& other = p.scene.CreateTemplate("Crate");
  GameObject& a = p.pool->Create(*p.tmpl);
  a.SetName("Crate");  // content renamed it
  p.pool->Destroy(a);
  // The queue is chosen by name alone, so a copy of Barrel is handed out for the Crate template.
  EXPECT_EQ(&p.pool->Create(other), &a);
  EXPECT_EQ(a.Name(), "Crate");
}

TEST(DictPool, ADestroyedQueuedObjectIsSkippedAndUsedUp) {
  PoolScene p;
  GameObject& a = p.pool->Create(*p.tmpl);
  p.pool->Destroy(a);
  // Destroying the object leaves its entry in the queue; the next Create must drop that dead entry
  // and make a new copy.
  p.scene.DestroyImmediate(a);
  GameObject& b = p.pool->Create(*p.tmpl);
  EXPECT_TRUE(b.IsAlive());
  EXPECT_EQ(b.Name(), "Barrel");
  EXPECT_TRUE(p.pool->recycle["Barrel"].empty());
}

TEST(DictPool, InUsingListFollowsCreateAndDestroy) {
  PoolScene p;
  // The third argument enters the copy in the in-use list, and the same flag on Destroy takes it
  // off.
  GameObject& a = p.pool->Create(*p.tmpl, nullptr, true);
  GameObject& b = p.pool->Create(*p.tmpl, nullptr, true);
  EXPECT_EQ(p.pool->InUsing(*p.tmpl).size(), 2u);
  p.pool->Destroy(a, false, true);
  EXPECT_EQ(p.pool->InUsing(*p.tmpl).size(), 1u);
  // Giving back the in-use list itself empties it without skipping anything.
  p.pool->Destroy(p.pool->InUsing(*p.tmpl), false, true);
  EXPECT_TRUE(p.pool->InUsing(*p.tmpl).empty());
  EXPECT_EQ(p.pool->recycle["Barrel"].size(), 2u);
  (void)b;
}

TEST(DictPool, EachSceneReadsItsOwnPoolAndNoneOnceItIsGone) {
  // The game builds a scratch scene to check its content while the played one exists: each
  // reads the pool it published, and the played one keeps its own when the scratch one goes.
  PoolScene live;
  EXPECT_EQ(DictPool::instance(live.scene), live.pool);
  {
    PoolScene scratch;
    EXPECT_EQ(DictPool::instance(scratch.scene), scratch.pool);
    EXPECT_EQ(DictPool::instance(live.scene), live.pool);
  }
  EXPECT_EQ(DictPool::instance(live.scene), live.pool);
  live.scene.DestroyImmediate(live.pool->gameObject());
  EXPECT_FALSE(DictPool::instance(live.scene));
}

TEST(EasyPool, ReusesTheSameObjectInactive) {
  PoolScene p;
  EasyPool pool(*p.tmpl);
  GameObject* a = pool.Create();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Name(), "Barrel (Clone)");
  EXPECT_TRUE(a->ActiveSelf());
  pool.Remove(*a);
  EXPECT_EQ(pool.Create(), a);
  // A reused object comes back inactive, unlike a first copy, so the caller has to activate it.
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(a->GetComponent<PoolHooks>()->used, 2);
  EXPECT_EQ(a->GetComponent<PoolHooks>()->recycled, 1);
  GameObject& stranger = p.scene.CreateObject("stranger");
  pool.Remove(stranger);  // not handed out: ignored
  EXPECT_TRUE(stranger.ActiveSelf());
}

TEST(EasyPool, WithItsTemplateGoneRecyclesWhatItHasThenGivesNone) {
  PoolScene p;
  EasyPool pool(*p.tmpl);
  GameObject* a = pool.Create();
  pool.Remove(*a);
  // The idle object outlives its template and can still be handed out; only the following request,
  // with nothing idle left, needs the template and yields null with an error.
  p.scene.DestroyImmediate(*p.tmpl);
  engine::LogCapture log;
  EXPECT_EQ(pool.Create(), a);
  EXPECT_TRUE(log.ErrorLines().empty());
  EXPECT_EQ(pool.Create(), nullptr);
  EXPECT_TRUE(log.HasError("template was destroyed"));
}
