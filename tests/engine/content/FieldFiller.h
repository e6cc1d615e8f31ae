#pragma once

#include <string>

#include "engine/scene/ContentRegistry.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"

namespace testing_support {

// Sets every field a component or record lists to a value unlike its default: flags
// flipped, numbers and texts counted up, two elements in every list, the last name of
// every enumeration, and every reference pointed at a template made for it in `scene`
// (a component reference gets a template carrying that component type from `registry`;
// a type the registry cannot make stays none).
class FieldFiller final : public engine::FieldVisitor {
 public:
  FieldFiller(engine::Scene& scene, const engine::ContentRegistry& registry)
      : _scene(scene), _registry(registry) {}

  void Bool(std::string_view, bool& value) override { value = !value; }
  void Int(std::string_view, int32_t& value) override { value = value + 7 + Next(); }
  void Float(std::string_view, float& value) override { value = value + 0.25f + float(Next()); }
  void String(std::string_view, std::string& value) override {
    value += "text " + std::to_string(Next());
  }
  void Vec2(std::string_view, engine::Vector2& value) override {
    value += engine::Vector2(1.5f, float(Next()));
  }
  void Vec3(std::string_view, engine::Vector3& value) override {
    value += engine::Vector3(1.5f, -2.0f, float(Next()));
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

  engine::Scene& _scene;
  const engine::ContentRegistry& _registry;
  int _counter = 0;
};

}  // namespace testing_support
