/*
 * Describes the physics settings once, in Fields, and uses that same description to check them.
 * Check runs Fields over a copy with a RuleCheck, which holds each number against its field's rule
 * and collects a worded problem for those that fail. The settings themselves are not changed.
 */
#include "engine/physics/PhysicsSettings.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {

// Lists every number that its field's rule (or plain finiteness) does not admit.
class RuleCheck final : public FieldVisitor {
 public:
  std::vector<PhysicsSettings::Problem> problems;

  void Int(std::string_view name, int32_t& value) override { Number(name, value, true); }
  void Float(std::string_view name, float& value) override { Number(name, value, false); }
  void Vec3(std::string_view name, Vector3& value) override {
    for (int i = 0; i < 3; ++i) {
      if (!Admitted(value[i])) {
        // One problem stands for the whole vector, so [NaN, NaN, 0] is listed once.
        problems.push_back({name, "it is a finite vector [x, y, z]" + Bounds()});
        return;
      }
    }
  }
  // The settings have no fields of these kinds, so the overrides do nothing; a new field of such a
  // kind would go unchecked.
  void Bool(std::string_view, bool&) override {}
  void String(std::string_view, std::string&) override {}
  void Vec2(std::string_view, Vector2&) override {}
  void Quat(std::string_view, Quaternion&) override {}
  void Mask(std::string_view, LayerMask&) override {}
  void Enum(std::string_view, int32_t&, std::span<const EnumEntry>) override {}
  void Reference(std::string_view, RefAccess&) override {}
  void Record(std::string_view, RecordAccess&) override {}
  void List(std::string_view, ListAccess&) override {}

 private:
  // Finiteness is tested apart from the rule, so that a field without bounds, such as gravity,
  // still turns NaN away.
  bool Admitted(double value) const { return std::isfinite(value) && NumberRule().Admits(value); }
  std::string Bounds() const {
    const FieldRule& rule = NumberRule();
    if (!rule.Bounded()) return "";
    const auto text = [](double v) {
      // std::to_string writes six decimals: "16.000000" loses its zeros and then its point to
      // become "16", while "0.500000" becomes "0.5".
      std::string t = std::to_string(v);
      t.erase(t.find_last_not_of('0') + 1);
      if (!t.empty() && t.back() == '.') t.pop_back();
      return t;
    };
    if (rule.maximum == std::numeric_limits<double>::infinity()) return " of " + text(rule.minimum) + " or more";
    return " from " + text(rule.minimum) + " to " + text(rule.maximum);
  }
  void Number(std::string_view name, double value, bool whole) {
    if (Admitted(value)) return;
    problems.push_back({name, std::string(whole ? "it is a whole number" : "it is a finite number") + Bounds()});
  }
};

}  // namespace

void PhysicsSettings::Fields(FieldVisitor& visitor) {
  visitor("gravity", gravity);
  visitor("defaultMaxDepenetrationVelocity", defaultMaxDepenetrationVelocity, Min{0});
  visitor("substeps", substeps, Range{1, kMaxSubsteps});
  visitor("solverIterations", solverIterations, Range{1, kMaxSolverIterations});
}

std::vector<PhysicsSettings::Problem> PhysicsSettings::Check() const {
  RuleCheck check;
  // Fields hands out its members by mutable reference, so this const method visits a copy.
  PhysicsSettings copy = *this;
  copy.Fields(check);
  return check.problems;
}

}  // namespace engine
