#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/FieldVisitor.h"

namespace engine {

// Holds values that code set to the rules their fields declare (FieldRule); content that
// breaks a rule never loads, so this is the guard of builders against their callers. A
// number outside its range becomes the nearest bound (NaN the bound nearest 0); a required
// reference that is not set, and a required list or string that is empty, stay as they
// are. Each broken rule is one error-log line naming `who` and the field:
//   MapGenerator "Yard": map.mapSize.x is 100000, outside 0 to 256; using 256
class FieldRules final : public FieldVisitor {
 public:
  // True when every rule held.
  template <class T>
  static bool Enforce(T& target, std::string_view who) {
    FieldRules rules(who);
    target.Fields(rules);
    return rules._held;
  }

  void Bool(std::string_view, bool&) override {}
  void Int(std::string_view name, int32_t& value) override;
  void Float(std::string_view name, float& value) override;
  void String(std::string_view name, std::string& value) override;
  void Vec2(std::string_view name, Vector2& value) override;
  void Vec3(std::string_view name, Vector3& value) override;
  void Quat(std::string_view, Quaternion&) override {}
  void Mask(std::string_view, LayerMask&) override {}
  void Enum(std::string_view, int32_t&, std::span<const EnumEntry>) override {}
  void Reference(std::string_view name, RefAccess& ref) override;
  void Record(std::string_view name, RecordAccess& record) override;
  void List(std::string_view name, ListAccess& list) override;

 private:
  explicit FieldRules(std::string_view who) : _who(who) {}

  std::string PathOf(std::string_view name) const;
  void Broken(std::string_view name, const std::string& what);
  // Clamps one number; the text of the value as it was, or empty when it held.
  template <class N>
  std::string Clamped(N& value, const FieldRule& rule);

  std::string _who;
  std::vector<std::string> _path;  // names (and "[i]") of the records and lists open now
  bool _held = true;
};

}  // namespace engine
