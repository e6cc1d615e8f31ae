/*
 * Turns visited fields into JSON, using a stack of the containers still being built. Write starts
 * it with the root object, and Put adds each value to the container on top. A record or list
 * pushes its own container, visits its contents and pops it before putting the result into the
 * parent.
 */
#include "engine/content/FieldWriter.h"

#include <cassert>

namespace engine {

FieldWriter::FieldWriter(Namer name, const LayerTable* layers)
    : _name(std::move(name)), _layers(layers) {}

void FieldWriter::Put(std::string_view name, Json value) {
  Json& top = _stack.back();
  if (name.empty()) {
    assert(top.is_array() && "only list elements are visited without a name");
    top.push_back(std::move(value));
  } else {
    top[std::string(name)] = std::move(value);
  }
}

void FieldWriter::Vec2(std::string_view name, Vector2& value) {
  Put(name, Json::array({value.x, value.y}));
}

void FieldWriter::Vec3(std::string_view name, Vector3& value) {
  Put(name, Json::array({value.x, value.y, value.z}));
}

void FieldWriter::Quat(std::string_view name, Quaternion& value) {
  const Vector3 euler = math::ToEuler(value);
  Put(name, Json::array({euler.x, euler.y, euler.z}));
}

// With layers 0 and 8 set and named "Default" and "Player", the result is ["Default", "Player"].
// If 8 has no name, the whole mask is written as 257, since a partial list would lose a bit. An
// empty mask gives an empty list.
void FieldWriter::Mask(std::string_view name, LayerMask& value) {
  if (_layers) {
    Json names = Json::array();
    bool allNamed = true;
    for (int layer = 0; layer < LayerTable::kCount && allNamed; ++layer) {
      if (!value.Contains(layer)) continue;
      if (_layers->Name(layer).empty()) allNamed = false;
      else names.push_back(_layers->Name(layer));
    }
    if (allNamed) {
      Put(name, std::move(names));
      return;
    }
  }
  Put(name, value.bits);
}

void FieldWriter::Enum(std::string_view name, int32_t& value, std::span<const EnumEntry> entries) {
  for (const EnumEntry& entry : entries) {
    if (entry.value == value) {
      Put(name, std::string(entry.name));
      return;
    }
  }
  // A value outside the enumeration has no name; the number at least shows what it was.
  Put(name, value);
}

// The namer is also called for an empty reference, so it must accept null.
void FieldWriter::Reference(std::string_view name, RefAccess& ref) { Put(name, _name(ref.Get())); }

void FieldWriter::Record(std::string_view name, RecordAccess& record) {
  _stack.push_back(Json::object());
  record.Fields(*this);
  // Moved out and popped first, because Put writes to the top of the stack, which must be the
  // parent by then.
  Json done = std::move(_stack.back());
  _stack.pop_back();
  Put(name, std::move(done));
}

void FieldWriter::List(std::string_view name, ListAccess& list) {
  _stack.push_back(Json::array());
  for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(*this, i);
  Json done = std::move(_stack.back());
  _stack.pop_back();
  Put(name, std::move(done));
}

}  // namespace engine
