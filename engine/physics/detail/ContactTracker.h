#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::detail {

// Tells which pairs of colliders began touching in a step: the pairs touching now are
// compared with those of the last step. Knows colliders only by id, so a pair whose Bullet
// objects were rebuilt between two steps (a shape resized, a body turned kinematic) and
// that still touches does not begin again.
class ContactTracker {
 public:
  struct Entry {
    uint64_t key;      // Key() of the pair
    uint32_t payload;  // the caller's, e.g. a manifold's index
    // False for a touch that began and ended between two calls (a character move that
    // passed through a trigger): it begins if the pair was not touching, but the pair is
    // not touching at the next call unless it is listed again.
    bool lasting = true;
  };

  // The key of a pair, the same either way round. Ids are never 0.
  static uint64_t Key(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
  }

  // `touching`: the pairs touching now, in any order, a pair possibly more than once.
  // Appends to `begun` the first entry of each pair that was not touching at the last call
  // (or that lost a collider through Forget since), in key order.
  void Update(const std::vector<Entry>& touching, std::vector<Entry>& begun);

  // The collider left the world: its pairs begin anew if they touch again, even within the
  // same step.
  void Forget(uint32_t colliderId);

  void Clear();
  size_t TouchingCount() const { return _count; }

 private:
  // Open addressing with linear probing over keys; 0 is the empty slot.
  struct KeySet {
    std::vector<uint64_t> slots;
    size_t count = 0;
    void Reset(size_t expected);
    bool Insert(uint64_t key);  // false when already there
    bool Contains(uint64_t key) const;
  };
  bool WasForgotten(uint64_t key) const;

  KeySet _previous;
  KeySet _current;
  KeySet _passing;  // the pairs of passing touches in one Update
  std::vector<uint32_t> _forgotten;
  size_t _count = 0;
};

}  // namespace engine::detail
