/*
 * Copies the fields of one component to another of the same type in two visits. FieldRecorder
 * walks the source and appends each value to a flat vector, then FieldApplier walks the target and
 * takes the values back by position. No field names are stored, so the pairing rests on Fields
 * listing the same fields in the same order both times. References are redirected in the second
 * visit.
 */
#include "engine/scene/FieldCopy.h"

#include <cassert>
#include <string>
#include <variant>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {
namespace {

// The source's fields flattened in visiting order; a list stores its size, then its
// elements' fields. Both sides are the same type, so the order is the same.
using FieldValue = std::variant<bool, int32_t, float, std::string, Vector2, Vector3, Quaternion,
                                LayerMask, Object*, size_t>;

// Only reads the source, although the visitor interface hands it mutable references. Records leave
// no mark of their own: their fields simply follow in the sequence.
class FieldRecorder final : public FieldVisitor {
 public:
  std::vector<FieldValue> values;

  void Bool(std::string_view, bool& v) override { values.emplace_back(v); }
  void Int(std::string_view, int32_t& v) override { values.emplace_back(v); }
  void Float(std::string_view, float& v) override { values.emplace_back(v); }
  void String(std::string_view, std::string& v) override { values.emplace_back(v); }
  void Vec2(std::string_view, Vector2& v) override { values.emplace_back(v); }
  void Vec3(std::string_view, Vector3& v) override { values.emplace_back(v); }
  void Quat(std::string_view, Quaternion& v) override { values.emplace_back(v); }
  void Mask(std::string_view, LayerMask& v) override { values.emplace_back(v); }
  // Kept as the raw number, so the table of names is not needed; FieldVisitor converts it back to
  // the enumeration after the applier's visit.
  void Enum(std::string_view, int32_t& v, std::span<const EnumEntry>) override {
    values.emplace_back(v);
  }
  void Reference(std::string_view, RefAccess& ref) override { values.emplace_back(ref.Get()); }
  void Record(std::string_view, RecordAccess& record) override { record.Fields(*this); }
  // A list of the integers 5 and 7 is stored as three values: the size 2, then 5, then 7. The size
  // comes first because the applier must know how many elements to take.
  void List(std::string_view, ListAccess& list) override {
    const size_t size = list.Size();
    values.emplace_back(size);
    for (size_t i = 0; i < size; ++i) list.VisitElement(*this, i);
  }
};

// Borrows the recorded values and the remap by reference, so both must outlive it.
class FieldApplier final : public FieldVisitor {
 public:
  FieldApplier(const std::vector<FieldValue>& values, const ObjectRemap& remap)
      : _values(values), _remap(remap) {}

  void Bool(std::string_view, bool& v) override { v = Next<bool>(); }
  void Int(std::string_view, int32_t& v) override { v = Next<int32_t>(); }
  void Float(std::string_view, float& v) override { v = Next<float>(); }
  void String(std::string_view, std::string& v) override { v = Next<std::string>(); }
  void Vec2(std::string_view, Vector2& v) override { v = Next<Vector2>(); }
  void Vec3(std::string_view, Vector3& v) override { v = Next<Vector3>(); }
  void Quat(std::string_view, Quaternion& v) override { v = Next<Quaternion>(); }
  void Mask(std::string_view, LayerMask& v) override { v = Next<LayerMask>(); }
  void Enum(std::string_view, int32_t& v, std::span<const EnumEntry>) override {
    v = Next<int32_t>();
  }
  void Reference(std::string_view, RefAccess& ref) override {
    Object* target = Next<Object*>();
    // Null stays null without a lookup. A target found in the remap is replaced by its copy, and
    // one outside the copied hierarchy is kept, so source and copy then share it.
    if (target) {
      if (auto it = _remap.find(target); it != _remap.end()) target = it->second;
    }
    // Set is called outside the assert because an assert's expression is not evaluated under
    // NDEBUG, and the reference would then stay unset.
    const bool fits = ref.Set(target);
    assert(fits && "a copied reference always fits its own field type");
    (void)fits;
  }
  void Record(std::string_view, RecordAccess& record) override { record.Fields(*this); }
  void List(std::string_view, ListAccess& list) override {
    const size_t size = Next<size_t>();
    // Resizing comes first so that each visited element exists. It also drops leftovers: a target
    // list of five receiving two elements ends with two.
    list.Resize(size);
    for (size_t i = 0; i < size; ++i) list.VisitElement(*this, i);
  }

 private:
  template <class T>
  const T& Next() {
    assert(_index < _values.size() && "a component listed different fields on two visits");
    const FieldValue& value = _values[_index++];
    assert(std::holds_alternative<T>(value) && "a component listed different fields on two visits");
    // If the type differs from the recorded one, std::get throws std::bad_variant_access even
    // where the asserts are compiled out.
    return std::get<T>(value);
  }

  const std::vector<FieldValue>& _values;
  const ObjectRemap& _remap;
  size_t _index = 0;
};

}  // namespace

void CopyFields(Component& source, Component& target, const ObjectRemap& remap) {
  assert(source.TypeName() == target.TypeName() && "fields copy between components of one type");
  // Recording finishes before the target is touched, and `recorder` stays in scope while the
  // applier reads from its vector.
  FieldRecorder recorder;
  source.Fields(recorder);
  FieldApplier applier(recorder.values, remap);
  target.Fields(applier);
}

}  // namespace engine
