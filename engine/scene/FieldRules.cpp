/*
 * Walks an object's fields, brings numbers back into range and logs each broken rule with the full
 * path of its field. Number visits use NumberRule(), which may come from an enclosing list or
 * record, while the required checks use Rule(), the field's own. Record and List keep _path in
 * step with the nesting so that Broken can name an inner field. Broken also clears _held, the
 * result that Enforce returns.
 */
#include "engine/scene/FieldRules.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Whole values below 1e15 print without decimals, so 256 gives "256". Others get nine significant
// digits, enough to tell any two floats apart: 0.1f gives "0.100000001". NaN and infinity fail the
// first test and take the second format.
std::string Number(double value) {
  char buffer[32];
  if (std::floor(value) == value && std::fabs(value) < 1e15) {
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
  }
  return buffer;
}

std::string Bounds(const FieldRule& rule) {
  const bool low = rule.minimum > -std::numeric_limits<double>::infinity();
  const bool high = rule.maximum < std::numeric_limits<double>::infinity();
  if (low && high) return Number(rule.minimum) + " to " + Number(rule.maximum);
  if (low) return "at least " + Number(rule.minimum);
  return "at most " + Number(rule.maximum);
}

}  // namespace

// Names are joined by dots, but an index attaches directly: the parts "items" and "[2]" with the
// name "size" give "items[2].size". A list element has an empty name and ends at "items[2]".
// Calling front() relies on no empty part ever being pushed, which Record and List see to.
std::string FieldRules::PathOf(std::string_view name) const {
  std::string path;
  for (const std::string& part : _path) {
    if (!path.empty() && part.front() != '[') path += '.';
    path += part;
  }
  if (!name.empty()) {
    if (!path.empty()) path += '.';
    path += name;
  }
  return path;
}

void FieldRules::Broken(std::string_view name, const std::string& what) {
  _held = false;
  Log::Error(_who + ": " + PathOf(name) + " " + what);
}

template <class N>
std::string FieldRules::Clamped(N& value, const FieldRule& rule) {
  // The old value is saved for the message before it is overwritten: 300 under a range of 0 to 256
  // returns "300" and leaves 256. Number never returns empty text, so an empty result can stand
  // for a value that held.
  const auto before = static_cast<double>(value);
  if (rule.Admits(before)) return {};
  value = static_cast<N>(rule.Clamp(before));
  return Number(before);
}

void FieldRules::Int(std::string_view name, int32_t& value) {
  const FieldRule rule = NumberRule();
  const std::string was = Clamped(value, rule);
  if (!was.empty()) Broken(name, "is " + was + ", outside " + Bounds(rule) + "; using " + Number(value));
}

void FieldRules::Float(std::string_view name, float& value) {
  const FieldRule rule = NumberRule();
  const std::string was = Clamped(value, rule);
  if (!was.empty()) Broken(name, "is " + was + ", outside " + Bounds(rule) + "; using " + Number(value));
}

void FieldRules::Vec2(std::string_view name, Vector2& value) {
  const FieldRule rule = NumberRule();
  // Each component is clamped and reported by itself, so a vector with two bad numbers writes two
  // lines, with index 0 for the first.
  for (int i = 0; i < 2; ++i) {
    const std::string was = Clamped(value[i], rule);
    if (!was.empty()) {
      Broken(name, "has " + was + " at " + std::to_string(i) + ", outside " + Bounds(rule) +
                       "; using " + Number(value[i]));
    }
  }
}

void FieldRules::Vec3(std::string_view name, Vector3& value) {
  const FieldRule rule = NumberRule();
  for (int i = 0; i < 3; ++i) {
    const std::string was = Clamped(value[i], rule);
    if (!was.empty()) {
      Broken(name, "has " + was + " at " + std::to_string(i) + ", outside " + Bounds(rule) +
                       "; using " + Number(value[i]));
    }
  }
}

void FieldRules::String(std::string_view name, std::string& value) {
  if (Rule().required && value.empty()) Broken(name, "is empty, and the field is required");
}

void FieldRules::Reference(std::string_view name, RefAccess& ref) {
  if (Rule().required && !ref.Get()) Broken(name, "is not set, and the field is required");
}

void FieldRules::Record(std::string_view name, RecordAccess& record) {
  // A record inside a list arrives with an empty name, its place already being in the path as
  // "[i]". The pop below must repeat this test to keep the path balanced.
  if (!name.empty()) _path.emplace_back(name);
  record.Fields(*this);
  if (!name.empty()) _path.pop_back();
}

void FieldRules::List(std::string_view name, ListAccess& list) {
  if (Rule().required && list.Size() == 0) Broken(name, "is empty, and the field is required");
  if (!name.empty()) _path.emplace_back(name);
  for (size_t i = 0; i < list.Size(); ++i) {
    // The index is pushed around each visit, so a fault in the second element of "points" is
    // reported at "points[1]".
    _path.push_back("[" + std::to_string(i) + "]");
    list.VisitElement(*this, i);
    _path.pop_back();
  }
  if (!name.empty()) _path.pop_back();
}

}  // namespace engine
