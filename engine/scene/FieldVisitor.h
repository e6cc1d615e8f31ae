#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/LayerBits.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {

class FieldVisitor;
class GameObject;
class Transform;
class Component;

// One name of an enumeration as content writes it.
struct EnumEntry {
  std::string_view name;
  int32_t value;
};

// Specialise for every enumeration used as a field:
//   template <> struct EnumNames<FilterType> { static constexpr EnumEntry entries[] = {...}; };
template <class E>
struct EnumNames;

// A record is a plain struct that lists its fields: `void Fields(FieldVisitor& v)`.
template <class T>
concept FieldRecord = requires(T& t, FieldVisitor& v) { t.Fields(v); };

template <class T>
concept FieldEnum = std::is_enum_v<T> && requires { EnumNames<T>::entries; };

// What an authored value must keep, written beside its field in `Fields`:
//   v("runWayWide", runWayWide, Range{1.0f, 30.0f});   // from 1 to 30, both included
//   v("length", length, Max{1000});                    // Min{...} for a lower bound only
//   v("map", map, Required{});                         // a reference that is set
//   v("obj", obj, Required{}, Template{});             // rules combine
// A range bounds a number, each number of a vector, and every number inside a list or a
// record that has no range of its own. Required asks for a reference that is set, a list
// or a string that is not empty; on a number, a flag or an enumeration, that content writes
// the field (a sound's wave, which no default would suit). Template marks a reference to an object the component
// copies: it may not be the component's own object or hold it, since every copy would copy
// the component and all it made so far. The content loader refuses values that break a
// rule (file, line, field), the schema writes ranges as minimum and maximum, and
// FieldRules::Enforce brings values that code set back inside.
struct FieldRule {
  double minimum = -std::numeric_limits<double>::infinity();
  double maximum = std::numeric_limits<double>::infinity();
  bool required = false;
  bool copied = false;  // Template

  bool Bounded() const {
    return minimum > -std::numeric_limits<double>::infinity() ||
           maximum < std::numeric_limits<double>::infinity();
  }
  // NaN is never admitted.
  bool Admits(double value) const { return value >= minimum && value <= maximum; }
  // The nearest admitted value; NaN is taken as 0.
  double Clamp(double value) const {
    if (value != value) value = 0.0;
    return value < minimum ? minimum : value > maximum ? maximum : value;
  }
};

struct Range {
  double minimum;
  double maximum;
};
struct Min {
  double minimum;
};
struct Max {
  double maximum;
};
struct Required {};
struct Template {};

// What a reference field may point at, so loaders can check and convert.
enum class RefKind { GameObject, Transform, Component };

// Type-erased access to one reference field (a Ref<T>).
class RefAccess {
 public:
  virtual ~RefAccess() = default;
  virtual Object* Get() const = 0;
  // Sets the field from any object; converts between a game object, its transform and its
  // components the way content expects (an object's id stands for its transform or its
  // first component of the field's type). False when `target` fits the field in no way.
  virtual bool Set(Object* target) = 0;
  virtual RefKind Kind() const = 0;
  // The name of the pointed-at type ("GameObject", "Transform" or a component's name).
  virtual std::string_view TargetTypeName() const = 0;
};

class ListAccess {
 public:
  virtual ~ListAccess() = default;
  virtual size_t Size() const = 0;
  virtual void Resize(size_t size) = 0;
  // Visits element `index` as a field named "" (a record element visits its fields).
  virtual void VisitElement(FieldVisitor& visitor, size_t index) = 0;
};

class RecordAccess {
 public:
  virtual ~RecordAccess() = default;
  virtual void Fields(FieldVisitor& visitor) = 0;
};

