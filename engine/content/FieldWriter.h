#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/content/JsonDocument.h"
#include "engine/content/LayerTable.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// Writes the fields a component or record lists as the JSON that FieldReader reads back:
// for content tools, dumps and round-trip tests.
class FieldWriter final : public FieldVisitor {
 public:
  // How a reference is written: an id (a string), or null for none.
  using Namer = std::function<Json(const Object* target)>;

  // Masks are written as layer names where `layers` names every set bit, else as integers.
  FieldWriter(Namer name, const LayerTable* layers = nullptr);

  template <class T>
  Json Write(T& source) {
    _stack.assign(1, Json::object());
    source.Fields(*this);
    return std::move(_stack.back());
  }

  void Bool(std::string_view name, bool& value) override { Put(name, value); }
  void Int(std::string_view name, int32_t& value) override { Put(name, value); }
  void Float(std::string_view name, float& value) override { Put(name, value); }
  void String(std::string_view name, std::string& value) override { Put(name, value); }
  void Vec2(std::string_view name, Vector2& value) override;
  void Vec3(std::string_view name, Vector3& value) override;
  void Quat(std::string_view name, Quaternion& value) override;
  void Mask(std::string_view name, LayerMask& value) override;
  void Enum(std::string_view name, int32_t& value, std::span<const EnumEntry> entries) override;
  void Reference(std::string_view name, RefAccess& ref) override;
  void Record(std::string_view name, RecordAccess& record) override;
  void List(std::string_view name, ListAccess& list) override;

 private:
  // Into the object on top of the stack, or as the element a list visits under "".
  void Put(std::string_view name, Json value);

  Namer _name;
  const LayerTable* _layers;
  std::vector<Json> _stack;
};

}  // namespace engine
