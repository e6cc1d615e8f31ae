/*
 * Finds the pairs that began touching by comparing this call's keys with the set kept from the
 * last one. Update fills _current, reports what _previous lacks and then swaps the two, so it
 * should run once per step. Forget only notes an id, which the next Update uses to treat that
 * collider's pairs as new.
 */
#include "engine/physics/detail/ContactTracker.h"

#include <algorithm>

namespace engine::detail {
namespace {

size_t Slot(uint64_t key, size_t mask) {
  // Fibonacci hashing spreads ids that differ in low bits.
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
}

}  // namespace

void ContactTracker::KeySet::Reset(size_t expected) {
  // A power of two lets a mask replace the modulo, and twice the expected count keeps the table at
  // most half full: 100 keys get 256 slots.
  size_t capacity = 64;
  while (capacity < expected * 2) capacity *= 2;
  if (slots.size() != capacity) slots.assign(capacity, 0);
  else std::fill(slots.begin(), slots.end(), 0);
  count = 0;
}

bool ContactTracker::KeySet::Insert(uint64_t key) {
  const size_t mask = slots.size() - 1;
  // The probe wraps round at the end and needs an empty slot to stop at, so no more keys than
  // Reset was told of should go in.
  for (size_t i = Slot(key, mask);; i = (i + 1) & mask) {
    if (slots[i] == key) return false;
    if (slots[i] == 0) {
      slots[i] = key;
      ++count;
      return true;
    }
  }
}

bool ContactTracker::KeySet::Contains(uint64_t key) const {
  // Before the first Reset there are no slots, and size() - 1 would wrap round.
  if (slots.empty()) return false;
  const size_t mask = slots.size() - 1;
  for (size_t i = Slot(key, mask);; i = (i + 1) & mask) {
    if (slots[i] == key) return true;
    if (slots[i] == 0) return false;
  }
}

bool ContactTracker::WasForgotten(uint64_t key) const {
  const auto a = static_cast<uint32_t>(key >> 32);
  const auto b = static_cast<uint32_t>(key);
  return std::find_if(_forgotten.begin(), _forgotten.end(),
                      [&](uint32_t id) { return id == a || id == b; }) != _forgotten.end();
}

void ContactTracker::Update(const std::vector<Entry>& touching, std::vector<Entry>& begun) {
  const size_t firstBegun = begun.size();
  const auto isNew = [&](uint64_t key) {
    return !_previous.Contains(key) || (!_forgotten.empty() && WasForgotten(key));
  };
  _current.Reset(touching.size());
  bool passing = false;
  for (const Entry& entry : touching) {
    if (!entry.lasting) {
      passing = true;
      continue;
    }
    if (!_current.Insert(entry.key)) continue;  // the pair's second manifold
    if (isNew(entry.key)) begun.push_back(entry);
  }
  if (passing) {
    // After the lasting ones, which tell whether a passing pair is still touching.
    _passing.Reset(touching.size());
    // Passing keys go into their own set, not _current, so they are not carried over to the next
    // call.
    for (const Entry& entry : touching) {
      if (entry.lasting || _current.Contains(entry.key) || !_passing.Insert(entry.key)) continue;
      if (isNew(entry.key)) begun.push_back(entry);
    }
  }
  // Sorts only what this call appended; key order makes the result independent of the order of the
  // manifolds.
  std::sort(begun.begin() + static_cast<std::ptrdiff_t>(firstBegun), begun.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  // The old set becomes scratch space for the next call, which resets it and can reuse its
  // storage.
  std::swap(_previous, _current);
  _count = _previous.count;
  // A forgotten id affects one comparison only; otherwise its pairs would begin again at every
  // step.
  _forgotten.clear();
}

void ContactTracker::Forget(uint32_t colliderId) { _forgotten.push_back(colliderId); }

void ContactTracker::Clear() {
  _previous.Reset(0);
  _current.Reset(0);
  _passing.Reset(0);
  _forgotten.clear();
  _count = 0;
}

}  // namespace engine::detail
