#pragma once

#include "engine/scene/FieldVisitor.h"

namespace testing_support {

// A field visitor that does nothing with any field: tests override only the kinds they
// read or write.
class IgnoringFieldVisitor : public engine::FieldVisitor {
 public:
  void Bool(std::string_view, bool&) override {}
  void Int(std::string_view, int32_t&) override {}
  void Float(std::string_view, float&) override {}
  void String(std::string_view, std::string&) override {}
  void Vec2(std::string_view, engine::Vector2&) override {}
  void Vec3(std::string_view, engine::Vector3&) override {}
  void Quat(std::string_view, engine::Quaternion&) override {}
  void Mask(std::string_view, engine::LayerMask&) override {}
  void Enum(std::string_view, int32_t&, std::span<const engine::EnumEntry>) override {}
  void Reference(std::string_view, engine::RefAccess&) override {}
  void Record(std::string_view, engine::RecordAccess&) override {}
  void List(std::string_view, engine::ListAccess&) override {}
};

}  // namespace testing_support
