#pragma once

#include <array>
#include <cstdint>

namespace engine {

// The reproducible generator every level layout is built from: Knuth's subtractive
// generator in its 55-value form. Levels reproduce their layouts from their seeds only
// with this exact arithmetic, so it is written out to the bit (see the tests' known
// values).
class SeededRandom {
 public:
  // Takes its seed from the process-wide seed source (differs between runs).
  SeededRandom();
  explicit SeededRandom(int32_t seed);

  // A real in [0, 1).
  double NextDouble();
  // An integer in [min, max): min + whole part of (sample × (max − min)). Returns min when
  // max equals min. Max below min is the caller's error: an error line naming the range,
  // and min, without a draw, so the sequence goes on as if the call had not been made.
  int32_t Next(int32_t min, int32_t max);

 private:
  int32_t InternalSample();

  static constexpr int32_t kMBig = 2147483647;
  static constexpr int32_t kMSeed = 161803398;

  std::array<int32_t, 56> _seedArray{};
  int _inext = 0;
  int _inextp = 21;
};

// The process-wide seed source for generators made without a seed, and for the run seed of
// a scene load that was given none; seeded from the clock at start-up. Tests that need its
// draws to repeat set it with SetSeed; a game's run repeats from its run seed instead.
class SeedSource {
 public:
  static int32_t Next();
  static void SetSeed(uint64_t seed);
};

}  // namespace engine