// Every component and record lists its serialized fields once, through this visitor; the
// same list loads content, copies templates with their references remapped, and dumps
// state. Field names are the names content uses.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Bool(std::string_view name, bool& value) = 0;
  virtual void Int(std::string_view name, int32_t& value) = 0;
  virtual void Float(std::string_view name, float& value) = 0;
  virtual void String(std::string_view name, std::string& value) = 0;
  virtual void Vec2(std::string_view name, Vector2& value) = 0;
  virtual void Vec3(std::string_view name, Vector3& value) = 0;
  virtual void Quat(std::string_view name, Quaternion& value) = 0;
  virtual void Mask(std::string_view name, LayerMask& value) = 0;
  virtual void Enum(std::string_view name, int32_t& value, std::span<const EnumEntry> entries) = 0;
  virtual void Reference(std::string_view name, RefAccess& ref) = 0;
  virtual void Record(std::string_view name, RecordAccess& record) = 0;
  virtual void List(std::string_view name, ListAccess& list) = 0;

  // A field without a rule, and one with rules (Range, Min, Max, Required, Template).
  template <class T>
  void operator()(std::string_view name, T& value) {
    Visit(name, value, FieldRule{});
  }
  template <class T, class... Rules>
    requires(sizeof...(Rules) > 0)
  void operator()(std::string_view name, T& value, const Rules&... rules);

 protected:
  // The rule of the field whose visit is starting; read it before visiting anything inside
  // (a record's or a list's fields have rules of their own). List elements have none.
  const FieldRule& Rule() const { return _rule; }
  // The range that holds for a number visited now: its own, or else the one of the nearest
  // record or list around it that has one.
  const FieldRule& NumberRule() const { return _numbers; }

 private:
  template <class T>
  void Visit(std::string_view name, T& value, const FieldRule& rule);
  template <class T>
  void Dispatch(std::string_view name, T& value);

  FieldRule _rule;
  FieldRule _numbers;  // bounds only
};

namespace detail {

template <class T>
constexpr std::string_view RefTypeName();

template <class T>
class RefAccessFor final : public RefAccess {
 public:
  explicit RefAccessFor(Ref<T>& ref) : _ref(ref) {}
  Object* Get() const override { return _ref.Get(); }
  bool Set(Object* target) override;
  RefKind Kind() const override {
    if constexpr (std::is_same_v<T, GameObject>) return RefKind::GameObject;
    else if constexpr (std::is_same_v<T, Transform>) return RefKind::Transform;
    else return RefKind::Component;
  }
  std::string_view TargetTypeName() const override;

 private:
  Ref<T>& _ref;
};

template <class T>
class VectorAccess final : public ListAccess {
 public:
  explicit VectorAccess(std::vector<T>& v) : _v(v) {}
  size_t Size() const override { return _v.size(); }
  void Resize(size_t size) override { _v.resize(size); }
  void VisitElement(FieldVisitor& visitor, size_t index) override;

 private:
  std::vector<T>& _v;
};

template <class T>
class RecordAccessFor final : public RecordAccess {
 public:
  explicit RecordAccessFor(T& record) : _record(record) {}
  void Fields(FieldVisitor& visitor) override { _record.Fields(visitor); }

