#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/JsonDocument.h"
#include "engine/content/LayerTable.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// Reads one authored value of each kind the content format knows. Each returns false and
// fills `why` ("expected ..., got ...") when the value does not fit; the target is then
// left as it was. Never throws.
class ValueReader {
 public:
  static bool Bool(const Json& value, bool& out, std::string& why);
  static bool Int(const Json& value, int32_t& out, std::string& why);
  static bool Float(const Json& value, float& out, std::string& why);
  static bool String(const Json& value, std::string& out, std::string& why);
  static bool Vec2(const Json& value, Vector2& out, std::string& why);
  static bool Vec3(const Json& value, Vector3& out, std::string& why);
  // Authored as Euler angles in degrees [x, y, z], engine order.
  static bool Rotation(const Json& value, Quaternion& out, std::string& why);
  // A list of layer names, or the mask as an integer (bit n for layer n; -1 for all).
  static bool Mask(const Json& value, const LayerTable& layers, LayerMask& out, std::string& why);
  // A layer by name or number (0 to 31).
  static bool Layer(const Json& value, const LayerTable& layers, int& out, std::string& why);
  static bool Enum(const Json& value, std::span<const EnumEntry> entries, int32_t& out,
                   std::string& why);

  // How a value reads in a message: "got 3.5", "got \"Midle\"", "got an object".
  static std::string Got(const Json& value);
  // Authored text as a message quotes it: in quotes, control characters escaped, and cut
  // short past kQuotedLength bytes (with the whole length said), so that one line of a
  // message stays one line of reasonable length whatever the content holds.
  static std::string Quoted(std::string_view text);
  static constexpr size_t kQuotedLength = 48;
  // A value in compact JSON, cut short like Quoted: "[-1, 2, 3]".
  static std::string Shown(const Json& value);
  // The bounds of a rule as a message says them: "from 1 to 30", "of at least 0".
  static std::string Bounds(const FieldRule& rule);
  // "unknown field \"postoin\" (did you mean \"postion\"?)", or the known names listed.
  static std::string UnknownKey(std::string_view what, std::string_view key,
                                const std::vector<std::string>& known);
  // "a RunwayGenerator", "an ObstacleGenerator"
  static std::string WithArticle(std::string_view noun);
  // "A, B, C"
  static std::string JoinNames(const std::vector<std::string>& names);
};

}  // namespace engine
