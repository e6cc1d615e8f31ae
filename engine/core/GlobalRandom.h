#pragma once

#include <cstdint>

#include "engine/core/Pcg32.h"

namespace engine {

// The engine's global random source, apart from the levels' seeded generators: for what
// need not follow a level's seed (a pad row's side, a skeleton's idle phase). Level layouts
// never draw from here.
//
// Each scene owns one (`Scene::random()`) and seeds it from its run seed at every load,
// before anything wakes, so that a run repeats from its run seed and a level plays the same
// whatever was played before it; by default each load takes a fresh run seed, so runs
// still differ. Draws are mapped to ranges by hand, so native and web builds draw the same
// numbers from the same seed.
class GlobalRandom {
 public:
  explicit GlobalRandom(uint64_t seed = 0) { Seed(seed); }

  void Seed(uint64_t seed) { _bits.Seed(seed); }
  // A float in [min, max], both ends included.
  float Range(float min, float max);
  // An integer in [min, max); min when max <= min.
  int32_t Range(int32_t min, int32_t max);
  // A float in [0, 1], both ends included.
  float Value();

  // The source of the scene whose frame, build or hook is running (the innermost, as
  // `Scene::Current()`), for helpers that are not handed their scene; outside every scene, a
  // process-wide one seeded from the process-wide seed source.
  static GlobalRandom& Current();

  // Makes `source` the current one while it lives (a scene holds one for its frames,
  // builds and hooks) and restores the previous one after.
  class Use {
   public:
    explicit Use(GlobalRandom& source);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    GlobalRandom* _previous;
  };

 private:
  Pcg32 _bits;
};

}  // namespace engine
