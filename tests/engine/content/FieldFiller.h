#pragma once

#include <string>

#include "engine/scene/ContentRegistry.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"

namespace testing_support {

// Sets every field a component or record lists to a value unlike its default: flags
// flipped, numbers and texts counted up (kept inside their fields' ranges), two elements in
// every list, the last name of every enumeration, and every reference pointed at a
// template made for it in `scene` (a component reference gets a template carrying that
// component type from `registry`; a type the registry cannot make stays none).
class FieldFiller final : public engine::FieldVisitor {
 public:
  FieldFiller(engine::Scene& scene, const engine::ContentRegistry& registry)
      : _scene(scene), _registry(registry) {}

  void Bool(std::string_view, bool& value) override { value = !value; }
  void Int(std::string_view, int32_t& value) override {
    value = static_cast<int32_t>(Inside(value, value + 7 + Next()));
  }
  void Float(std::string_view, float& value) override {
    value = static_cast<float>(Inside(value, value + 0.25f + float(Next())));
  }
  void String(std::string_view, std::string& value) override {
    value += "text " + std::to_string(Next());
  }
  void Vec2(std::string_view, engine::Vector2& value) override {
    const engine::Vector2 step(1.5f, float(Next()));
    for (int i = 0; i < 2; ++i) value[i] = static_cast<float>(Inside(value[i], value[i] + step[i]));
  }
  void Vec3(std::string_view, engine::Vector3& value) override {
    const engine::Vector3 step(1.5f, -2.0f, float(Next()));
    for (int i = 0; i < 3; ++i) value[i] = static_cast<float>(Inside(value[i], value[i] + step[i]));
  }
  void Quat(std::string_view, engine::Quaternion& value) override {
    value = engine::math::FromEuler({10.0f, 20.0f + float(Next()), 30.0f});
  }
  void Mask(std::string_view, engine::LayerMask& value) override {
    value.bits = ~value.bits ^ (1u << (Next() % 32));
  }
  void Enum(std::string_view, int32_t& value, std::span<const engine::EnumEntry> entries) override {
    value = entries.back().value == value ? entries.front().value : entries.back().value;
  }
  void Reference(std::string_view, engine::RefAccess& ref) override {
    engine::GameObject& target = _scene.CreateTemplate("target " + std::to_string(Next()));
    if (ref.Kind() == engine::RefKind::Component) {
      auto component = _registry.CreateComponent(ref.TargetTypeName());
      if (!component) return;
      target.AddComponent(std::move(component));
    }
    ref.Set(&target);
  }
  void Record(std::string_view, engine::RecordAccess& record) override { record.Fields(*this); }
  void List(std::string_view, engine::ListAccess& list) override {
    list.Resize(2);
    for (size_t i = 0; i < 2; ++i) list.VisitElement(*this, i);
  }

 private:
  int Next() { return ++_counter; }
  // `wanted` when its range admits it, else a value in the range unlike `old`.
  double Inside(double old, double wanted) const {
    const engine::FieldRule& rule = NumberRule();
    if (rule.Admits(wanted)) return wanted;
    const double clamped = rule.Clamp(wanted);
    if (clamped != old) return clamped;
    // At the bound already: halfway back toward the other end (or one unit in).
    const bool low = rule.minimum > -1e300;
    const bool high = rule.maximum < 1e300;
    if (low && high) return (rule.minimum + rule.maximum) / 2.0;
    return low ? clamped + 1.0 : clamped - 1.0;
  }

  engine::Scene& _scene;
  const engine::ContentRegistry& _registry;
  int _counter = 0;
};

}  // namespace testing_support