 private:
  T& _record;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

inline void AddRule(FieldRule& rule, const Range& range) {
  rule.minimum = range.minimum;
  rule.maximum = range.maximum;
}
inline void AddRule(FieldRule& rule, const Min& min) { rule.minimum = min.minimum; }
inline void AddRule(FieldRule& rule, const Max& max) { rule.maximum = max.maximum; }
inline void AddRule(FieldRule& rule, const Required&) { rule.required = true; }
inline void AddRule(FieldRule& rule, const Template&) { rule.copied = true; }

template <class T>
constexpr bool kHoldsNumbers = std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                               std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                               IsVector<T>::value || FieldRecord<T>;

}  // namespace detail

template <class T, class... Rules>
  requires(sizeof...(Rules) > 0)
void FieldVisitor::operator()(std::string_view name, T& value, const Rules&... rules) {
  constexpr bool bounds = (std::is_same_v<Rules, Range> || ...) || (std::is_same_v<Rules, Min> || ...) ||
                          (std::is_same_v<Rules, Max> || ...);
  static_assert(!bounds || detail::kHoldsNumbers<T>,
                "Range, Min and Max bound numbers, vectors, or lists and records of numbers");
  static_assert(!(std::is_same_v<Rules, Required> || ...) || detail::IsRef<T>::value ||
                    detail::IsVector<T>::value || std::is_same_v<T, std::string> ||
                    std::is_arithmetic_v<T> || FieldEnum<T>,
                "Required asks for a set reference, a non-empty list or a non-empty string, or for "
                "a number, a flag or an enumeration to be written");
  static_assert(!(std::is_same_v<Rules, Template> || ...) || detail::IsRef<T>::value,
                "Template is a rule of reference fields");
  FieldRule rule;
  (detail::AddRule(rule, rules), ...);
  Visit(name, value, rule);
}

template <class T>
void FieldVisitor::Visit(std::string_view name, T& value, const FieldRule& rule) {
  // The rule holds for this field only: whatever it holds visits its own. Its range also
  // holds for the numbers inside it that have none of their own.
  const FieldRule outerRule = _rule;
  const FieldRule outerNumbers = _numbers;
  _rule = rule;
  if (rule.Bounded()) {
    _numbers.minimum = rule.minimum;
    _numbers.maximum = rule.maximum;
  }
  Dispatch(name, value);
  _rule = outerRule;
  _numbers = outerNumbers;
}

template <class T>
void FieldVisitor::Dispatch(std::string_view name, T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    Bool(name, value);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    Int(name, value);
  } else if constexpr (std::is_same_v<T, float>) {
    Float(name, value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    String(name, value);
  } else if constexpr (std::is_same_v<T, Vector2>) {
    Vec2(name, value);
  } else if constexpr (std::is_same_v<T, Vector3>) {
    Vec3(name, value);
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    Quat(name, value);
  } else if constexpr (std::is_same_v<T, LayerMask>) {
    Mask(name, value);
  } else if constexpr (FieldEnum<T>) {
    int32_t raw = static_cast<int32_t>(value);
    Enum(name, raw, EnumNames<T>::entries);
    value = static_cast<T>(raw);
  } else if constexpr (detail::IsRef<T>::value) {
    detail::RefAccessFor<typename detail::IsRef<T>::Target> access(value);
    Reference(name, access);
  } else if constexpr (detail::IsVector<T>::value) {
    detail::VectorAccess<typename T::value_type> access(value);
    List(name, access);
  } else if constexpr (FieldRecord<T>) {
    detail::RecordAccessFor<T> access(value);
    Record(name, access);
  } else {
    static_assert(sizeof(T) == 0, "this type cannot be a field: add it to FieldVisitor");
  }
}

template <class T>
void detail::VectorAccess<T>::VisitElement(FieldVisitor& visitor, size_t index) {
  if constexpr (std::is_same_v<T, bool>) {
    // std::vector<bool> has no addressable elements.
    bool element = _v[index];
    visitor("", element);
    _v[index] = element;
  } else {
    visitor("", _v[index]);
  }
}


// Reference fields: an id written in content names an object; a field that wants its
// transform or one of its components takes that.
namespace detail {

template <class T>
bool RefAccessFor<T>::Set(Object* target) {
  if (!target) {
    _ref = nullptr;
    return true;
  }
  GameObject* owner = nullptr;
  if (auto* go = dynamic_cast<GameObject*>(target)) owner = go;
  else if (auto* tf = dynamic_cast<Transform*>(target)) owner = &tf->gameObject();
  else if (auto* comp = dynamic_cast<Component*>(target)) owner = &comp->gameObject();

  if constexpr (std::is_same_v<T, GameObject>) {
    _ref = owner;
    return owner != nullptr;
  } else if constexpr (std::is_same_v<T, Transform>) {
    _ref = owner ? &owner->transform() : nullptr;
    return owner != nullptr;
  } else {
    if (auto* direct = dynamic_cast<T*>(target)) {
      _ref = direct;
      return true;
    }
    T* found = owner ? owner->GetComponent<T>() : nullptr;
    _ref = found;
    return found != nullptr;
  }
}

template <class T>
std::string_view RefAccessFor<T>::TargetTypeName() const {
  if constexpr (std::is_same_v<T, GameObject>) return "GameObject";
  else if constexpr (std::is_same_v<T, Transform>) return "Transform";
  else if constexpr (requires { T::kTypeName; }) return T::kTypeName;
  else return "Component";
}

}  // namespace detail

}  // namespace engine
